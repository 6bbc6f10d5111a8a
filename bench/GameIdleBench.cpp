// The game scene doing nothing: a level past its opening show, no finger on the screen. Every
// frame still walks the scene (tweens, routines, the board controller); this is what a phone
// pays sixty times a second while the player thinks.
#include <benchmark/benchmark.h>

#include "app/common/App.h"
#include "BenchAssets.h"
#include "board/GameControl.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/World.h"

static void BM_GameFrameIdle(benchmark::State& state) {
  constexpr float kDt = 1.f / 60.f;
  // The shipped level 41: no tutorial in front of the board.
  if (const char* error = BootBenchBoard(41)) {
    state.SkipWithError(error);
    return;
  }
  // Past the opening tweens and any settling, so only the steady idle frame is timed.
  for (int i = 0; i < 600; ++i) app::StepFrame(kDt);
  for (auto _ : state) app::StepFrame(kDt);
  state.counters["objects"] = double(engine::World::Get().objectCount());
  engine::World::Get().Reset();
}
BENCHMARK(BM_GameFrameIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
