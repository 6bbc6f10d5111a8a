/*
 * Plays the part of a native ad plug-in behind the Java bridge: CallStatic dispatches on the
 * method name, and ad results return as text messages queued for a scene object. Init starts one
 * load of each kind, and from then on the plug-in keeps itself supplied, retrying after a failed
 * load and loading again after an ad closes. Delayed work holds weak pointers, so it stops once
 * the plug-in is gone.
 */
#include "platform/services/LocalNativePlugin.h"

#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
double Setting(const char* name, double def) {
  return ServicesConfig::Number(std::string("native.") + name, def);
}
// Joins with commas and no escaping: the arguments a and b give "a,b", and an empty list gives "".
std::string Join(const std::vector<std::string>& args) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + args[i];
  return s;
}
}  // namespace

LocalNativePlugin::LocalNativePlugin() : rng_(uint64_t(ServicesConfig::Int("native.seed", 2))) {}

std::shared_ptr<LocalNativePlugin> LocalNativePlugin::InstallDefault() {
  // Has to be owned by a shared_ptr, because Load and Show rely on weak_from_this; without such an
  // owner their callbacks would find nothing to lock.
  auto p = std::make_shared<LocalNativePlugin>();
  RegisterJavaClass(ServicesConfig::String("keys.nativePluginClass", "com.orvane.sdk.OrvaneNativePlugin"), p);
  return p;
}

void LocalNativePlugin::Send(const std::string& name, const std::string& extra) {
  // One key=value pair per line: a failed rewarded load sends "name=RewardAdLoadError", then
  // "error=no fill (test mode)" on the second line.
  std::string msg = "name=" + name + (extra.empty() ? "" : "\n" + extra);
  sent_.push_back(msg);
  World::Get().QueueMessage(kReceiver, kMethod, msg);
}

std::string LocalNativePlugin::CallStatic(const std::string& method, const std::vector<std::string>& args) {
  calls_.push_back(args.empty() ? method : method + " " + Join(args));
  if (method == "Init") {
    // A second Init must not start further loads, or two retry chains would run for the same kind.
    if (!started_) {
      started_ = true;
      Load(true);
      Load(false);
    }
  } else if (method == "getISO3Country") {
    return ServicesConfig::String("native.iso3Country", "USA");
  } else if (method == "vibrateLong") {
    Haptics::Play(HapticKind::Heavy);
  } else if (method == "RewardedVideoAdShow" || method == "InterstitialAdShow") {
    Show(method == "RewardedVideoAdShow", args.size() > 0 ? args[0] : "", args.size() > 1 ? args[1] : "");
  } else if (method == "openURL" || method == "openGameUrl" || method == "navigateToMarket" || method == "shareApp") {
    // A desktop build opens nothing on the player's machine; the call is recorded and logged.
    Log::Info("native plug-in (test mode): " + method + (args.empty() ? "" : " " + Join(args)));
  } else if (method != "Start") {
    // "Start" is accepted without effect; an unknown method is logged and answers "" like one that
    // has no result.
    Log::Warning("native plug-in: no method " + method);
  }
  return "";
}

void LocalNativePlugin::Load(bool rewarded) {
  std::weak_ptr<LocalNativePlugin> w = weak_from_this();
  After(float(Setting("loadDelay", 1.5)), [w, rewarded] {
    auto self = w.lock();
    if (!self) return;
    bool fill = std::uniform_real_distribution<double>(0, 1)(self->rng_) < Setting("fillRate", 1.0);
    if (fill) {
      (rewarded ? self->rewardedLoaded_ : self->interstitialLoaded_) = true;
      self->Send(rewarded ? "RewardAdLoadSuccess" : "InterstitialAdLoadSuccess");
    } else {
      self->Send(rewarded ? "RewardAdLoadError" : "InterstitialAdLoadError", "error=no fill (test mode)");
      // Tries again until a load fills, so a fill rate of 0 repeats the error message after every
      // round of retry and load delays.
      After(float(Setting("retryDelay", 10)), [w, rewarded] {
        if (auto s = w.lock()) s->Load(rewarded);
      });
    }
  });
}

void LocalNativePlugin::Show(bool rewarded, const std::string& scenes, const std::string& position) {
  // Leaves before anything is touched: no message is sent, no scripted answer is taken and a
  // loaded ad stays loaded.
  if (!ServicesConfig::Bool("native.answerShows", true)) {
    Log::Warning("native plug-in (test mode): show request left unanswered as configured");
    return;
  }
  // A reference, so that clearing it below changes the flag of the kind being shown.
  bool& loaded = rewarded ? rewardedLoaded_ : interstitialLoaded_;
  std::string answer = rewarded ? NextOutcome::TakeRewarded() : NextOutcome::TakeInterstitial();
  // A refusal keeps a loaded ad for a later request. No load is started here, since an unloaded
  // kind already has one pending after Init, a failure or a close. Because showing_ is shared, an
  // ad of one kind also blocks the other.
  if (!loaded || showing_ || answer == "noad" || answer == "nofill") {
    Send(rewarded ? "RewardAdShowError" : "InterstitialAdShowError", "error=no ad ready (test mode)");
    return;
  }
  loaded = false;
  showing_ = true;
  Send(rewarded ? "RewardAdShowSuccess" : "InterstitialAdShowSuccess");
  TestAdSpec spec;
  spec.rewarded = rewarded;
  spec.provider = "Native";
  spec.unit = scenes + "/" + position;
  spec.seconds = float(Setting("adSeconds", 5));
  // The script's "show" is passed to the test ad as "success"; other answers go through unchanged.
  spec.autoOutcome = answer == "show" ? "success" : answer;
  std::weak_ptr<LocalNativePlugin> w = weak_from_this();
  spec.onReward = [w] {
    if (auto s = w.lock()) s->Send("RewardAdRewarded");
  };
  spec.onClick = [w, rewarded] {
    if (auto s = w.lock()) s->Send(rewarded ? "RewardAdClick" : "InterstitialAdClick");
  };
  spec.onClose = [w, rewarded] {
    auto s = w.lock();
    if (!s) return;
    s->showing_ = false;
    s->Send(rewarded ? "RewardAdClose" : "InterstitialAdClose");
    // The game has no method to request a load, so the next ad of this kind is fetched here.
    s->Load(rewarded);
  };
  PlayTestAd(spec);
}

}  // namespace engine::services
