// What a level's opening show costs a frame: the banner slides across, the target panel grows
// in the middle of the screen and flies to its place, while the board waits for it. Whole
// frames (the engine's step, the draw list and the software renderer at 1080x1920) from the
// scene's first frame until the board takes input, on a fresh renderer each iteration.
//
// The first two frames draw the whole new scene and keep its layer; they are reported apart
// ("load_"), the show's frames after them as "show_". "kept_share" is the share of the show's
// draw commands taken from the kept layer instead of drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "app/common/App.h"
#include "board/GameControl.h"
#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"

namespace {

void Report(benchmark::State& state, std::vector<double> frames, const std::string& prefix) {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters[prefix + "median_us"] = frames[frames.size() / 2];
  state.counters[prefix + "p95_us"] = frames[frames.size() * 95 / 100];
  state.counters[prefix + "max_us"] = frames.back();
}

void BM_LevelOpeningShowFrames(benchmark::State& state) {
  constexpr float kDt = 1.f / 60.f;
  constexpr int kLoadFrames = 2;
  // The shipped level 41: no tutorial or introduction in front of the show.
  constexpr int kLevel = 41;
  std::vector<double> load, show;
  double kept = 0, drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::SdlVideo video;
    if (!OpenBenchVideo(video)) {
      state.SkipWithError("no offscreen video");
      break;
    }
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::Input::Reset();
    if (!BootBenchLevel("", kLevel)) {
      state.SkipWithError("the game scene did not boot");
      break;
    }
    engine::DrawList list;
    state.ResumeTiming();
    for (int f = 0; f < 600 && !GameControl::instance()->GameStart; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      app::StepFrame(kDt);
      list.Clear();
      engine::BuildDrawList(list);
      video.Render(list);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (f < kLoadFrames) {
        load.push_back(us);
        continue;
      }
      show.push_back(us);
      kept += double(video.lastCachedCommands());
      drawn += double(list.commands.size());
    }
    if (!GameControl::instance()->GameStart) {
      state.SkipWithError("the board never took input");
      break;
    }
  }
  Report(state, load, "load_");
  Report(state, show, "show_");
  state.counters["show_frames"] = double(show.size()) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["kept_share"] = drawn > 0 ? kept / drawn : 0;
  engine::World::Get().Reset();
}

}  // namespace

BENCHMARK(BM_LevelOpeningShowFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
