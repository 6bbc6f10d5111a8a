#include "flow/MS_BtnMgr.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "flow/ChestPanel.h"
#include "flow/CurrencyManager.h"
#include "flow/MS_Manager.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/World.h"
#include "toolutil/CATool.h"
#include "toolutil/LocalData.h"
#include "toolutil/MusicUtil.h"

using engine::PlayerPrefs;

std::string MS_BtnMgr::TwoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string MS_BtnMgr::Whole(double v) {
  char buf[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

void MS_BtnMgr::Start() {
  if (StartBtn) StartBtn->onClick.AddListener([this] { OnStart(); });
  if (MoneyText) MoneyText->text = TwoDecimals(CurrencyManager::instance()->GetMoneyCount());
  RefreshStars();
  MusicUtil::Instance()->PlayBGMusic("game_bgm");
}

void MS_BtnMgr::RefreshStars() {
  if (!Chest) return;
  if (auto* t = Chest->FindChild("BG/Text")) {
    if (auto* text = t->GetComponent<engine::Text>())
      text->text = std::to_string(PlayerPrefs::GetInt(LocalData::StarCount, 0)) + "/" +
                   std::to_string(ChestPanel::baseStar);
  }
}

void MS_BtnMgr::OnStart() {
  if (PlayerPrefs::GetInt(LocalData::HeartCount, MS_Manager::MaxHearts) <= 0) {
    if (auto* shop = gameObject()->FindChild("HeartShop")) shop->SetActive(true);
    return;
  }
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  engine::World::Get().LoadScene(1);
}

bool MS_BtnMgr::SubMoneyCount(double SubMoney) {
  auto* cm = CurrencyManager::instance();
  if (!cm->SubMoneyCount(SubMoney)) return false;
  if (MoneyText) MoneyText->text = Whole(cm->GetMoneyCount());
  return true;
}

void MS_BtnMgr::PlayMoneyAnim(double addMoney, bool credited) {
  StartCoroutine(MoneyCountAnim_IE(addMoney, credited));
}

engine::Routine MS_BtnMgr::MoneyCountAnim_IE(double addMoney, bool credited) {
  auto* cm = CurrencyManager::instance();
  double after = cm->GetMoneyCount();
  double before = after - addMoney;
  if (!credited) {
    before = after;
    cm->AddMoneyCount(addMoney);
    after = cm->GetMoneyCount();
  }
  double diff = after - before;
  int count = diff > 0 ? int(std::min<double>(diff, MaxCountUpSteps + 1)) : 0;
  if (count > MaxCountUpSteps) {
    if (MoneyText) MoneyText->text = Whole(after);
    co_return;
  }
  if (count <= 0) co_return;  // under one coin: credited, no step shown
  // Steps are laid on a timeline of CountUpSeconds, not one wait each: a wait lasts at least
  // a frame, which stretched 1000 coins to half a minute. A frame past several steps shows
  // the last of them.
  const float d = CountUpSeconds / float(count);
  const double start = before;
  float t = 0;
  for (;;) {
    int due = std::min(count, int(t / d) + 1);
    before = start + due;
    if (MoneyText) {
      MoneyText->text = Whole(before);
      bool swollen = t < d * float(count) && std::fmod(t, d) < d * 0.5f;
      float s = swollen ? 1.3f : 1.f;
      MoneyText->gameObject()->transform().SetLocalScale({s, s, s});
    }
    if (t >= d * float(count)) break;
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
  }
  // A fractional remainder was credited too; the line ends on the true total.
  if (MoneyText && after != before) MoneyText->text = Whole(after);
}

void MS_BtnMgr::GoldFly(double addMoney, bool credited) {
  // The coins reach the wallet before anything flies: the fly-in and the count-up are
  // decoration, so leaving the scene or quitting mid-flight never loses them.
  if (!credited) {
    CurrencyManager::instance()->AddMoneyCount(addMoney);
    credited = true;
  }
  engine::GameObject* icon = MoneyText && MoneyText->gameObject()->parent()
                                 ? MoneyText->gameObject()->parent()->FindChild("icon")
                                 : nullptr;
  auto* img = icon ? icon->GetComponent<engine::Image>() : nullptr;
  if (!img) {
    PlayMoneyAnim(addMoney, credited);
    return;
  }
  engine::Ref<MS_BtnMgr> self(this);
  CATool::CreatorGoldEffect(gameObject(), img->sprite, [self, addMoney, credited] {
    if (self) self->PlayMoneyAnim(addMoney, credited);
  }, MoneyText->gameObject());
}
