#pragma once
// The analytics-side outside services: the cloud platform (dependency check, analytics, push),
// the social SDK's app events, the level-progress SDK, the attribution SDK and the game
// analytics SDK. Each is an interface with a local stand-in that writes what it is sent to the
// event log (EventLog), one row per call, under the service's name; asynchronous answers come
// on the main thread a frame or more later, as on a device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::services {

class CloudPlatform {
 public:
  virtual ~CloudPlatform() = default;
  // Answers later with whether the platform's services can be used, and a status text.
  virtual void CheckAndFixDependencies(std::function<void(bool available, const std::string& status)> done) = 0;
  // Analytics.
  virtual void SetAnalyticsCollectionEnabled(bool on) = 0;
  virtual void SetSessionTimeout(int seconds) = 0;
  virtual void LogEvent(const std::string& name, const nlohmann::json& params) = 0;
  // Push messaging; nothing is done with the token beyond handing it over.
  virtual void GetToken(std::function<void(bool ok, const std::string& token)> done) = 0;
  virtual void SubscribePush(std::function<void(const nlohmann::json& message)> onMessage,
                             std::function<void(const std::string& token)> onToken) = 0;
  virtual void RequestPermission(std::function<void(bool ok)> done) = 0;
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual void LogAppEvent(const std::string& name) = 0;
};

class LevelAnalyticsSdk {
 public:
  virtual ~LevelAnalyticsSdk() = default;
  virtual void GameStart() = 0;
  virtual void LevelStart(int levelId, int attempt) = 0;
  virtual void LevelRestart(int levelId, int attempt) = 0;
  virtual void LevelComplete(int levelId, int attempt) = 0;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void Start(const std::string& appToken, const std::string& environment, const std::string& logLevel,
                     bool sendInBackground) = 0;
};

class GameAnalyticsSdk {
 public:
  virtual ~GameAnalyticsSdk() = default;
  virtual void SetCustomId(const std::string& id) = 0;
  virtual void Initialize() = 0;
};

// The services in use: the local stand-ins unless others were installed.
struct Cloud {
  static CloudPlatform& Platform();
  static SocialSdk& Social();
  static LevelAnalyticsSdk& Level();
  static AttributionSdk& Attribution();
  static GameAnalyticsSdk& GameAnalytics();
  static void InstallPlatform(std::unique_ptr<CloudPlatform> p);
  // Back to fresh local stand-ins (tests).
  static void ResetLocal();
};

}  // namespace engine::services
