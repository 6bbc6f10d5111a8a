/*
 * Shows ads by calling the native plug-in and waiting for its answer. A show call registers the
 * request, calls the plug-in and arms a first timer; RewardAdShowSucce or InterstitialAdShowSucce
 * marks the ad as on screen and arms a longer one. A timer that finds its stage unchanged ends the
 * request with no-ad. Rewarded videos and interstitials keep separate state.
 */
#include "services/CBackUpAd.h"

#include "toolutil/WaitToDoSomething.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"

namespace Orvane::Ad {

using engine::services::ServicesConfig;

float CBackUpAd::ShowTimeoutSeconds() { return float(ServicesConfig::Number("native.showTimeout", 10)); }
float CBackUpAd::CloseTimeoutSeconds() { return float(ServicesConfig::Number("native.closeTimeout", 180)); }

void CBackUpAd::Init() { CAdBase::Init(); }
void CBackUpAd::ShowBannerAd(const std::string& s, const std::string& p) { CAdBase::ShowBannerAd(s, p); }
void CBackUpAd::HideBannerAd(const std::string& s, const std::string& p) { CAdBase::HideBannerAd(s, p); }

void CBackUpAd::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  CAdBase::ShowAdAnyway(scenes, position, close);
  ShowInterstitialAd(scenes, position, std::move(close));
}

void CBackUpAd::ShowRewardRequest(const RewardRequestPtr& req) {
  BeginReward(req);
  if (rewardShowing) {
    // One video at a time: the one on screen keeps its callbacks, the newcomer gets no-ad.
    RewardAdNoAd(req);
    return;
  }
  isRewardOK = false;
  rewardOnScreen_ = false;
  // The flags are reset and the request registered before the plug-in call, so that an answer
  // arriving during the call finds them in place.
  rewardShowing = req;
  req->provider = "Native";
  CAd::OrvanePluginClass().CallStatic("RewardedVideoAdShow", {req->scenes, req->position});
  if (rewardShowing == req) ArmRewardTimeout(req, ShowTimeoutSeconds());
}

void CBackUpAd::ShowInterstitialRequest(const InterstitialRequestPtr& req) {
  BeginInterstitial(req);
  if (interstitialShowing) {
    InterstitialAdNoAd(req);
    return;
  }
  interstitialOnScreen_ = false;
  interstitialShowing = req;
  req->provider = "Native";
  CAd::OrvanePluginClass().CallStatic("InterstitialAdShow", {req->scenes, req->position});
  // A request that already ended inside the plug-in call is no longer the one in show and needs no
  // timer.
  if (interstitialShowing == req) ArmInterstitialTimeout(req, ShowTimeoutSeconds());
}

void CBackUpAd::RewardAdShowSucce() {
  CAdBase::RewardAdShowSucce();
  // The flag check keeps a repeated shown message from arming a second close timer.
  if (rewardShowing && !rewardOnScreen_) {
    rewardOnScreen_ = true;
    ArmRewardTimeout(rewardShowing, CloseTimeoutSeconds());
  }
}

void CBackUpAd::InterstitialAdShowSucce() {
  CAdBase::InterstitialAdShowSucce();
  if (interstitialShowing && !interstitialOnScreen_) {
    interstitialOnScreen_ = true;
    ArmInterstitialTimeout(interstitialShowing, CloseTimeoutSeconds());
  }
}

// The stage is captured at arming, so a newer stage silences an older timer. With the defaults, a
// video asked for at 0 s and shown at 3 s makes the 10 s timer find the flag true instead of false
// and do nothing; the 180 s timer ends it at 183 s if it is still unanswered.
void CBackUpAd::ArmRewardTimeout(const RewardRequestPtr& req, float seconds) {
  bool onScreen = rewardOnScreen_;
  std::weak_ptr<RewardRequest> w = req;
  WaitToDoSomething::Instance()->WaitForTimeToDo(seconds, [this, alive = Alive(), w, onScreen] {
    RewardRequestPtr r = w.lock();
    // Tested before a member is read, since the provider may be gone when the timer fires.
    if (alive.expired()) return;
    if (!r || r->answered() || rewardShowing != r || rewardOnScreen_ != onScreen) return;
    Log("the plug-in did not answer the rewarded show in time; ending it with no-ad");
    RewardAdNoAd(r);
  });
}

void CBackUpAd::ArmInterstitialTimeout(const InterstitialRequestPtr& req, float seconds) {
  bool onScreen = interstitialOnScreen_;
  std::weak_ptr<InterstitialRequest> w = req;
  WaitToDoSomething::Instance()->WaitForTimeToDo(seconds, [this, alive = Alive(), w, onScreen] {
    InterstitialRequestPtr r = w.lock();
    if (alive.expired()) return;
    if (!r || r->answered() || interstitialShowing != r || interstitialOnScreen_ != onScreen) return;
    Log("the plug-in did not answer the interstitial show in time; ending it with no-ad");
    InterstitialAdNoAd(r);
  });
}

void CBackUpAd::OnRewarded() { isRewardOK = true; }

// OnRewarded must come before the close for the request to end as rewarded; without it the request
// ends as skipped.
void CBackUpAd::OnRewardClose() {
  if (isRewardOK) RewardAdReward();
  else RewardAdSkip();
}

}  // namespace Orvane::Ad
