#include "flow/VictoryPanel.h"
#include "platform/Inspect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "flow/LevelTargetManager.h"
#include "flow/PanelAds.h"
#include "platform/PlayerPrefs.h"
#include "platform/TweenShortcuts.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/LocalData.h"

using namespace engine;

namespace {

RectTransform* RectOf(GameObject* g) { return g ? g->GetComponent<RectTransform>() : nullptr; }

Tween AnchorY(RectTransform& rt, float to, float d) {
  RectTransform* p = &rt;
  return Tweens()
      .To<float>([p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; }, to, d)
      .SetTarget(p, detail::AliveWhile(rt.gameObject()));
}

}  // namespace

void VictoryPanel::Awake() {
  // Bound once: the panel may be shown again, and each showing must not add a listener.
  Ref<VictoryPanel> self = this;
  if (DoubleStarBtn) DoubleStarBtn->onClick.AddListener([self] {
    if (VictoryPanel* p = self.get()) p->DoubleStarBtnFunc();
  });
}

void VictoryPanel::OnEnable() {
  // The referee stored the win when it decided it; read back what it stored.
  LevelTargetManager* ltm = LevelTargetManager::instance();
  int next = PlayerPrefs::GetInt(LocalData::Level, 1);
  level_ = ltm->WonLevel() > 0 ? ltm->WonLevel() : std::max(next - 1, 1);
  doubled_ = false;

  if (level_ % 3 != 0 || !PanelAds::AskForReviewNowOK()) {
    PanelAds::ShowAdAnyway("Victory", "Victory");
  } else if (EvaluationPanel) {
    EvaluationPanel->SetActive(true);
  }

  int total = PlayerPrefs::GetInt(LocalData::StarCount, 0);
  int add = PlayerPrefs::GetInt(LocalData::TempStarCount, 0);
  shownTotal_ = std::max(total - add, 0);
  ShowLevelAndTotal(level_, shownTotal_);

  if (DoubleStarBtn) DoubleStarBtn->interactable = true;
  if (NextLevelBtn) NextLevelBtn->interactable = true;
  PlayStartAnim();
}

// Called as the scene loads: none of the level's stars is stored yet, so the stored total is
// the one a count-up will start from, and the stored level the one a win shows.
void VictoryPanel::ShowAhead() {
  ShowLevelAndTotal(std::max(PlayerPrefs::GetInt(LocalData::Level, 1), 1), PlayerPrefs::GetInt(LocalData::StarCount, 0));
}

void VictoryPanel::ShowLevelAndTotal(int level, int total) {
  if (LevelText) LevelText->text = LanguageMgr::Instance()->GetValueToKey("Level *", std::to_string(level));
  if (starCount) starCount->text = std::to_string(total);
}

void VictoryPanel::PlayStartAnim() {
  Ref<VictoryPanel> self = this;
  RectTransform* top = RectOf(Top);
  RectTransform* bottom = RectOf(Bottom);
  if (!top || !bottom) {
    // Nothing to slide: count at once so the stars still show.
    PlayStarCountAnim();
    return;
  }
  // The halves rest where the scene placed them; remember that once, so a second showing
  // does not take an unfinished slide's position for home.
  if (!homeKnown_) {
    topHome_ = top->anchoredPosition;
    bottomHome_ = bottom->anchoredPosition;
    homeKnown_ = true;
  }
  Tweens().Kill(top);
  Tweens().Kill(bottom);
  top->anchoredPosition = {topHome_.x, topHome_.y + kSlideFrom};
  bottom->anchoredPosition = {bottomHome_.x, bottomHome_.y - kSlideFrom};
  Tweens().CreateSequence()
      .Append(AnchorY(*top, topHome_.y - 100, 0.5f))
      .Append(AnchorY(*top, topHome_.y, 0.3f))
      .AppendCallback([self] {
        if (VictoryPanel* p = self.get()) p->PlayStarCountAnim();
      })
      .SetTarget(top, detail::AliveWhile(top->gameObject()));
  DOAnchorPos(*bottom, bottomHome_, 0.5f).SetDelay(0.3f);
  if (GameObject* exit = Bottom->FindChild("Exit")) {
    Tweens().Kill(&exit->transform());
    exit->transform().SetLocalScale({0, 0, 0});
    DOScale(exit->transform(), 1.f, 0.3f).SetDelay(kExitDelay);
  }
}

void VictoryPanel::PlayStarCountAnim(std::function<void()> action) {
  int add = std::max(PlayerPrefs::GetInt(LocalData::TempStarCount, 0), 0);
  if (counting_) StopCoroutine(counting_);
  counting_ = StartCoroutine(CountUp(add, std::move(action)));
}

Routine VictoryPanel::CountUp(int add, std::function<void()> action) {
  if (add > 0) {
    float d = kCountSeconds / static_cast<float>(add);
    for (int k = 0; k < add; ++k) {
      shownTotal_ += 1;
      if (starCount) {
        starCount->text = std::to_string(shownTotal_);
        Transform& t = starCount->transform();
        Tweens().Kill(&t);
        t.SetLocalScale({1, 1, 1});
        Tweens().CreateSequence().Append(DOScale(t, 1.3f, d * 0.5f)).Append(DOScale(t, 1.f, d * 0.5f));
      }
      co_await WaitForSeconds(d);
    }
  }
  co_await WaitForSeconds(kCountTail);
  counting_ = {};
  if (action) action();
}

void VictoryPanel::DoubleStarBtnFunc() {
  if (doubled_) return;
  Ref<VictoryPanel> self = this;
  PanelAds::ShowRewardAd("GameScenes", "DoubleStar", [self] {
    if (VictoryPanel* p = self.get()) p->GrantDouble();
  }, nullptr, nullptr);
}

void VictoryPanel::GrantDouble() {
  // One doubling per win, however the answer arrives.
  if (doubled_) return;
  doubled_ = true;
  if (DoubleStarBtn) DoubleStarBtn->interactable = false;
  if (NextLevelBtn) NextLevelBtn->interactable = false;
  int add = std::max(PlayerPrefs::GetInt(LocalData::TempStarCount, 0), 0);
  int total = PlayerPrefs::GetInt(LocalData::StarCount, 0);
  int64_t sum = int64_t(total) + add;
  PlayerPrefs::SetInt(LocalData::StarCount, int(std::min<int64_t>(sum, std::numeric_limits<int>::max())));
  // An unfinished first count-up is cut short: the display starts from the total before the
  // doubling, so it ends on what is stored.
  shownTotal_ = total;
  Ref<VictoryPanel> self = this;
  PlayStarCountAnim([self] {
    if (VictoryPanel* p = self.get()) p->QuitGame();
  });
}

void VictoryPanel::QuitGame() { World::Get().LoadScene(0); }

ORBLINK_INSPECT_PANEL(VictoryPanel);
