/*
 * Chooses, for each ad request, between the mediation SDK and the backup provider, and turns SDK
 * events into the base class's outcomes. Init registers the start-up handler, and the rest is set
 * up once the SDK reports ready. A random draw against BACKAD_LEVEL decides which provider is
 * asked first, and the other is the fallback. Each ad that closes or fails to display triggers the
 * next load, and failed loads are retried with growing delays. CAd must have created adBack before
 * the backup can take part.
 */
#include "services/CAdMAX.h"

#include <algorithm>

#include "platform/Guid.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/MediationSdk.h"
#include "toolutil/WaitToDoSomething.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"
#include "services/CDataEvenName.h"
#include "services/Orvane_Info.h"
#include "services/RandomX.h"

namespace Orvane::Ad {

namespace {
using engine::services::MediationSdk;
using engine::services::ServicesConfig;
MediationSdk& Sdk() { return MediationSdk::Get(); }
}  // namespace

CAdMAX::CAdMAX() {
  TAG = "Orvane CAdMAX";
  bannerAdUnitId = ServicesConfig::String("keys.bannerAdUnitId");
  interstitialAdUnitId = ServicesConfig::String("keys.interstitialAdUnitId");
  rewardedAdsAdUnitId = ServicesConfig::String("keys.rewardedAdUnitId");
}

bool CAdMAX::AdsRemoved() const { return Orvane_Info::StoredIsRemoveAd() != 0; }

// Doubles per attempt: 1 gives 2 seconds, 3 gives 8, and 6 or more gives 64. The clamp also keeps
// the shift within the range of int.
int CAdMAX::RetryDelaySeconds(int attempt) { return 1 << std::clamp(attempt, 0, 6); }

void CAdMAX::Init() {
  CAdBase::Init();
  // Registered before InitializeSdk, so that the ready message cannot be missed.
  Sdk().OnSdkInitialized([this, alive = Alive()] {
    if (!alive.expired()) OnSdkInitialized();
  });
  std::string id = engine::PlayerPrefs::GetString("Orvane_USER_ID");
  // A stored id of at most one character counts as missing. The new one is saved, so later runs
  // keep the same id.
  if (id.size() <= 1) {
    id = engine::NewGuid();
    engine::PlayerPrefs::SetString("Orvane_USER_ID", id);
  }
  Sdk().SetSdkKey(ServicesConfig::String("keys.sdkKey"));
  // The desktop has no device identifier of its own; the stored user id stands in for it.
  Sdk().SetUserId(id);
  Sdk().SetVerboseLogging(true);
  Sdk().InitializeSdk();
}

// Builds a handler that accepts whatever arguments an event carries and ignores them. It holds the
// provider's alive flag weakly, so an event that comes after the provider is gone does not touch
// it.
#define HANDLER(method) [this, alive = Alive()](auto&&...) { if (!alive.expired()) method(); }

void CAdMAX::OnSdkInitialized() {
  MediationSdk::RewardedEvents r;
  r.loaded = HANDLER(OnRewardedAdLoadedEvent);
  r.loadFailed = HANDLER(OnRewardedAdLoadFailedEvent);
  r.displayed = HANDLER(OnRewardedAdDisplayedEvent);
  r.clicked = HANDLER(OnRewardedAdClickedEvent);
  r.revenuePaid = HANDLER(OnRewardedAdRevenuePaidEvent);
  r.hidden = HANDLER(OnRewardedAdHiddenEvent);
  r.displayFailed = HANDLER(OnRewardedAdFailedToDisplayEvent);
  r.receivedReward = HANDLER(OnRewardedAdReceivedRewardEvent);
  Sdk().SubscribeRewarded(std::move(r));
  LoadRewardedAd();
  // Rewarded ads are set up before this check and stay available to players without ads; the
  // banner and interstitials are not even created for them.
  if (AdsRemoved()) return;
  Sdk().CreateBanner(bannerAdUnitId, "BottomCenter");
  Sdk().SetBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "false");
  Sdk().SetBannerBackgroundColor(bannerAdUnitId, 1, 1, 1, 1);
  MediationSdk::InterstitialEvents i;
  i.loaded = HANDLER(OnInterstitialLoadedEvent);
  i.loadFailed = HANDLER(OnInterstitialLoadFailedEvent);
  i.displayed = HANDLER(OnInterstitialDisplayedEvent);
  i.clicked = HANDLER(OnInterstitialClickedEvent);
  i.hidden = HANDLER(OnInterstitialHiddenEvent);
  i.displayFailed = HANDLER(OnInterstitialAdFailedToDisplayEvent);
  Sdk().SubscribeInterstitial(std::move(i));
  LoadInterstitial();
}

