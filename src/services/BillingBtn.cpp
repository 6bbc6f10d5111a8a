/*
 * Runs one product's buy button from price display to purchase result. BillingBtnStart finds the
 * button and its text, then waits for billing to report ready; Init fills in the store's texts and
 * hooks up the tap. A purchase ends in OnBought, while ads already removed lead to SetReceived.
 */
#include "services/BillingBtn.h"

#include "platform/GameObject.h"
#include "services/BillingManager.h"
#include "services/BillingPanel.h"
#include "services/CAd.h"
#include "services/Orvane_Info.h"
#include "services/ServicesUi.h"

namespace Orvane {

void BillingBtn::BillingBtnStart() {
  _billingBtn = gameObject()->GetComponentInChildren<engine::Button>(true);
  if (engine::Button* b = _billingBtn.get()) _billingText = b->gameObject()->GetComponentInChildren<engine::Text>(true);
  engine::Ref<BillingBtn> self(this);
  BillingManager::Instance()->SetInitCallBack([this, self](bool ok) {
    // The callback may come after this button is destroyed, so self is checked before any member
    // is touched.
    if (self && ok) Init();
  });
}

void BillingBtn::Init() {
  // A second run would add a second click listener, and one tap would then start two purchases.
  // The flag is set before the rest, which also ends the loop when SetReceived calls back into
  // Init.
  if (_isInit) return;
  _isInit = true;
  // The first text found may be the button's own price label, which must not be overwritten with
  // the title.
  auto* bm = BillingManager::Instance();
  if (engine::Text* title = gameObject()->GetComponentInChildren<engine::Text>(true); title && title != _billingText.get())
    title->text = bm->GetLocalizedTitle(PlatformId);
  if (engine::Text* t = _billingText.get()) t->text = bm->GetLocalizedPrice(PlatformId);
  if (engine::Button* b = _billingBtn.get()) {
    engine::Ref<BillingBtn> self(this);
    b->onClick.AddListener([this, self] {
      if (!self) return;
      BillingManager::Instance()->BuyProduct(PlatformId, [this, self](bool ok) {
        if (self) OnBought(ok);
      });
    });
  }
  if (IsRemoveAd && BillingManager::Instance()->AdsRemoved()) SetReceived();
}

void BillingBtn::OnBought(bool ok) {
  // A failed purchase changes nothing, so the button can be pressed again.
  if (!ok) return;
  if (IsRemoveAd) {
    if (engine::Button* b = _billingBtn.get()) b->interactable = false;
    Ad::Orvane_Info::Instance()->SetIsRemoveAd(1);
    if (Ad::CAd::instance().ad) Ad::CAd::instance().ad->DestroyBanner("BillingPanel", "BuyRemoveAdBtn");
    if (engine::Text* t = _billingText.get()) t->text = "Finish";
    // The panel's other remove-ads button must not sell it a second time.
    if (auto* panel = gameObject()->GetComponentInParent<BillingPanel>()) panel->MarkAdsRemoved();
  }
  ServicesUi::Toast("purchase succeeds");
}

void BillingBtn::SetReceived() {
  if (!_billingText) Init();
  if (!IsRemoveAd) return;
  if (engine::Button* b = _billingBtn.get()) b->interactable = false;
  Ad::Orvane_Info::Instance()->SetIsRemoveAd(1);
  if (engine::Text* t = _billingText.get()) t->text = "Finish";
  if (Ad::CAd::instance().ad) Ad::CAd::instance().ad->DestroyBanner("BillingPanel", "Init");
}

}  // namespace Orvane
