#include "flow/LosePanel.h"

#include "board/AssetConfig.h"
#include "flow/CurrencyManager.h"
#include "flow/LevelTargetManager.h"
#include "flow/MS_Manager.h"
#include "flow/PanelAds.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/TweenShortcuts.h"
#include "platform/World.h"
#include "toolutil/LocalData.h"
#include "toolutil/MusicUtil.h"
#include "toolutil/TipsView.h"

using namespace engine;

GameObject* LosePanel::Page(const char* name) const { return gameObject()->FindChild(name); }

void LosePanel::Awake() {
  Ref<LosePanel> self = this;
  auto bind = [self](Button* b, void (LosePanel::*fn)()) {
    if (b) b->onClick.AddListener([self, fn] {
      if (LosePanel* p = self.get()) (p->*fn)();
    });
  };
  bind(continue_btn, &LosePanel::ContinueFun);
  bind(AD_btns, &LosePanel::ADFun);
  bind(again, &LosePanel::AgainFun);
  bind(continueExit_btn, &LosePanel::ExitFunc);
  bind(LoseExit_btn, &LosePanel::ExitFunc);
}

void LosePanel::CopyTargets() {
  GameObject* source = AssetConfig::instance()->BallTargetUI_Parent;
  if (!source || !BallTargetUIParent) return;
  // The copy of an earlier showing would be stale; there is only one offer, but be sure.
  for (GameObject* old : BallTargetUIParent->children()) GameObject::Destroy(old);
  GameObject* copy = GameObject::Instantiate(source, BallTargetUIParent);
  copy->transform().SetLocalPosition({0, 0, 0});
  copy->transform().SetLocalScale({1, 1, 1});
  if (auto* rt = copy->GetComponent<RectTransform>()) rt->Stretch();
}

void LosePanel::OnEnable() {
  GameObject* offer = Page("continue");
  GameObject* lose = Page("lose");
  if (!OpenLose) {
    if (offer) {
      Tweens().Kill(&offer->transform());
      offer->transform().SetLocalScale({1, 1, 1});
      offer->SetActive(true);
    }
    if (lose) lose->SetActive(false);
    CopyTargets();
    offerOpen_ = true;
  } else {
    if (offer) offer->SetActive(false);
    if (lose) lose->SetActive(true);
    offerOpen_ = false;
    MusicUtil::Instance()->PlayEffectMusic("game_fail");
  }
  OpenLose = !OpenLose;
  // A loss is a safe point of the store: its file alone then holds the level, and its backup
  // is refreshed. Every value is already committed, so nothing waits on it; taken a frame
  // later, its syncs (1-2 ms on a disk) stay out of the opening frame, which draws the whole
  // screen anew under the backdrop.
  safePointDue_ = true;
  StartCoroutine(SafePointAfterOpening());
}

// Closed, or its scene unloaded, before the next frame came: the safe point is not skipped.
void LosePanel::OnDisable() { TakeSafePoint(); }

Routine LosePanel::SafePointAfterOpening() {
  co_await NextFrame();
  TakeSafePoint();
}

void LosePanel::TakeSafePoint() {
  if (!safePointDue_) return;
  safePointDue_ = false;
  PlayerPrefs::Save();
}

void LosePanel::ContinueFun() {
  if (!offerOpen_) return;
  if (!CurrencyManager::instance()->SubMoneyCount(kContinuePrice)) {
    TipsView::Instance()->OpenTipsView("There is no money to buy");
    return;
  }
  AddStep();
}

void LosePanel::ADFun() {
  if (!offerOpen_) return;
  Ref<LosePanel> self = this;
  PanelAds::ShowRewardAd("GameScene", "LoseGetHeart", [self] {
    LosePanel* p = self.get();
    if (!p || !p->offerOpen_) return;
    // The press sounded before the video; the grant after it is heard on its own.
    MusicUtil::Instance()->PlayEffectMusic("tap_button");
    p->AddStep();
  }, nullptr, nullptr);
}

void LosePanel::AddStep() {
  if (!offerOpen_) return;
  offerOpen_ = false;
  LevelTargetManager::instance()->Addstep(kContinueMoves);
  GameObject* offer = Page("continue");
  Ref<GameObject> panel = gameObject();
  if (!offer) {
    gameObject()->SetActive(false);
    return;
  }
  DOScale(offer->transform(), 0.5f, 0.3f).SetEase(Ease::InOutBack).OnComplete([panel] {
    if (GameObject* g = panel.get()) g->SetActive(false);
  });
}

void LosePanel::AgainFun() {
  int L = PlayerPrefs::GetInt(LocalData::Level, 1);
  PanelAds::LevelEnd(L, false);
  PanelAds::LevelStart(L, true);
  PanelAds::ShowAdAnyway("Restart", "Restart");
  MS_Manager::instance()->SubHeart();
  World::Get().LoadScene(1);
}

void LosePanel::ExitFunc() {
  PanelAds::LevelEnd(PlayerPrefs::GetInt(LocalData::Level, 1), false);
  PanelAds::ShowAdAnyway("FailExit", "FailExit");
  MS_Manager::instance()->SubHeart();
  World::Get().LoadScene(0);
}

ORBLINK_INSPECT_PANEL(LosePanel);
