#pragma once
// The screen side of the test ads: a full-screen test ad with its countdown, reward point and
// close button, and the banner strip. Scene content implements it (src/scenes); the ad
// stand-ins only say what to show and hear back when it is rewarded, clicked or closed.
#include <functional>
#include <string>

namespace engine::services {

struct TestAdSpec {
  bool rewarded = false;
  std::string provider;        // "Mediation" or "Native", shown on the ad
  std::string unit;            // ad unit or placement shown on the ad
  float seconds = 5;           // rewarded: reward point; interstitial: close allowed after
  // "success"/"show": closes itself after the countdown; "skip": closes itself before the
  // reward; "player": waits for the close button.
  std::string autoOutcome = "player";
  std::function<void()> onReward;  // at most once, at the reward point
  std::function<void()> onClick;
  std::function<void()> onClose;   // exactly once
};

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void ShowFullscreen(const TestAdSpec& spec) = 0;
  virtual void SetBannerVisible(bool visible, const std::string& unit) = 0;
};

// The scene content installs its presenter at start-up; nullptr removes it.
void SetAdPresenter(AdPresenter* p);
AdPresenter* GetAdPresenter();

// Shows a test ad through the presenter or, without one (unit tests without scenes), plays it
// out on timers with the same outcome; "player" then counts as watched to the end.
void PlayTestAd(const TestAdSpec& spec);
void ShowTestBanner(bool visible, const std::string& unit);

}  // namespace engine::services
