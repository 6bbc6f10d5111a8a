#pragma once
// What every ad provider shares: the request contexts attached to ad events, the interstitial
// pacing values, the stored time of the last ad, and the standard reaction to each ad outcome
// (events, loading indicator, messages, counters, the caller's callback).
//
// Unlike a single set of shared callback slots, each provider answers the request it is
// showing (`rewardShowing` / `interstitialShowing`), and a request answers once. An outcome that
// arrives with no request in show (a stray or repeated message) only logs its event.
#include <functional>
#include <memory>
#include <string>

#include "services/AdRequest.h"

namespace Orvane::Ad {

class CAdBase {
 public:
  using Reward_Succe_Call = std::function<void()>;
  using Reward_NoAd_Call = std::function<void()>;
  using Reward_Skip_Call = std::function<void()>;
  using In_Close_Call = std::function<void()>;
  using OpenUIInterface_SuccessCall = std::function<void()>;
  using OpenUIInterface_FailCall = std::function<void()>;

  CAdBase();
  virtual ~CAdBase() = default;

  std::string AD_LAST_TIME_KEY = "ORVANE_AD_LAST_TIME_KEY";
  bool rewardAdHas = false;
  std::string rewardAdScenes, rewardAdPosition;
  bool interstitialAdHas = false;
  std::string interstitialAdScenes, interstitialAdPosition;
  std::string bannerAdScenes, bannerAdPosition;
  int showAdAnywayNum = 0;
  int AD_Level = 0;
  int AD_Between = 5;
  int AD_Between_Rew = 5;
  double AD_Random = 1.0;
  std::string AD_Last_time;
  double BACKAD_LEVEL = 0.0;
  bool isAdTime = false;
  std::string TAG = "Orvane CAdBase ";

  static inline OpenUIInterface_SuccessCall OpenUiInterface_successCall;
  static inline OpenUIInterface_FailCall OpenUiInterface_failCall;

  // The requests this provider is showing now (handed to its SDK or plug-in), if any.
  RewardRequestPtr rewardShowing;
  InterstitialRequestPtr interstitialShowing;

  virtual void Init() {}
  virtual void SetUIInterfaceListen(OpenUIInterface_SuccessCall success, OpenUIInterface_FailCall fail);
  virtual void ShowRewardAd(const std::string& scenes, const std::string& position, Reward_Succe_Call success,
                            Reward_Skip_Call fail, Reward_NoAd_Call noAd);
  virtual void RewardAdLoadSucce();
  virtual void RewardAdLoadError();
  virtual void RewardAdShowSucce();
  virtual void RewardAdShowError();
  // `req`: a request answered without being shown; empty = the request in show.
  virtual void RewardAdNoAd(RewardRequestPtr req = nullptr);
  virtual void RewardAdClicked();
  virtual void RewardAdClose();
  virtual void RewardAdSkip();
  virtual void RewardAdReward();
  virtual void ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close);
  virtual void ShowInterstitialAd(const std::string& scenes, const std::string& position, In_Close_Call close);
  virtual void InterstitialAdLoadSucce();
  virtual void InterstitialAdLoadError();
  virtual void InterstitialAdShowSucce();
  virtual void InterstitialAdShowError();
  virtual void InterstitialAdClicked();
  virtual void InterstitialAdClose();
  virtual void InterstitialAdNoAd(InterstitialRequestPtr req = nullptr);
  virtual void InterstitialAdCD(InterstitialRequestPtr req = nullptr);
  virtual void BannerAdShowSucce();
  virtual void ShowBannerAd(const std::string& scenes, const std::string& position);
  virtual void HideBannerAd(const std::string& scenes, const std::string& position);
  virtual void DestroyBanner(const std::string& scenes, const std::string& position);

  std::string getAdLastTime();
  bool checkAdTimeOut();
  void setAdLastTime();

  // Request-carrying forms of the show operations: a provider hands a request on to another
  // (the mediation provider to the backup) without making a new one.
  virtual void ShowRewardRequest(const RewardRequestPtr& req);
  virtual void ShowInterstitialRequest(const InterstitialRequestPtr& req);

 protected:
  // The common first steps of a rewarded request: loading indicator, isAdTime, context, event.
  void BeginReward(const RewardRequestPtr& req);
  // The common first steps of an interstitial about to be shown: isAdTime, context, event,
  // counter.
  void BeginInterstitial(const InterstitialRequestPtr& req);
  // Answers and forgets the request in show.
  void AnswerReward(const std::string& kind);
  void AnswerInterstitial(const std::string& kind);
  // The request an outcome applies to: the one given, else the one in show (which is let go).
  RewardRequestPtr TakeReward(RewardRequestPtr req);
  InterstitialRequestPtr TakeInterstitial(InterstitialRequestPtr req);
  void Log(const std::string& text) const;
  // Delayed steps hold this weakly and do nothing once the provider is gone (tests replace
  // the facade between cases).
  std::weak_ptr<bool> Alive() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Orvane::Ad
