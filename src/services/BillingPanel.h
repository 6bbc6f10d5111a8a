#pragma once
// A pop-up of buy buttons that marks what is owned after a restore, and once ads are removed
// by any of its remove-ads buttons, stops the others too.
#include <vector>

#include "services/BillingBtn.h"
#include "toolutil/UITemplate.h"

namespace Orvane {

class BillingPanel : public UITemplate {
 public:
  // The panel's buy buttons, set in the scene.
  std::vector<engine::Ref<Orvane::BillingBtn>> BillingBtn;
  void Init();
  // Marks every remove-ads button as received (one of them was bought).
  void MarkAdsRemoved();
};

}  // namespace Orvane
