/*
 * Simulates an ad mediation SDK with timers, scripted outcomes and seeded random fills. Control
 * runs from setting the key through initialisation and loading to showing, and results come back
 * through the subscribed handlers. Rewarded and interstitial ads keep separate sets of ready units
 * but share showing_, so one ad at a time is on screen. Showing uses up the loaded ad, and the
 * caller has to load the next one.
 */
#include "platform/services/LocalMediationSdk.h"

#include "platform/Log.h"
#include "platform/RecentLog.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
std::unique_ptr<MediationSdk>& Slot() {
  static std::unique_ptr<MediationSdk> sdk;
  return sdk;
}
float Setting(const char* name, double def) {
  return float(ServicesConfig::Number(std::string("mediation.") + name, def));
}
}  // namespace

MediationSdk& MediationSdk::Get() {
  if (!Slot()) Slot() = std::make_unique<LocalMediationSdk>();
  return *Slot();
}
// Destroying the previous SDK expires its alive_ flag, which silences its pending timers and ad
// callbacks. Installing null makes the next Get build a local SDK.
void MediationSdk::Install(std::unique_ptr<MediationSdk> sdk) { Slot() = std::move(sdk); }

// The same seed gives the same sequence of draws, so fills repeat between runs if the loads finish
// in the same order.
LocalMediationSdk::LocalMediationSdk() : rng_(uint64_t(ServicesConfig::Int("mediation.seed", 1))) {}

void LocalMediationSdk::Record(const std::string& call) {
  calls_.push_back(call);
  KeepRecent(calls_);
}

// Runs `fn` later unless this SDK has been replaced meanwhile.
#define LATER(seconds, body)                          \
  After(seconds, [=, this, w = std::weak_ptr<bool>(alive_)] { \
    if (w.expired()) return;                          \
    body;                                             \
  })

void LocalMediationSdk::OnSdkInitialized(std::function<void()> handler) {
  Record("OnSdkInitialized");
  // Only the initialisation timer calls this handler, so it must be set before that timer fires;
  // one set later is not called.
  onInit_ = std::move(handler);
}
void LocalMediationSdk::SetSdkKey(const std::string& key) {
  // The key is an account secret: recorded by length only.
  Record("SetSdkKey <" + std::to_string(key.size()) + " chars>");
  key_ = key;
}
void LocalMediationSdk::SetUserId(const std::string& id) { Record("SetUserId " + id); }
void LocalMediationSdk::SetVerboseLogging(bool on) { Record(std::string("SetVerboseLogging ") + (on ? "true" : "false")); }

void LocalMediationSdk::InitializeSdk() {
  Record("InitializeSdk");
  // A repeated call is recorded but starts no second timer, so the handler does not run twice.
  if (initialized_ || initializing_) return;
  // Neither flag has been set yet, so setting a key and calling again still works.
  if (key_.empty()) {
    Log::Error("mediation SDK: no SDK key set (services setting keys.sdkKey); ads stay off");
    return;
  }
  initializing_ = true;
  // The state changes before the handler runs, so a load requested from inside the handler is
  // accepted.
  LATER(Setting("initDelay", 0.5), {
    initializing_ = false;
    initialized_ = true;
    if (onInit_) onInit_();
  });
}

bool LocalMediationSdk::DrawFill(const std::string& kind) {
  // Counted per kind, not per unit. With loadFailures at 2, the loads numbered 0 and 1 fail and
  // the third is the first to reach the random draw.
  int tried = loadsTried_[kind]++;
  if (tried < int(ServicesConfig::Int("mediation.loadFailures", 0))) return false;
  double fill = ServicesConfig::Number("mediation.fillRate", 1.0);
  // The draw lies in [0, 1) and the comparison is strict, so a rate of 1 fills and a rate of 0
  // does not.
  return std::uniform_real_distribution<double>(0, 1)(rng_) < fill;
}

void LocalMediationSdk::SubscribeRewarded(RewardedEvents events) {
  Record("SubscribeRewarded");
  rewarded_ = std::move(events);
}

void LocalMediationSdk::LoadRewardedAd(const std::string& unit) {
  Record("LoadRewardedAd " + unit);
  // A load before initialisation, or while the same unit is already loading, is dropped without an
  // event. The "r:" prefix keeps rewarded loads apart from interstitial loads of the same unit,
  // which use "i:" in the same set.
  if (!initialized_ || loading_.count("r:" + unit)) return;
  loading_.insert("r:" + unit);
  LATER(Setting("loadDelay", 1.0), {
    loading_.erase("r:" + unit);
    AdInfo info{unit};
    if (DrawFill("rewarded")) {
      // Marked ready before the callback, so the listener can show the ad straight from it.
      readyRewarded_.insert(unit);
      if (rewarded_.loaded) rewarded_.loaded(unit, info);
    } else if (rewarded_.loadFailed) {
      rewarded_.loadFailed(unit, AdErrorInfo{204, "No fill (test mode)"});
    }
  });
}

bool LocalMediationSdk::IsRewardedAdReady(const std::string& unit) {
  return readyRewarded_.count(unit) > 0 && !showing_;
}

