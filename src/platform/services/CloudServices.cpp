#include "platform/services/CloudServices.h"

#include "platform/Guid.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
using nlohmann::json;

// Without parameters the row still carries a JSON object, "{}".
void Row(const char* service, const std::string& name, const json& params = json::object()) {
  EventLog::Append(service, name, params.dump());
}

// Settings: cloud.available (the dependency check's answer), cloud.checkDelay.
class LocalCloudPlatform : public CloudPlatform {
 public:
  void CheckAndFixDependencies(std::function<void(bool, const std::string&)> done) override {
    After(float(ServicesConfig::Number("cloud.checkDelay", 0.2)), [done] {
      // Read when the timer fires, not when the check was asked for, so a setting changed during
      // the delay still counts.
      bool ok = ServicesConfig::Bool("cloud.available", true);
      done(ok, ok ? "Available" : "UnavailableOther");
    });
  }
  void SetAnalyticsCollectionEnabled(bool on) override { Row("analytics", "$collection_enabled", {{"value", on}}); }
  void SetSessionTimeout(int seconds) override { Row("analytics", "$session_timeout", {{"seconds", seconds}}); }
  void LogEvent(const std::string& name, const json& params) override { Row("analytics", name, params); }
  // Each call makes a new token, while SubscribePush hands out a fixed one. The row records the
  // request without the token. `done` must be callable, as it is not tested.
  void GetToken(std::function<void(bool, const std::string&)> done) override {
    std::string token = "test-push-" + NewGuid();
    Row("push", "$get_token");
    After(0, [done, token] { done(true, token); });
  }
  void SubscribePush(std::function<void(const json&)>, std::function<void(const std::string&)> onToken) override {
    Row("push", "$subscribe");
    if (onToken) After(0, [onToken] { onToken("test-push-token"); });
  }
  void RequestPermission(std::function<void(bool)> done) override {
    Row("push", "$request_permission");
    After(0, [done] { done(true); });
  }
};

class LocalSocial : public SocialSdk {
 public:
  void Init(std::function<void()> onInit, std::function<void(bool)> onHide) override {
    Row("social", "$init");
    (void)onHide;  // the desktop game is never hidden by the social SDK
    if (onInit) After(0, onInit);
  }
  void LogAppEvent(const std::string& name) override { Row("social", name); }
};

class LocalLevel : public LevelAnalyticsSdk {
 public:
  void GameStart() override { Row("level", "$game_start"); }
  void LevelStart(int id, int attempt) override { Row("level", "level_start", {{"level", id}, {"attempt", attempt}}); }
  void LevelRestart(int id, int attempt) override {
    Row("level", "level_restart", {{"level", id}, {"attempt", attempt}});
  }
  void LevelComplete(int id, int attempt) override {
    Row("level", "level_complete", {{"level", id}, {"attempt", attempt}});
  }
};

class LocalAttribution : public AttributionSdk {
 public:
  void Start(const std::string& appToken, const std::string& env, const std::string& logLevel, bool bg) override {
    // The app token identifies the game's account: logged by length only.
    Row("attribution", "$start",
        {{"app_token_chars", appToken.size()}, {"environment", env}, {"log_level", logLevel}, {"send_in_background", bg}});
  }
};

class LocalGameAnalytics : public GameAnalyticsSdk {
 public:
  void SetCustomId(const std::string& id) override { Row("gameanalytics", "$custom_id", {{"id", id}}); }
  void Initialize() override { Row("gameanalytics", "$initialize"); }
};

// The member initialisers make a default-built Slots a complete set, which both first use and
// ResetLocal rely on.
struct Slots {
  std::unique_ptr<CloudPlatform> platform = std::make_unique<LocalCloudPlatform>();
  std::unique_ptr<SocialSdk> social = std::make_unique<LocalSocial>();
  std::unique_ptr<LevelAnalyticsSdk> level = std::make_unique<LocalLevel>();
  std::unique_ptr<AttributionSdk> attribution = std::make_unique<LocalAttribution>();
  std::unique_ptr<GameAnalyticsSdk> game = std::make_unique<LocalGameAnalytics>();
};
// Built on the first call, so the accessors work even during the start-up of other static objects.
Slots& S() {
  static Slots s;
  return s;
}
}  // namespace

CloudPlatform& Cloud::Platform() { return *S().platform; }
SocialSdk& Cloud::Social() { return *S().social; }
LevelAnalyticsSdk& Cloud::Level() { return *S().level; }
AttributionSdk& Cloud::Attribution() { return *S().attribution; }
GameAnalyticsSdk& Cloud::GameAnalytics() { return *S().game; }
// Takes ownership. `p` must not be null, because Platform() dereferences the slot without a test.
void Cloud::InstallPlatform(std::unique_ptr<CloudPlatform> p) { S().platform = std::move(p); }
void Cloud::ResetLocal() { S() = Slots{}; }

}  // namespace engine::services
