// The game scene under play: one headless frame while a chain of six resolves on a 7x9 board,
// and the wall time from releasing a five-chain to the settled board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "app/common/App.h"
#include "board/CreateCube.h"
#include "board/GameControl.h"
#include "flow/PropsButton.h"
#include "board/Root.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 40;

// A 7x9 board whose bottom row starts with `reds` red balls; no other red anywhere.
Root BenchLevel(int reds) {
  Root r;
  r.name = "bench";
  r.step = 10000;
  r.w = 7;
  r.h = 9;
  const char* others[] = {"e_green", "e_blue", "e_yellow"};
  for (int row = r.h - 1; row >= 0; --row)
    for (int col = 0; col < r.w; ++col) {
      std::string colour = others[(col + 2 * row) % 3];
      if (row == 0 && col < reds) colour = "e_red";
      r.gridDataList.push_back({"e_colour", colour, "e_common"});
    }
  r.levelTargetList = {{"e_red", 100000}};
  return r;
}

// A fresh game scene past its opening show, with the first `n` bottom-row balls linked and the
// pointer still down. The first call boots the game; later ones load the game scene anew, as a
// retry does. False when the scene did not get there.
bool LinkBottomRow(const std::string& assets, int n, bool boot) {
  engine::Input::Reset();
  if (boot) {
    if (!BootBenchLevel(assets, kLevel)) return false;
  } else {
    engine::World::Get().LoadSceneNow(1);
  }
  for (int i = 0; i < 600 && !GameControl::instance()->GameStart; ++i) app::StepFrame(kDt);
  auto cell = [](int c) { return engine::Inspect::cellScreen()(c, 0); };
  if (!cell(0)) return false;
  engine::Input::FeedPointerDown(*cell(0));
  app::StepFrame(kDt);
  for (int c = 1; c < n; ++c) {
    engine::Input::FeedPointerMove(*cell(c));
    app::StepFrame(kDt);
    app::StepFrame(kDt);
  }
  return GameControl::instance()->_Cubelist.size() == size_t(n);
}

void Release() {
  engine::Input::FeedPointerUp(engine::Input::mousePosition());
  app::StepFrame(kDt);
}

}  // namespace

// Frames from the release until the resolution hands over to the fall step, each timed alone.
static void BM_GameFrameResolving(benchmark::State& state) {
  BenchAssets assets(kLevel, WriteRoot(BenchLevel(6)));
  std::vector<double> frames;
  bool resolving = false, booted = false;
  for (auto _ : state) {
    if (!resolving) {
      state.PauseTiming();
      if (!LinkBottomRow(assets.dir(), 6, !booted)) {
        state.SkipWithError("could not link a chain of six");
        break;
      }
      booted = true;
      Release();
      resolving = true;
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    app::StepFrame(kDt);
    auto t1 = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    resolving = !GameControl::instance()->_Cubelist.empty();
  }
  if (!frames.empty()) {
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p95_us"] = frames[frames.size() * 95 / 100];
  }
  state.counters["objects"] = double(engine::World::Get().objectCount());
}
BENCHMARK(BM_GameFrameResolving)->Unit(benchmark::kMicrosecond);

// Release of a five-chain to the board taking input again, stepped at 1/60 s as fast as the
// machine goes.
static void BM_MoveToSettled(benchmark::State& state) {
  BenchAssets assets(kLevel, WriteRoot(BenchLevel(5)));
  int frames = 0;
  bool booted = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (!LinkBottomRow(assets.dir(), 5, !booted)) {
      state.SkipWithError("could not link a chain of five");
      break;
    }
    booted = true;
    state.ResumeTiming();
    Release();
    frames = 1;
    GameControl* gc = GameControl::instance();
    while (!gc->IsClick && frames < 3600) {
      app::StepFrame(kDt);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_MoveToSettled)->Unit(benchmark::kMillisecond);

// A bomb in the middle of a 7x9 board, from the touch to the settled board: every frame of
// its 2.2 s show, the clear, the fall and the refill, each timed alone.
static void BM_BombToSettledFrames(benchmark::State& state) {
  BenchAssets assets(kLevel, WriteRoot(BenchLevel(0)));
  std::vector<double> frames;
  bool booted = false;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Input::Reset();
    if (!booted) {
      if (!BootBenchLevel(assets.dir(), kLevel)) {
        state.SkipWithError("could not boot");
        break;
      }
      // Read when the booster buttons first run; every run spends one.
      engine::PlayerPrefs::SetInt("AroundKey", 1000000);
      booted = true;
    } else {
      engine::World::Get().LoadSceneNow(1);
    }
    GameControl* gc = GameControl::instance();
    for (int i = 0; i < 600 && !(gc->GameStart && gc->IsClick); ++i) app::StepFrame(kDt);
    auto middle = engine::Inspect::cellScreen()(3, 4);
    if (!middle) {
      state.SkipWithError("no ball in the middle");
      break;
    }
    PropsButton::instance()->AroundDestory_func();
    engine::Input::FeedPointerDown(*middle);
    state.ResumeTiming();
    // The touch is taken in the first frame, which switches input off until the board settles.
    for (int n = 0; n < 3600; ++n) {
      auto t0 = std::chrono::steady_clock::now();
      app::StepFrame(kDt);
      auto t1 = std::chrono::steady_clock::now();
      frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      if (n == 1) engine::Input::FeedPointerUp(*middle);
      if (n > 1 && gc->IsClick) break;
    }
  }
  if (!frames.empty()) {
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = double(frames.size()) / double(state.iterations());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p95_us"] = frames[frames.size() * 95 / 100];
    state.counters["max_us"] = frames.back();
  }
}
BENCHMARK(BM_BombToSettledFrames)->Unit(benchmark::kMillisecond);