void LocalMediationSdk::ShowRewardedAd(const std::string& unit) {
  Record("ShowRewardedAd " + unit);
  AdInfo info{unit};
  // Taken before the readiness test, so a show that fails also uses up a scripted outcome.
  std::string answer = NextOutcome::TakeRewarded();
  if (!IsRewardedAdReady(unit) || answer == "noad") {
    // After a failed show the unit no longer counts as loaded, and the game has to load it again.
    readyRewarded_.erase(unit);
    LATER(0, {
      if (rewarded_.displayFailed) rewarded_.displayFailed(unit, AdErrorInfo{-23, "Ad failed to display (test mode)"}, AdInfo{unit});
    });
    return;
  }
  readyRewarded_.erase(unit);
  // Set at once rather than with the displayed event, so a second show requested before that event
  // is refused.
  showing_ = true;
  LATER(0, { if (rewarded_.displayed) rewarded_.displayed(unit, AdInfo{unit}); });
  TestAdSpec spec;
  spec.rewarded = true;
  spec.provider = "Mediation";
  spec.unit = unit;
  spec.seconds = Setting("adSeconds", 5);
  spec.autoOutcome = answer;
  std::weak_ptr<bool> w = alive_;
  // These callbacks hold a plain this, so the weak pointer has to be tested before any member is
  // read.
  spec.onReward = [w, this, unit] {
    if (!w.expired() && rewarded_.receivedReward) rewarded_.receivedReward(unit, AdInfo{unit});
  };
  spec.onClick = [w, this, unit] {
    if (!w.expired() && rewarded_.clicked) rewarded_.clicked(unit, AdInfo{unit});
  };
  spec.onClose = [w, this, unit] {
    if (w.expired()) return;
    // Cleared before the handlers run, so a ready check made inside them no longer sees this ad as
    // showing. Revenue is reported on every close, whether or not the reward was earned, and comes
    // before hidden.
    showing_ = false;
    if (rewarded_.revenuePaid) rewarded_.revenuePaid(unit, AdInfo{unit, "TestNetwork", 0.01});
    if (rewarded_.hidden) rewarded_.hidden(unit, AdInfo{unit});
  };
  PlayTestAd(spec);
}

void LocalMediationSdk::SubscribeInterstitial(InterstitialEvents events) {
  Record("SubscribeInterstitial");
  interstitial_ = std::move(events);
}

void LocalMediationSdk::LoadInterstitial(const std::string& unit) {
  Record("LoadInterstitial " + unit);
  if (!initialized_ || loading_.count("i:" + unit)) return;
  loading_.insert("i:" + unit);
  LATER(Setting("loadDelay", 1.0), {
    loading_.erase("i:" + unit);
    if (DrawFill("interstitial")) {
      readyInterstitial_.insert(unit);
      if (interstitial_.loaded) interstitial_.loaded(unit, AdInfo{unit});
    } else if (interstitial_.loadFailed) {
      interstitial_.loadFailed(unit, AdErrorInfo{204, "No fill (test mode)"});
    }
  });
}

bool LocalMediationSdk::IsInterstitialReady(const std::string& unit) {
  // Tested before the script is consulted, so a check that could not succeed anyway uses up no
  // scripted answer.
  if (!readyInterstitial_.count(unit) || showing_) return false;
  // A scripted "nofill" is the answer to the next request that asks.
  std::string answer = NextOutcome::TakeInterstitial();
  // The ad itself stays loaded, so a later check of the same unit can succeed.
  if (answer == "nofill") return false;
  pendingAnswer_ = answer;
  return true;
}

void LocalMediationSdk::ShowInterstitial(const std::string& unit) {
  Record("ShowInterstitial " + unit);
  // Repeats the test instead of calling IsInterstitialReady, which would take another scripted
  // answer.
  if (!readyInterstitial_.count(unit) || showing_) {
    LATER(0, {
      if (interstitial_.displayFailed) interstitial_.displayFailed(unit, AdErrorInfo{-23, "Ad failed to display (test mode)"}, AdInfo{unit});
    });
    return;
  }
  readyInterstitial_.erase(unit);
  showing_ = true;
  LATER(0, { if (interstitial_.displayed) interstitial_.displayed(unit, AdInfo{unit}); });
  TestAdSpec spec;
  spec.rewarded = false;
  spec.provider = "Mediation";
  spec.unit = unit;
  spec.seconds = Setting("adSeconds", 5);
  // The answer kept by the ready check wins; without one the setting decides. It is cleared
  // afterwards so that it cannot carry over to the next ad.
  spec.autoOutcome = pendingAnswer_.empty() ? ServicesConfig::String("ads.interstitialAnswer", "player") : pendingAnswer_;
  pendingAnswer_.clear();
  std::weak_ptr<bool> w = alive_;
  spec.onClick = [w, this, unit] {
    if (!w.expired() && interstitial_.clicked) interstitial_.clicked(unit, AdInfo{unit});
  };
  spec.onClose = [w, this, unit] {
    if (w.expired()) return;
    showing_ = false;
    if (interstitial_.hidden) interstitial_.hidden(unit, AdInfo{unit});
  };
  PlayTestAd(spec);
}

void LocalMediationSdk::CreateBanner(const std::string& unit, const std::string& position) {
  Record("CreateBanner " + unit + "," + position);
  banners_.insert(unit);
}
void LocalMediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                                const std::string& value) {
  Record("SetBannerExtraParameter " + unit + "," + key + "," + value);
}
void LocalMediationSdk::SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) {
  Record("SetBannerBackgroundColor " + unit + "," + std::to_string(r) + "," + std::to_string(g) + "," +
         std::to_string(b) + "," + std::to_string(a));
}
void LocalMediationSdk::ShowBanner(const std::string& unit) {
  Record("ShowBanner " + unit);
  // A banner that was not created first is left alone: the call is recorded and nothing is shown.
  if (banners_.count(unit)) ShowTestBanner(true, unit);
}
void LocalMediationSdk::HideBanner(const std::string& unit) {
  Record("HideBanner " + unit);
  if (banners_.count(unit)) ShowTestBanner(false, unit);
}

#undef LATER

}  // namespace engine::services