#undef HANDLER

void CAdMAX::LoadRewardedAd() { Sdk().LoadRewardedAd(rewardedAdsAdUnitId); }
void CAdMAX::LoadInterstitial() { Sdk().LoadInterstitial(interstitialAdUnitId); }

// Looks at both providers, since a video handed to the backup is recorded in the backup's slot and
// not in this one.
bool CAdMAX::AnyRewardInShow() const {
  const CBackUpAd* back = CAd::instance().adBack.get();
  return rewardShowing || (back && back->rewardShowing);
}

void CAdMAX::ShowSdkReward(const RewardRequestPtr& req) {
  // The slot is filled before the SDK call, so an event raised during that call finds its request.
  rewardShowing = req;
  req->provider = "Mediation";
  Sdk().ShowRewardedAd(rewardedAdsAdUnitId);
}

// Needs adBack to exist; callers get here only after backupHas has confirmed that.
void CAdMAX::HandToBackup(const RewardRequestPtr& req) { CAd::instance().adBack->ShowRewardRequest(req); }

void CAdMAX::ShowRewardRequest(const RewardRequestPtr& req) {
  BeginReward(req);
  if (AnyRewardInShow()) {
    // One video at a time: the one on screen keeps its callbacks, the newcomer gets no-ad.
    RewardAdNoAd(req);
    return;
  }
  // Cleared only after the check above, so a newcomer that is turned down does not wipe the reward
  // earned by the video on screen.
  isRewardOK = false;
  double r = RandomX::NextDouble();
  CBackUpAd* back = CAd::instance().adBack.get();
  bool backupHas = back && back->rewardAdHas;
  // With BACKAD_LEVEL at 0.3, a draw of 0.2 tries the backup first and 0.7 tries the mediation
  // first. At 0.0 any draw above zero puts the mediation first.
  if (BACKAD_LEVEL >= r) {
    if (backupHas) return HandToBackup(req);
    if (Sdk().IsRewardedAdReady(rewardedAdsAdUnitId)) return ShowSdkReward(req);
  } else {
    if (Sdk().IsRewardedAdReady(rewardedAdsAdUnitId)) return ShowSdkReward(req);
    if (backupHas) return HandToBackup(req);
  }
  // The second chance answers this request, whatever other requests came meanwhile.
  std::weak_ptr<RewardRequest> w = req;
  // Neither provider had a video, so the loading indicator stays up while the SDK gets more time.
  // Afterwards only the SDK is tried again, and a request that is gone or already answered is left
  // alone.
  WaitToDoSomething::Instance()->WaitForTimeToDo(kRewardSecondChanceSeconds, [this, alive = Alive(), w] {
    RewardRequestPtr q = w.lock();
    if (alive.expired() || !q || q->answered()) return;
    if (!AnyRewardInShow() && Sdk().IsRewardedAdReady(rewardedAdsAdUnitId)) ShowSdkReward(q);
    else RewardAdNoAd(q);
  });
}

void CAdMAX::ShowAdAnyway(const std::string& scenes, const std::string& position, In_Close_Call close) {
  InterstitialRequestPtr req = NewInterstitialRequest(scenes, position, std::move(close));
  // Answered before any event or counter, so the caller goes on as if no ad had been due.
  if (AdsRemoved()) {
    req->Answer("removed");
    return;
  }
  CAdBase::ShowAdAnyway(scenes, position, nullptr);
  double r = RandomX::NextDouble();
  // The replay position skips the pacing. Other positions need all three: enough time since the
  // last ad, a draw within AD_Random, and a count that has reached AD_Level. With the defaults 1.0
  // and 0, a draw up to 1 leaves time as the deciding test.
  if (position == Analytics::CDataEvenName::C_Replay) {
    ShowInterstitialRequest(req);
  } else if (checkAdTimeOut() && r <= AD_Random && showAdAnywayNum >= AD_Level) {
    ShowInterstitialRequest(req);
  } else {
    InterstitialAdCD(req);
  }
  showAdAnywayNum += 1;
}

