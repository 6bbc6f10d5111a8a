#pragma once
// The backup provider: ads of the maker's native plug-in. It never asks the plug-in to load;
// the plug-in loads on its own and reports each ready ad by message. A show request that the
// plug-in never answers ends with no-ad after native.showTimeout seconds (default 10) without a
// first answer, or native.closeTimeout seconds (default 180) on screen without a close, so the
// loading indicator never stays up for good.
#include "services/CAdBase.h"

namespace Orvane::Ad {

class CBackUpAd : public CAdBase {
 public:
  bool isRewardOK = false;

  void Init() override;
  void ShowBannerAd(const std::string& scenes, const std::string& position) override;
  void HideBannerAd(const std::string& scenes, const std::string& position) override;
  void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) override;
  void ShowRewardRequest(const RewardRequestPtr& req) override;
  void ShowInterstitialRequest(const InterstitialRequestPtr& req) override;
  void RewardAdShowSucce() override;
  void InterstitialAdShowSucce() override;

  void OnRewarded();
  void OnRewardClose();

  static float ShowTimeoutSeconds();
  static float CloseTimeoutSeconds();

 private:
  // Ends `req` with no-ad after `seconds` if it is still the one in show and `stillWaiting`.
  void ArmRewardTimeout(const RewardRequestPtr& req, float seconds);
  void ArmInterstitialTimeout(const InterstitialRequestPtr& req, float seconds);
  bool rewardOnScreen_ = false;
  bool interstitialOnScreen_ = false;
};

}  // namespace Orvane::Ad
