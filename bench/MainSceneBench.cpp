// The main scene as the player opens it: from a fresh world to the first drawn frame (cold
// start), and the level map scrolled from level 1 to the last shipped level.
#include <benchmark/benchmark.h>

#include "BenchAssets.h"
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