void CAdMAX::ShowInterstitialRequest(const InterstitialRequestPtr& req) {
  BeginInterstitial(req);
  if (AdsRemoved()) {
    req->Answer("removed");
    return;
  }
  double r = RandomX::NextDouble();
  CBackUpAd* back = CAd::instance().adBack.get();
  bool backupHas = back && back->interstitialAdHas && !back->interstitialShowing;
  // A free slot is required as well as a ready ad, so showSdk never overwrites a request that
  // still waits for its answer.
  auto sdkReady = [&] { return !interstitialShowing && Sdk().IsInterstitialReady(interstitialAdUnitId); };
  auto showSdk = [&] {
    interstitialShowing = req;
    req->provider = "Mediation";
    Sdk().ShowInterstitial(interstitialAdUnitId);
  };
  if (BACKAD_LEVEL >= r) {
    // The same request object is passed on, so its callback is answered by the backup's outcome.
    if (backupHas) return back->ShowInterstitialRequest(req);
    if (sdkReady()) return showSdk();
  } else {
    if (sdkReady()) return showSdk();
    if (backupHas) return back->ShowInterstitialRequest(req);
  }
  // Passing req explicitly keeps an interstitial that is already in show from being answered in
  // its place.
  InterstitialAdNoAd(req);
}

void CAdMAX::ShowBannerAd(const std::string& scenes, const std::string& position) {
  CAdBase::ShowBannerAd(scenes, position);
  Sdk().ShowBanner(bannerAdUnitId);
}
void CAdMAX::HideBannerAd(const std::string& scenes, const std::string& position) {
  CAdBase::HideBannerAd(scenes, position);
  Sdk().HideBanner(bannerAdUnitId);
}
void CAdMAX::DestroyBanner(const std::string& scenes, const std::string& position) {
  CAdBase::DestroyBanner(scenes, position);
}
void CAdMAX::SetUIInterfaceListen(OpenUIInterface_SuccessCall s, OpenUIInterface_FailCall f) {
  CAdBase::SetUIInterfaceListen(std::move(s), std::move(f));
}

void CAdMAX::OnRewardedAdLoadedEvent() {
  RewardAdLoadSucce();
  rewardedAdsRetryAttempt = 0;
}
void CAdMAX::OnRewardedAdLoadFailedEvent() {
  RewardAdLoadError();
  rewardedAdsRetryAttempt += 1;
  // The attempt was raised first, so the first retry waits 2 seconds; a successful load sets the
  // count back to zero.
  WaitToDoSomething::Instance()->WaitForTimeToDo(float(RetryDelaySeconds(rewardedAdsRetryAttempt)), [this, alive = Alive()] {
    if (!alive.expired()) LoadRewardedAd();
  });
}
void CAdMAX::OnRewardedAdDisplayedEvent() { RewardAdShowSucce(); }
void CAdMAX::OnRewardedAdFailedToDisplayEvent() {
  RewardAdShowError();
  LoadRewardedAd();
}
void CAdMAX::OnRewardedAdClickedEvent() { RewardAdClicked(); }
// Only noted here; the request is answered when the video is hidden, so the reward arrives after
// the player is back in the game.
void CAdMAX::OnRewardedAdReceivedRewardEvent() { isRewardOK = true; }
void CAdMAX::OnRewardedAdHiddenEvent() {
  // Hidden without an earlier reward event means the video was left early and counts as a skip.
  if (isRewardOK) RewardAdReward();
  else RewardAdSkip();
  LoadRewardedAd();
}

void CAdMAX::OnInterstitialLoadedEvent() {
  InterstitialAdLoadSucce();
  interstitialRetryAttempt = 0;
}
void CAdMAX::OnInterstitialLoadFailedEvent() {
  InterstitialAdLoadError();
  interstitialRetryAttempt += 1;
  WaitToDoSomething::Instance()->WaitForTimeToDo(float(RetryDelaySeconds(interstitialRetryAttempt)), [this, alive = Alive()] {
    if (!alive.expired()) LoadInterstitial();
  });
}
void CAdMAX::OnInterstitialDisplayedEvent() { InterstitialAdShowSucce(); }
void CAdMAX::OnInterstitialAdFailedToDisplayEvent() {
  InterstitialAdShowError();
  LoadInterstitial();
}
void CAdMAX::OnInterstitialClickedEvent() { InterstitialAdClicked(); }
void CAdMAX::OnInterstitialHiddenEvent() {
  // The close answers the caller first, and the next interstitial is requested afterwards.
  InterstitialAdClose();
  LoadInterstitial();
}

}  // namespace Orvane::Ad
