#pragma once
// The mediation provider that every caller addresses: keeps one rewarded video and one
// interstitial loaded with a capped exponential retry, paces interstitials, and on each request
// draws whether the backup provider is asked before or after the mediation SDK.
#include <string>

#include "services/CAdBase.h"

namespace Orvane::Ad {

class CAdMAX : public CAdBase {
 public:
  CAdMAX();

  int interstitialRetryAttempt = 0;
  int rewardedAdsRetryAttempt = 0;
  // Build settings of the game's ad account (services settings keys.*).
  std::string bannerAdUnitId, interstitialAdUnitId, rewardedAdsAdUnitId;
  bool isRewardOK = false;

  void Init() override;
  void ShowRewardRequest(const RewardRequestPtr& req) override;
  void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) override;
  void ShowInterstitialRequest(const InterstitialRequestPtr& req) override;
  void ShowBannerAd(const std::string& scenes, const std::string& position) override;
  void HideBannerAd(const std::string& scenes, const std::string& position) override;
  void DestroyBanner(const std::string& scenes, const std::string& position) override;
  void SetUIInterfaceListen(OpenUIInterface_SuccessCall success, OpenUIInterface_FailCall fail) override;

  void LoadRewardedAd();
  void LoadInterstitial();

  // Seconds to wait after the `attempt`-th failed load in a row: 2, 4, 8, 16, 32, then 64.
  static int RetryDelaySeconds(int attempt);
  // The second chance of a rewarded request that found no ad anywhere.
  static constexpr float kRewardSecondChanceSeconds = 5;

  // SDK event handlers.
  void OnSdkInitialized();
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdFailedToDisplayEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdRevenuePaidEvent() {}
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent();
  void OnInterstitialDisplayedEvent();
  void OnInterstitialAdFailedToDisplayEvent();
  void OnInterstitialClickedEvent();
  void OnInterstitialHiddenEvent();

 private:
  bool AdsRemoved() const;
  void ShowSdkReward(const RewardRequestPtr& req);
  void HandToBackup(const RewardRequestPtr& req);
  bool AnyRewardInShow() const;
};

}  // namespace Orvane::Ad
