#pragma once
// The test provider's ad on screen: a backdrop with "reward" and "no reward" buttons for a
// rewarded video, or a close button for an interstitial. The tester's button answers the
// request directly, as a player's watching would.
//
// Each shown ad carries its own request, answered exactly once: an ad asked for while another
// is up gets its answer at once (no-ad, or the interstitial's close) and the one on screen
// keeps its callbacks; hiding the view (End) answers what is still open (skip, close), so a
// caller's continuation always runs.
#include <functional>

#include "platform/Component.h"
#include "services/AdRequest.h"

namespace engine {
class GameObject;
}

namespace Orvane::Util {

class TestAdView : public engine::Component {
 public:
  static inline TestAdView* Instance = nullptr;

  engine::GameObject* bg = nullptr;
  engine::GameObject* rewardSuccess = nullptr;
  engine::GameObject* rewardFail = nullptr;
  engine::GameObject* interClose = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void ShowReward(std::function<void()> success, std::function<void()> skip, std::function<void()> noAd);
  void ShowInter(std::function<void()> close);
  // The request-carrying forms the test provider uses, so the state dump sees the answer.
  void ShowReward(const Ad::RewardRequestPtr& req);
  void ShowInter(const Ad::InterstitialRequestPtr& req);

  void RewardAdSuccess();
  void RewardAdFail();
  void InterClose();
  void End();

  bool Showing() const { return reward_ || inter_; }

 private:
  void ShowButtons(bool rewarded);
  Ad::RewardRequestPtr reward_;
  Ad::InterstitialRequestPtr inter_;
};

}  // namespace Orvane::Util
