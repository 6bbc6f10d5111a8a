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
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Input::Reset();
  // The shipped level 41: no tutorial in front of the board.
  if (!BootBenchLevel("", 41)) {
    state.SkipWithError("the game scene did not boot");
    return;
  }
  for (int i = 0; i < 600 && !GameControl::instance()->GameStart; ++i) app::StepFrame(kDt);
  // Past the opening tweens and any settling, so only the steady idle frame is timed.
  for (int i = 0; i < 600; ++i) app::StepFrame(kDt);
  if (!GameControl::instance()->GameStart) {
    state.SkipWithError("the board never took input");
    return;
  }
  for (auto _ : state) app::StepFrame(kDt);
  state.counters["objects"] = double(engine::World::Get().objectCount());
  engine::World::Get().Reset();
}
BENCHMARK(BM_GameFrameIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
