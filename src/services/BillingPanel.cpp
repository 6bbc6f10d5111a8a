/*
 * Starts the buttons, waits for the store's start-up result, then asks for a restore and marks the
 * buttons whose products come back.
 */
#include "services/BillingPanel.h"

#include "services/BillingManager.h"

namespace Orvane {

void BillingPanel::Init() {
  for (auto& b : BillingBtn)
    if (b) b->BillingBtnStart();
  engine::Ref<BillingPanel> self(this);
  // The result flag is ignored, so the restore is requested after a failed start-up too.
  BillingManager::Instance()->SetInitCallBack([this, self](bool) {
    if (!self) return;
    BillingManager::Instance()->RestorePurchases([this, self](const std::vector<std::string>& ids) {
      if (!self) return;
      for (const auto& id : ids)
        for (auto& b : BillingBtn)
          if (b && b->PlatformId == id) b->SetReceived();
      if (BillingManager::Instance()->AdsRemoved()) MarkAdsRemoved();
    });
  });
}

void BillingPanel::MarkAdsRemoved() {
  for (auto& b : BillingBtn)
    if (b && b->IsRemoveAd) b->SetReceived();
}

}  // namespace Orvane
