#pragma once
// Desktop stand-in of the maker's native ad plug-in, reached only through the Java bridge and
// answering only by text messages ("name=...\n...") to the scene object
// "OrvaneNativeSdkCallbacks", method "ForwardEvent", delivered between frames. Settings (services
// file, "native" member): loadDelay, fillRate, retryDelay, adSeconds, answerShows (false: show
// requests are recorded and never answered, like a plug-in that hangs), iso3Country, seed.
#include <random>
#include <string>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace engine::services {

class LocalNativePlugin : public JavaStaticClass, public std::enable_shared_from_this<LocalNativePlugin> {
 public:
  LocalNativePlugin();
  std::string CallStatic(const std::string& method, const std::vector<std::string>& args) override;

  // Every call as "Method arg,arg" and every message sent, oldest first.
  const std::vector<std::string>& Calls() const { return calls_; }
  const std::vector<std::string>& Sent() const { return sent_; }
  bool rewardedLoaded() const { return rewardedLoaded_; }
  bool interstitialLoaded() const { return interstitialLoaded_; }

  // The receiver's object and method, as the plug-in addresses them.
  static constexpr const char* kReceiver = "OrvaneNativeSdkCallbacks";
  static constexpr const char* kMethod = "ForwardEvent";

  // Registers a fresh stand-in under the configured class name and returns it.
  static std::shared_ptr<LocalNativePlugin> InstallDefault();

 private:
  void Send(const std::string& name, const std::string& extra = "");
  void Load(bool rewarded);
  void Show(bool rewarded, const std::string& scenes, const std::string& position);

  std::vector<std::string> calls_, sent_;
  bool started_ = false;
  bool rewardedLoaded_ = false, interstitialLoaded_ = false;
  bool showing_ = false;
  std::mt19937_64 rng_;
};

}  // namespace engine::services
