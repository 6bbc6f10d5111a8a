/*
 * Turns text messages from the native plug-in into calls on the backup ad provider. Awake
 * registers ForwardEvent under its name, ForwardEvent hands the text to Route, and Route decodes
 * it and looks up the "name" property in a fixed table. The first component to wake becomes the
 * registered instance and survives scene loads.
 */
#include "services/OrvaneNativeSdkCallbacks.h"

#include <functional>
#include <utility>

#include "platform/GameObject.h"
#include "services/CAd.h"
#include "services/LogUtility.h"
#include "services/SdkUtils.h"

namespace Orvane::ad::SDK {

namespace {
engine::Ref<OrvaneNativeSdkCallbacks> registered;
using Back = Orvane::Ad::CBackUpAd;

// The routes in the order the names are compared; banner messages are known and ignored.
const std::vector<std::pair<const std::string*, void (*)(Back&)>>& Routes() {
  using C = OrvaneNativeSdkCallbacks;
  // The table points at the class's own name constants, so a message name is spelled in one place.
  // A name without a row here falls through Route and is ignored.
  static const std::vector<std::pair<const std::string*, void (*)(Back&)>> r = {
      {&C::RewardAdShowError, [](Back& b) { b.RewardAdShowError(); }},
      {&C::RewardAdLoadSuccess, [](Back& b) { b.RewardAdLoadSucce(); }},
      {&C::RewardAdLoadError, [](Back& b) { b.RewardAdLoadError(); }},
      {&C::RewardAdShowSuccess, [](Back& b) { b.RewardAdShowSucce(); }},
      {&C::RewardAdClick, [](Back& b) { b.RewardAdClicked(); }},
      {&C::RewardAdClose, [](Back& b) { b.OnRewardClose(); }},
      {&C::RewardAdRewarded, [](Back& b) { b.OnRewarded(); }},
      {&C::InterstitialAdShowError, [](Back& b) { b.InterstitialAdShowError(); }},
      {&C::InterstitialAdLoadSuccess, [](Back& b) { b.InterstitialAdLoadSucce(); }},
      {&C::InterstitialAdLoadError, [](Back& b) { b.InterstitialAdLoadError(); }},
      {&C::InterstitialAdShowSuccess, [](Back& b) { b.InterstitialAdShowSucce(); }},
      {&C::InterstitialAdClick, [](Back& b) { b.InterstitialAdClicked(); }},
      {&C::InterstitialAdClose, [](Back& b) { b.InterstitialAdClose(); }},
  };
  return r;
}
}  // namespace

OrvaneNativeSdkCallbacks* OrvaneNativeSdkCallbacks::Instance() { return registered.get(); }

void OrvaneNativeSdkCallbacks::Awake() {
  RegisterMethod("ForwardEvent", [this](const std::string& s) { ForwardEvent(s); });
  // A later component still registers its method but neither replaces the first one nor is kept
  // across scenes.
  if (!registered) {
    registered = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
  }
}

// Only the registered component clears the reference, so destroying a later copy leaves the first
// in place.
void OrvaneNativeSdkCallbacks::OnDestroy() {
  if (registered.get() == this) registered = nullptr;
}

void OrvaneNativeSdkCallbacks::ForwardEvent(const std::string& eventPropsStr) {
  std::string name = Route(eventPropsStr);
  LogUtility::instance.Log(TAG + "ForwardEvent " + (name.empty() ? "ignored" : name));
}

// A text with the line "name=RewardAdClose" calls OnRewardClose() and returns "RewardAdClose". The
// result is "" when there is no name, no backup provider or no matching row.
std::string OrvaneNativeSdkCallbacks::Route(const std::string& eventPropsStr) {
  auto props = SdkUtils::PropsStringToDict(eventPropsStr);
  auto it = props.find("name");
  if (it == props.end()) return "";
  Back* back = Orvane::Ad::CAd::instance().adBack.get();
  if (!back) return "";
  for (const auto& [name, handler] : Routes()) {
    if (*name == it->second) {
      handler(*back);
      return *name;
    }
  }
  return "";
}

}  // namespace Orvane::ad::SDK
