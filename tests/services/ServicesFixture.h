#pragma once
// A clean world with the desktop service stand-ins at short delays, a fixed clock, the event
// log and preferences in memory, and the ad facade not yet started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/CloudServices.h"
#include "platform/services/EventLog.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/LocalMediationSdk.h"
#include "platform/services/LocalNativePlugin.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"
#include "services/CData.h"
#include "services/EvenAnalyticBase.h"
#include "services/GamePlayer.h"
#include "services/OrvaneNativeSdk.h"
#include "services/OrvaneSDK.h"
#include "services/RandomX.h"
#include "services/ServicesDump.h"
#include "services/ServicesUi.h"
#include "platform/services/BillingKit.h"
#include "scenes/TipsViewBuild.h"

namespace servicestest {

constexpr float kDt = 1.f / 60.f;
// 2026-03-10 12:00:00 UTC: a fixed instant, far from any midnight in the usual zones.
constexpr int64_t kNow = 1773144000;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::PlayerPrefs::UseMemory();
    engine::services::EventLog::Open("");
    engine::Clock::SetFixedUtc(kNow);
    engine::services::ServicesConfig::Set(Settings());
    engine::services::NextOutcome::Reset();
    engine::services::SetAdPresenter(nullptr);
    engine::services::MediationSdk::Install(std::make_unique<engine::services::LocalMediationSdk>());
    native = engine::services::LocalNativePlugin::InstallDefault();
    engine::services::Cloud::ResetLocal();
    engine::services::RemoteConfig::ResetLocal();
    Orvane::Ad::CAd::Reset();
    Orvane::Ad::GamePlayer::Reset();
    Orvane::Analytics::CashOutCheck::EvenAnalyticBase::ResetAll();
    Orvane::Analytics::CData::isOK = true;
    Orvane::OrvaneSDK::ResetForTests();
    Orvane::RandomX::Fix(0.5);
    // The toasts and loading indicator the services drive, as both scenes carry them.
    scenes::BuildTipsView();
    engine::services::BillingKit::ResetLocal();
    Orvane::ServicesDump::Clear();
    engine::Inspect::ClearToasts();
  }
  void TearDown() override {
    Orvane::Ad::CAd::Reset();
    Orvane::RandomX::Unfix();
    engine::World::Get().Reset();
    engine::Clock::UseRealTime();
  }

  // Short delays so a test runs in a few simulated seconds; a test merges its own changes.
  virtual nlohmann::json Settings() {
    return {{"mediation", {{"initDelay", 0.1}, {"loadDelay", 0.1}, {"adSeconds", 1}}},
            {"native", {{"loadDelay", 0.2}, {"adSeconds", 1}}},
            {"cloud", {{"checkDelay", 0.05}}}};
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
  }
  void Run(float seconds) { Step(int(seconds / kDt + 0.5f)); }

  // Starts the facade and the plug-in receiver, and lets both providers load.
  Orvane::Ad::CAd& StartAds() {
    auto& cad = Orvane::Ad::CAd::instance();
    cad.Init();
    Orvane::ad::SDK::OrvaneNativeSdk().init();
    Run(0.5f);
    return cad;
  }

  static std::vector<std::string> Events(const std::string& service = "analytics") {
    std::vector<std::string> out;
    for (auto& e : engine::services::EventLog::Last(100000))
      if (e.service == service) out.push_back(e.name);
    return out;
  }
  static int CountOf(const std::vector<std::string>& v, const std::string& name) {
    return int(std::count(v.begin(), v.end(), name));
  }
  static bool Has(const std::vector<std::string>& v, const std::string& name) { return CountOf(v, name) > 0; }

  std::shared_ptr<engine::services::LocalNativePlugin> native;
};

// Counts the callbacks of rewarded requests.
struct RewardTally {
  int success = 0, skip = 0, noAd = 0;
  int total() const { return success + skip + noAd; }
  void Ask(Orvane::Ad::CAdBase& ad, const std::string& scenes = "GameScene", const std::string& pos = "Test") {
    ad.ShowRewardAd(scenes, pos, [this] { ++success; }, [this] { ++skip; }, [this] { ++noAd; });
  }
};

}  // namespace servicestest
