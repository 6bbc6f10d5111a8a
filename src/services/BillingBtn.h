#pragma once
// A buy button bound to one product id. A remove-ads button turns to "Finish" and stops taking
// presses once ads are removed, by this button, another one, or a restore.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Orvane {

class BillingBtn : public engine::Component {
 public:
  std::string PlatformId;
  bool IsRemoveAd = false;
  int Coin = 0;

  void BillingBtnStart();
  void Init();
  void SetReceived();

  engine::Button* button() const { return _billingBtn.get(); }

 private:
  void OnBought(bool ok);
  engine::Ref<engine::Button> _billingBtn;
  engine::Ref<engine::Text> _billingText;
  bool _isInit = false;
};

}  // namespace Orvane
