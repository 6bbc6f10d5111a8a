// The main scene as the player opens it: from a fresh world to the first drawn frame (cold
// start), and the level map scrolled from level 1 to the last shipped level.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchAssets.h"
#include "board/EffectPool.h"
#include "flow/Levelgroup.h"
#include "app/common/App.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"

namespace {
constexpr float kDt = 1.f / 60.f;

bool BootHome(int level) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Input::Reset();
  return BootBenchLevel("", level, 0);
}
}  // namespace

// Boot (store, scenes, services) and the main scene's first frame: what stands between the
// player's tap on the icon and a home page on screen.
static void BM_MainSceneColdStart(benchmark::State& state) {
  for (auto _ : state) {
    if (!BootHome(10)) {
      state.SkipWithError("the main scene did not boot");
      return;
    }
    app::StepFrame(kDt);
    engine::DrawList frame;  // what the backend would draw: the first frame's commands
    engine::BuildDrawList(frame);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["objects"] = double(engine::World::Get().objectCount());
  engine::World::Get().Reset();
}
BENCHMARK(BM_MainSceneColdStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of the map scrolling up the road from level 1 to the last shipped level, ten
// frames a row, and then back to the start: rows leave for the pool and come out of it as the
// window passes. The counters give the most rows ever live and the node objects ever made.
static void BM_MapScrollFrame(benchmark::State& state) {
  if (!BootHome(1)) {
    state.SkipWithError("the main scene did not boot");
    return;
  }
  for (int i = 0; i < 120; ++i) app::StepFrame(kDt);  // past the opening
  Levelgroup* map = engine::GameObject::FindObjectOfType<Levelgroup>();
  if (!map) {
    state.SkipWithError("no level map");
    return;
  }
  constexpr int kLastLevel = 120, kFramesPerRow = 10;
  const float step = Levelgroup::GridHeight / kFramesPerRow;
  const float end = -Levelgroup::GridHeight * (kLastLevel - 1);
  size_t maxLive = 0;
  float y = 0;
  for (auto _ : state) {
    y -= step;
    if (y < end) y = 0;
    map->SetMapY(y);
    app::StepFrame(kDt);
    engine::DrawList frame;
    engine::BuildDrawList(frame);
    benchmark::DoNotOptimize(frame);
    maxLive = std::max(maxLive, map->LevelDict.size());
  }
  state.counters["maxLiveRows"] = double(maxLive);
  auto* made = EffectPool::instance()->GetAllObject(Levelgroup::NodeKey);
  state.counters["nodesMade"] = made ? double(made->size()) : 0;
  engine::World::Get().Reset();
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
