#pragma once
// The receiver of the native plug-in's messages: one scene object that lives across scene loads.
// Each message is decoded and routed to the backup provider's handler of its name.
#include <string>

#include "platform/Component.h"

namespace Orvane::ad::SDK {

class OrvaneNativeSdkCallbacks : public engine::Component {
 public:
  static inline const std::string TAG = " Orvane [OrvaneNativeSdkCallbacks] ";
  static OrvaneNativeSdkCallbacks* Instance();

  static inline const std::string RewardAdShowError = "RewardAdShowError";
  static inline const std::string RewardAdLoadSuccess = "RewardAdLoadSuccess";
  static inline const std::string RewardAdLoadError = "RewardAdLoadError";
  static inline const std::string RewardAdShowSuccess = "RewardAdShowSuccess";
  static inline const std::string RewardAdClick = "RewardAdClick";
  static inline const std::string RewardAdClose = "RewardAdClose";
  static inline const std::string RewardAdRewarded = "RewardAdRewarded";
  static inline const std::string InterstitialAdShowError = "InterstitialAdShowError";
  static inline const std::string InterstitialAdLoadSuccess = "InterstitialAdLoadSuccess";
  static inline const std::string InterstitialAdLoadError = "InterstitialAdLoadError";
  static inline const std::string InterstitialAdShowSuccess = "InterstitialAdShowSuccess";
  static inline const std::string InterstitialAdClick = "InterstitialAdClick";
  static inline const std::string InterstitialAdClose = "InterstitialAdClose";
  static inline const std::string BannerAdLoadSuccess = "BannerAdLoadSuccess";
  static inline const std::string BannerAdLoadError = "BannerAdLoadError";
  static inline const std::string BannerAdShowSuccess = "BannerAdShowSuccess";
  static inline const std::string BannerAdClick = "BannerAdClick";
  static inline const std::string BannerAdClose = "BannerAdClose";

  void Awake() override;
  void OnDestroy() override;
  // Entry point of the plug-in's messages.
  void ForwardEvent(const std::string& eventPropsStr);
  // Decodes and routes one message; returns the handled name, "" when ignored.
  static std::string Route(const std::string& eventPropsStr);
};

}  // namespace Orvane::ad::SDK
