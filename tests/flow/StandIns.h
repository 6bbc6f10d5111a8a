#pragma once
// The services' stand-ins made fresh for a test at short delays (an SDK ready in 0.1 s, ads of
// one second), with a fixed draw for the ad pacing. Returns the native plug-in it installed.
#include <memory>

#include "platform/Inspect.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/CloudServices.h"
#include "platform/services/LocalMediationSdk.h"
#include "platform/services/LocalNativePlugin.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"
#include "services/EvenAnalyticBase.h"
#include "services/GamePlayer.h"
#include "services/OrvaneSDK.h"
#include "services/RandomX.h"
#include "services/ServicesDump.h"

namespace standins {

inline std::shared_ptr<engine::services::LocalNativePlugin> ResetFast() {
  engine::services::ServicesConfig::Set(
      {{"mediation", {{"initDelay", 0.1}, {"loadDelay", 0.1}, {"adSeconds", 1}}},
       {"native", {{"loadDelay", 0.2}, {"adSeconds", 1}}},
       {"cloud", {{"checkDelay", 0.05}}}});
  engine::services::NextOutcome::Reset();
  // Every stand-in fresh: an SDK left mid-show by the test before would answer nothing.
  engine::services::SetAdPresenter(nullptr);
  engine::services::MediationSdk::Install(std::make_unique<engine::services::LocalMediationSdk>());
  engine::services::Cloud::ResetLocal();
  engine::services::RemoteConfig::ResetLocal();
  Orvane::Ad::GamePlayer::Reset();
  Orvane::Analytics::CashOutCheck::EvenAnalyticBase::ResetAll();
  Orvane::Ad::CAd::Reset();
  Orvane::OrvaneSDK::ResetForTests();
  Orvane::RandomX::Fix(0.5);
  Orvane::ServicesDump::Clear();
  engine::Inspect::ClearToasts();
  return engine::services::LocalNativePlugin::InstallDefault();
}

// Puts back what ResetFast fixed.
inline void Release() {
  Orvane::Ad::CAd::Reset();
  Orvane::RandomX::Unfix();
}

}  // namespace standins
