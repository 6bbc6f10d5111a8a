#pragma once
// Sits on an object of the game screen that is enabled while a banner should show.
#include "platform/Component.h"

namespace Orvane::Ad {

class BannerView : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Orvane::Ad
