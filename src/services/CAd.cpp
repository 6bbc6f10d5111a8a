/*
 * Holds the two ad providers in one lazily created object and passes device actions to the native
 * plug-in. instance() only creates the facade; ad and adBack stay null until Init has run. Init
 * builds the mediation provider first and the backup second, and sets isOK once both are
 * initialized.
 */
#include "services/CAd.h"

#include "platform/Haptics.h"
#include "platform/Locale.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/ServicesConfig.h"
#include "services/CData.h"
#include "services/CDataEvenName.h"
#include "services/GamePlayer.h"

namespace Orvane::Ad {

namespace {
// The holder is a function static, so it exists before its first use whatever the order of static
// initialization, and Reset can empty it.
std::unique_ptr<CAd>& Slot() {
  static std::unique_ptr<CAd> a;
  return a;
}
}  // namespace

CAd& CAd::instance() {
  if (!Slot()) Slot() = std::make_unique<CAd>();
  return *Slot();
}

void CAd::Reset() { Slot().reset(); }

const engine::services::AndroidJavaClass& CAd::OrvanePluginClass() {
  // The setting is read once, on the first call; a later change of it, or a Reset, does not alter
  // the class in use.
  static engine::services::AndroidJavaClass cls(
      engine::services::ServicesConfig::String("keys.nativePluginClass", "com.orvane.sdk.OrvaneNativePlugin"));
  return cls;
}

void CAd::Init() {
  Analytics::CData::LogEvent(Analytics::CDataEvenName::C_Init);
  GamePlayer::Instance().init();
  ad = std::make_unique<CAdMAX>();
  ad->Init();
  adBack = std::make_unique<CBackUpAd>();
  adBack->Init();
  isOK = true;
  OrvanePluginClass().CallStatic("Init");
}

void CAd::Start() {
  Analytics::CData::LogEvent(Analytics::CDataEvenName::C_Start);
  OrvanePluginClass().CallStatic("Start");
}

void CAd::openURL(const std::string& url) { OrvanePluginClass().CallStatic("openURL", {url}); }
void CAd::openGameUrl(const std::string& url) { OrvanePluginClass().CallStatic("openGameUrl", {url}); }

std::string CAd::getCountry() {
  // The device's country where the platform knows it; "US" otherwise.
  std::string c = engine::Locale::Country();
  return c.empty() ? "US" : c;
}

std::string CAd::getISO3Country() {
  std::string c = OrvanePluginClass().CallStaticString("getISO3Country");
  Analytics::CData::LogEvent("ISO3Country_" + c);
  return c;
}

// Says yes at most once per facade object and five times per installation's stored count: values 0
// to 4 pass and are raised by one, 5 is refused. isReview is set before the count is read, so a
// refusal also ends the asking for this object.
bool CAd::AskForReviewNowOK() {
  if (isReview) return false;
  isReview = true;
  int n = engine::PlayerPrefs::GetInt("OrvaneAskForReviewNowNum", 0);
  if (n > 4) return false;
  engine::PlayerPrefs::SetInt("OrvaneAskForReviewNowNum", n + 1);
  return true;
}

void CAd::AskForReviewNow() { navigateToMarket(); }
void CAd::navigateToMarket() { OrvanePluginClass().CallStatic("navigateToMarket"); }
void CAd::vibrateShort() { engine::Haptics::Play(engine::HapticKind::Light); }
void CAd::vibrateLong() { OrvanePluginClass().CallStatic("vibrateLong"); }
void CAd::shareApp() { OrvanePluginClass().CallStatic("shareApp"); }

}  // namespace Orvane::Ad
