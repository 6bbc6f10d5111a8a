#pragma once
// The test provider: every ad is the on-screen test ad of TestAdView, answered by the tester's
// buttons. The facade never creates it; the developer overlay keeps one for its test buttons.
// Banner and listeners are the base's.
#include "services/CAdBase.h"

namespace Orvane::Ad {

class CAdOrvane : public CAdBase {
 public:
  void ShowRewardRequest(const RewardRequestPtr& req) override;
  void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) override;
  // Shows the test interstitial as ShowAdAnyway does: a test build has no pacing of its own, and
  // an interstitial request must end with its close.
  void ShowInterstitialRequest(const InterstitialRequestPtr& req) override;

 private:
  void ShowTestInterstitial(const InterstitialRequestPtr& req);
};

}  // namespace Orvane::Ad
