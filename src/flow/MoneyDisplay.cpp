#include "flow/MoneyDisplay.h"

#include <cmath>
#include <cstdio>

#include "flow/CurrencyManager.h"
#include "platform/TweenShortcuts.h"
#include "toolutil/CATool.h"

using namespace engine;

std::string MoneyDisplay::FormatCoins(double coins) {
  char buf[64];
  // Whole amounts as whole numbers; a fraction (old saves, odd grants) to two places at most.
  if (coins == std::floor(coins) && std::fabs(coins) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", coins);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", coins);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return buf;
}

void MoneyDisplay::Start() { Refresh(); }

void MoneyDisplay::Update() {
  // Whoever spends (a continue, a booster, a skin) changes the wallet; the line follows.
  if (!animating_ && CurrencyManager::instance()->GetMoneyCount() != shown_) Refresh();
}

void MoneyDisplay::Show(double v) {
  shown_ = v;
  if (MoneyText) MoneyText->text = FormatCoins(v);
}

void MoneyDisplay::Refresh() { Show(CurrencyManager::instance()->GetMoneyCount()); }

void MoneyDisplay::PlayMoneyAnim(double addMoney) {
  CurrencyManager* wallet = CurrencyManager::instance();
  double before = shown_;
  wallet->AddMoneyCount(addMoney);
  if (counting_) StopCoroutine(counting_);
  animating_ = true;
  counting_ = StartCoroutine(CountUp(before, wallet->GetMoneyCount()));
}

void MoneyDisplay::GoldFly(double addMoney) {
  CurrencyManager* wallet = CurrencyManager::instance();
  double before = shown_;
  wallet->AddMoneyCount(addMoney);
  double after = wallet->GetMoneyCount();
  animating_ = true;
  GameObject* line = MoneyText ? MoneyText->gameObject() : gameObject();
  GameObject* icon = line->parent() ? line->parent()->FindChild("icon") : nullptr;
  Sprite coin = icon && icon->GetComponent<Image>() ? icon->GetComponent<Image>()->sprite : Sprite{};
  Ref<MoneyDisplay> self = this;
  // The flight is only the show: the coins above are already in the wallet.
  CATool::CreatorGoldEffect(gameObject(), coin, [self, before, after] {
    MoneyDisplay* m = self.get();
    if (!m) return;
    if (m->counting_) m->StopCoroutine(m->counting_);
    m->counting_ = m->StartCoroutine(m->CountUp(before, after));
  }, line);
}

Routine MoneyDisplay::CountUp(double from, double to) {
  double count = std::trunc(to - from);
  if (count > kMaxSteps || count < 1) {
    // Less than a coin shows no step until the next change; too many show in one.
    if (count > kMaxSteps) Show(to);
    animating_ = false;
    counting_ = {};
    co_return;
  }
  int steps = static_cast<int>(count);
  float d = kCountSeconds / static_cast<float>(steps);
  Show(from);
  for (int k = 0; k < steps; ++k) {
    Show(shown_ + 1);
    if (MoneyText) {
      Transform& t = MoneyText->transform();
      Tweens().Kill(&t);
      t.SetLocalScale({1, 1, 1});
      Tweens().CreateSequence().Append(DOScale(t, 1.3f, d * 0.5f)).Append(DOScale(t, 1.f, d * 0.5f));
    }
    co_await WaitForSeconds(d);
  }
  Show(to);
  animating_ = false;
  counting_ = {};
}
