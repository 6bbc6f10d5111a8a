#pragma once
// Desktop stand-in of the mediation SDK, in the manner of a real SDK's test mode. Settings
// (services file, "mediation" member): initDelay, loadDelay (seconds), fillRate (0..1),
// loadFailures (the first N loads of each kind fail), adSeconds (reward point / close delay),
// seed (the fill draws). An SDK started without a key never initialises, like the real one.
#include <map>
#include <random>
#include <set>

#include "platform/services/MediationSdk.h"

namespace engine::services {

class LocalMediationSdk : public MediationSdk {
 public:
  LocalMediationSdk();
  void OnSdkInitialized(std::function<void()> handler) override;
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& id) override;
  void SetVerboseLogging(bool on) override;
  void InitializeSdk() override;
  void SubscribeRewarded(RewardedEvents events) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) override;
  void ShowRewardedAd(const std::string& unit) override;
  void SubscribeInterstitial(InterstitialEvents events) override;
  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) override;
  void ShowInterstitial(const std::string& unit) override;
  void CreateBanner(const std::string& unit, const std::string& position) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  const std::vector<std::string>& Calls() const override { return calls_; }

  bool initialized() const { return initialized_; }
  bool bannerCreated(const std::string& unit) const { return banners_.count(unit) > 0; }

 private:
  void Record(const std::string& call);
  // Draws whether the next load of `kind` fills: scripted failures first, then the fill rate.
  bool DrawFill(const std::string& kind);

  std::vector<std::string> calls_;
  std::function<void()> onInit_;
  std::string key_;
  bool initialized_ = false;
  bool initializing_ = false;
  RewardedEvents rewarded_;
  InterstitialEvents interstitial_;
  std::set<std::string> readyRewarded_, readyInterstitial_, loading_;
  std::map<std::string, int> loadsTried_;
  std::set<std::string> banners_;
  bool showing_ = false;
  std::string pendingAnswer_;  // scripted answer taken by the ready check, for the show
  std::mt19937_64 rng_;
  // Timers hold a weak copy, so those of a replaced SDK (tests) do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::services
