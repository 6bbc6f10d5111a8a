/*
 * Opens the shop from the heart button and sells by two routes, both ending in AddHeart and Hide.
 * The video route pays when its reward callback runs, the coin route at once if the price can be
 * taken. A skipped video or too few coins leaves the shop open.
 */
#include "flow/HeartShop.h"

#include "flow/MS_BtnMgr.h"
#include "flow/MS_Manager.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/Time.h"
#include "services/CAd.h"
#include "toolutil/MusicUtil.h"
#include "toolutil/TipsView.h"

ORBLINK_INSPECT_PANEL(HeartShop);

void HeartShop::Start() {
  engine::Ref<HeartShop> self(this);
  if (ad) ad->onClick.AddListener([self] { if (self) self->adbtns(); });
  if (buy) buy->onClick.AddListener([self] { if (self) self->buybtns(); });
}

void HeartShop::Update() {
  if (!Point) return;
  auto e = Point->transform().localEulerAngles();
  // Unscaled time keeps the pointer turning while the game is paused, one full turn in 4 seconds.
  e.z -= PointDegreesPerSecond * engine::Time::unscaledDeltaTime();  // clockwise on screen
  Point->transform().SetLocalEulerAngles(e);
}

void HeartShop::ShowHeartShop() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  if (MS_Manager::instance()->HeartCount() >= MS_Manager::MaxHearts) return;
  auto* mgr = MS_BtnMgr::instance();
  // The method is static and has no shop of its own, so it finds the object through the manager.
  if (auto* shop = mgr->gameObject()->FindChild("HeartShop")) shop->SetActive(true);
}

void HeartShop::Hide() { gameObject()->SetActive(false); }

void HeartShop::adbtns() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  engine::Ref<HeartShop> self(this);
  auto& cad = Orvane::Ad::CAd::instance();
  if (!cad.ad) return;
  cad.ad->ShowRewardAd("MainScene", "BuyHeart", [self] {
    // Granted before self is tested, so a video watched to its end pays even if the shop is gone
    // by then.
    MS_Manager::instance()->AddHeart(1);
    if (self) self->Hide();
  }, [] {}, [] {});
}

void HeartShop::buybtns() {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  if (!MS_BtnMgr::instance()->SubMoneyCount(HeartsPrice)) {
    TipsView::Instance()->OpenTipsView("There is no money to buy");
    return;
  }
  MS_Manager::instance()->AddHeart(HeartsForCoins);
  Hide();
}
