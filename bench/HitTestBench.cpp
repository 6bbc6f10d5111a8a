// The UI hit test a drag pays on every frame while the finger is down: the board controller
// asks every raycaster of the game scene whether the pointer is over the UI.
#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "platform/World.h"
#include "toolutil/CheckClickUIObj.h"

static void BM_GameHitTest(benchmark::State& state) {
  // The shipped level 41: no tutorial in front of the board.
  if (const char* error = BootBenchBoard(41)) {
    state.SkipWithError(error);
    return;
  }
  // The middle of the screen is on the board, under no UI: the walk visits every node.
  const engine::Vector2 point{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  bool over = false;
  for (auto _ : state) {
    over = CheckClickUIObj::CheckGuiRaycastObjects(point);
    benchmark::DoNotOptimize(over);
  }
  state.counters["over_ui"] = over;
  engine::World::Get().Reset();
}
BENCHMARK(BM_GameHitTest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
