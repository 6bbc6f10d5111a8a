// Per-frame costs of the services: a counted event (milestone check and stored write), the
// interstitial pacing decision, and one plug-in message decoded and routed.
#include <benchmark/benchmark.h>

#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServicesConfig.h"
#include "services/CAd.h"
#include "services/CData.h"
#include "services/CountedEvents.h"
#include "services/OrvaneNativeSdkCallbacks.h"
#include "services/RandomX.h"

namespace {

void Fresh() {
  engine::World::Get().Reset();
  engine::PlayerPrefs::UseMemory();
  engine::services::EventLog::Open("");
  Orvane::Ad::CAd::Reset();
  Orvane::Analytics::CashOutCheck::EvenAnalyticBase::ResetAll();
  Orvane::Analytics::CData::isOK = true;
}

// One counted event of a single counter; the total moves through every bracket over time.
void BM_CountedEvent(benchmark::State& state) {
  Fresh();
  auto& prop = Orvane::Analytics::CashOutCheck::PropAEvenAnalytic::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(prop.addTime(1));
}
BENCHMARK(BM_CountedEvent);

// One rewarded video's three counters, counted once as a family.
void BM_CountedFamily(benchmark::State& state) {
  Fresh();
  for (auto _ : state) benchmark::DoNotOptimize(Orvane::Analytics::CashOutCheck::RewardAdFamily().addTime(1));
}
BENCHMARK(BM_CountedFamily);

// A paced-out interstitial request: events, interval test, draw, counter.
void BM_PacingDecision(benchmark::State& state) {
  Fresh();
  auto& cad = Orvane::Ad::CAd::instance();
  cad.ad = std::make_unique<Orvane::Ad::CAdMAX>();
  cad.ad->AD_Between = 1 << 30;
  int closes = 0;
  for (auto _ : state) cad.ad->ShowAdAnyway("Victory", "Victory", [&] { ++closes; });
  benchmark::DoNotOptimize(closes);
}
BENCHMARK(BM_PacingDecision);

// The interval test and the draw alone, without the events they log.
void BM_PacingGateOnly(benchmark::State& state) {
  Fresh();
  Orvane::Ad::CAdMAX ad;
  for (auto _ : state) {
    bool open = ad.checkAdTimeOut() && Orvane::RandomX::NextDouble() <= ad.AD_Random && ad.showAdAnywayNum >= ad.AD_Level;
    benchmark::DoNotOptimize(open);
  }
}
BENCHMARK(BM_PacingGateOnly);

// A plug-in message decoded and routed to the backup provider's handler.
void BM_PluginMessageRoute(benchmark::State& state) {
  Fresh();
  auto& cad = Orvane::Ad::CAd::instance();
  cad.adBack = std::make_unique<Orvane::Ad::CBackUpAd>();
  const std::string msg = "name=InterstitialAdLoadSuccess\nadUnit=native-interstitial\nnetwork=test";
  for (auto _ : state)
    benchmark::DoNotOptimize(Orvane::ad::SDK::OrvaneNativeSdkCallbacks::Route(msg));
}
BENCHMARK(BM_PluginMessageRoute);

}  // namespace
