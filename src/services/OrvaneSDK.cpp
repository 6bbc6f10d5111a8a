/*
 * Brings up the outside services in stages and feeds remote values into the ad pacing. Awake
 * claims the process-wide flag, then sets up ads, the native bridge and attribution; Start begins
 * the ads, checks the platform's dependencies and starts the social and game analytics SDKs. When
 * the dependencies are available, the cloud services are configured and a fetch begins. A
 * successful fetch leads to activation, and activation leads to DisplayData. The callbacks of the
 * cloud chain test a Ref to this component before using it.
 */
#include "services/OrvaneSDK.h"

#include "platform/GameObject.h"
#include "platform/Guid.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/CloudServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"
#include "services/CData.h"
#include "services/LogUtility.h"

namespace Orvane {

namespace {
using engine::services::Cloud;
using engine::services::RemoteConfig;
using engine::services::ServicesConfig;
}  // namespace

// The keys must match the ones DisplayData reads letter for letter, including the "Orvene_"
// spelling of the last one.
const std::vector<std::pair<std::string, int64_t>>& OrvaneSDK::RemoteDefaults() {
  static const std::vector<std::pair<std::string, int64_t>> d = {
      {"Orvane_timeout_after_reward_video_before_next_interstitial", 5},
      {"Orvane_timeout_between_ads", 5},
      {"Orvane_level_number", 0},
      {"Orvane_ads_Random", 1},
      {"Orvene_BACKAD_Level", 0},
  };
  return d;
}

void OrvaneSDK::Log(const std::string& text) const { LogUtility::instance.Log(TAG + text); }

void OrvaneSDK::Awake() {
  // A second copy leaves before it touches a service, so ads and attribution are not started
  // again.
  if (IsOrvaneSDK) {
    engine::GameObject::Destroy(gameObject());
    SetEnabled(false);
    return;
  }
  IsOrvaneSDK = true;
  engine::GameObject::DontDestroyOnLoad(gameObject());
  // Debug output is switched on before the ad facade starts, so the facade's first log lines are
  // not lost. The setting can only turn it on; false leaves the switch as it is.
  if (ServicesConfig::Bool("log.debug", false)) LogUtility::SetDebug(true);
  Ad::CAd::instance().Init();
  sdk.init();
  Cloud::Level().GameStart();
  InitAttribution(ServicesConfig::String("keys.attributionAppToken"));
}

void OrvaneSDK::InitAttribution(const std::string& appToken) {
  Cloud::Attribution().Start(appToken, "production", "info", true);
}

void OrvaneSDK::Start() {
  Log(" Start");
  Ad::CAd::instance().Start();
  Cloud::Platform().CheckAndFixDependencies([this, self = engine::Ref<OrvaneSDK>(this)](bool ok, const std::string& s) {
    if (self) OnDependencies(ok, s);
  });
  Cloud::Social().Init([this] { Log("social SDK initialised"); },
                       [this](bool shown) { Log(std::string("game shown: ") + (shown ? "true" : "false")); });
  std::string id = engine::PlayerPrefs::GetString("Orvane_USER_ID");
  // A missing or one-character id is replaced by a new GUID and stored, so later starts report the
  // same player. The id is handed over before Initialize().
  if (id.size() <= 1) {
    id = engine::NewGuid();
    engine::PlayerPrefs::SetString("Orvane_USER_ID", id);
  }
  Cloud::GameAnalytics().SetCustomId(id);
  Cloud::GameAnalytics().Initialize();
}

// The status text is kept in either case. On failure the method stops here: CData::isOK is not
// set, and neither push nor remote configuration is started.
void OrvaneSDK::OnDependencies(bool available, const std::string& status) {
  dependencyStatus = status;
  if (!available) {
    LogUtility::instance.LogError(TAG + "Could not resolve all cloud platform dependencies: " + status);
    return;
  }
  Analytics::CData::isOK = true;
  InitializeCloudServices();
  FetchDataAsync();
}

void OrvaneSDK::InitializeCloudServices() {
  auto& p = Cloud::Platform();
  p.SetAnalyticsCollectionEnabled(true);
  Log("Set user properties.");
  p.SetSessionTimeout(30 * 60);
  // The map sorts the pairs by key, so the registration order of RemoteDefaults() does not carry
  // over.
  std::map<std::string, int64_t> defaults(RemoteDefaults().begin(), RemoteDefaults().end());
  engine::Ref<OrvaneSDK> self(this);
  RemoteConfig::Get().SetDefaultsAsync(defaults, [this, self] {
    if (!self) return;
    // This flag means that the defaults are in place, not that remote values have arrived.
    isCloudInitialized = true;
    Log("RemoteConfig configured and ready!");
  });
  // The callback drops the token text and logs only the outcome; the registration callback below
  // also keeps the token out of the log.
  p.GetToken([this, self](bool ok, const std::string&) {
    if (self) LogTaskCompletion(ok, false, "GetTokenAsync");
  });
  p.SubscribePush([this, self](const nlohmann::json& m) { if (self) Log("Received a new message: " + m.dump()); },
                  [this, self](const std::string&) { if (self) Log("Received Registration Token"); });
  p.RequestPermission([this, self](bool ok) {
    if (self) LogTaskCompletion(ok, false, "RequestPermissionAsync");
  });
}

void OrvaneSDK::FetchDataAsync() {
  Log("Fetching data...");
  engine::Ref<OrvaneSDK> self(this);
  RemoteConfig::Get().FetchAsync(0, [this, self](bool completed, const std::string& error) {
    if (self) FetchComplete(completed, error);
  });
}

// The `completed` argument only picks the log text. What happens next depends on
// LastFetchStatus(), and only Success goes on to activation; the other states leave the pacing as
// it was.
void OrvaneSDK::FetchComplete(bool completed, const std::string& error) {
  Log(completed ? "Fetch completed successfully!" : "Fetch encountered an error. " + error);
  auto& rc = RemoteConfig::Get();
  switch (rc.LastFetchStatus()) {
    case engine::services::FetchStatus::Success: {
      engine::Ref<OrvaneSDK> self(this);
      // The activation result is ignored, so the current values are copied even when activation
      // reports false.
      rc.ActivateAsync([this, self](bool) {
        if (!self) return;
        Log("Remote data loaded and ready (last fetch time " + RemoteConfig::Get().LastFetchTime() + ").");
        // Activated values take effect at once, not only at the next start.
        DisplayData();
      });
      break;
    }
    case engine::services::FetchStatus::Throttled: Log("Fetch throttled until later"); break;
    case engine::services::FetchStatus::Failure: Log("Fetch failed for unknown reason"); break;
    case engine::services::FetchStatus::Pending: Log("Latest Fetch call still pending."); break;
  }
}

// Does nothing while there is no mediation provider. With the registered defaults in effect it
// sets AD_Between_Rew and AD_Between to 5, AD_Random to 1 and both level fields to 0. A remote
// value of 30 for "Orvane_timeout_between_ads" would make AD_Between 30.
void OrvaneSDK::DisplayData() {
  Ad::CAdMAX* ad = Ad::CAd::instance().ad.get();
  if (!ad) return;
  auto& rc = RemoteConfig::Get();
  ad->AD_Level = int(rc.GetLong("Orvane_level_number"));
  ad->AD_Between_Rew = int(rc.GetLong("Orvane_timeout_after_reward_video_before_next_interstitial"));
  ad->AD_Between = int(rc.GetLong("Orvane_timeout_between_ads"));
  ad->AD_Random = double(rc.GetLong("Orvane_ads_Random"));
  ad->BACKAD_LEVEL = double(rc.GetLong("Orvene_BACKAD_Level"));
}

// Cancellation is tested first, so a cancelled operation is reported as such whatever `completed`
// says. Only a completed, uncancelled operation returns true.
bool OrvaneSDK::LogTaskCompletion(bool completed, bool cancelled, const std::string& operation, const std::string& error) {
  if (cancelled) {
    Log(" LogTaskCompletion " + operation + " canceled.");
    return false;
  }
  if (!completed) {
    Log(operation + " encounted an error.");
    if (!error.empty()) Log("Error: " + error);
    return false;
  }
  Log(operation + " completed");
  return true;
}

}  // namespace Orvane
