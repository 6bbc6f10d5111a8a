#pragma once
// Starts every outside service once per process: the ad facade and the plug-in bridge when it
// is created, the cloud platform (analytics, remote configuration, push), the social and game
// analytics SDKs when it first runs. Later copies (from scenes that hold one) remove themselves.
// Activated remote values are applied to the ad pacing as soon as they are active.
#include <map>
#include <string>

#include "platform/Component.h"
#include "services/OrvaneNativeSdk.h"

namespace Orvane {

class OrvaneSDK : public engine::Component {
 public:
  static inline bool IsOrvaneSDK = false;
  static inline const std::string TAG = "OrvaneSDK ";

  // The remote configuration keys and defaults, in registration order.
  static const std::vector<std::pair<std::string, int64_t>>& RemoteDefaults();

  std::string dependencyStatus = "UnavailableOther";
  ad::SDK::OrvaneNativeSdk sdk;
  bool isCloudInitialized = false;

  void Awake() override;
  void Start() override;

  // Copies the current remote values into the mediation provider's pacing.
  void DisplayData();
  void FetchDataAsync();
  bool LogTaskCompletion(bool completed, bool cancelled, const std::string& operation, const std::string& error = "");

  // Forgets that a bootstrap ran (tests).
  static void ResetForTests() { IsOrvaneSDK = false; }

 private:
  void InitAttribution(const std::string& appToken);
  void OnDependencies(bool available, const std::string& status);
  void InitializeCloudServices();
  void FetchComplete(bool completed, const std::string& error);
  void Log(const std::string& text) const;
};

}  // namespace Orvane
