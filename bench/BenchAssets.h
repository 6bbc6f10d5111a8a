#pragma once
// The game's assets with one level file of the bench's own in place of the shipped levels,
// in a unique temporary folder that goes away with the object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/App.h"
#include "board/GameControl.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Input.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"

class BenchAssets {
 public:
  BenchAssets(int level, const std::string& levelText) {
    namespace fs = std::filesystem;
    real_ = engine::Resources::Root();
    char tmpl[] = "/tmp/orblink-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    for (const auto& e : fs::directory_iterator(real_))
      if (e.path().filename() != "TextAsset") fs::create_directory_symlink(e.path(), dir_ / e.path().filename());
    fs::create_directory(dir_ / "TextAsset");
    std::ofstream(dir_ / "TextAsset" / ("level" + std::to_string(level) + ".json")) << levelText;
  }
  ~BenchAssets() {
    engine::World::Get().Reset();
    engine::Resources::SetRoot(real_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchAssets(const BenchAssets&) = delete;
  BenchAssets& operator=(const BenchAssets&) = delete;
  std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
  std::string real_;
};

// A fresh world on the game scene of `level` (or on another scene with that stored level),
// headless at 1080x1920 with a fixed seed. An empty `assets` plays the shipped ones; `prefs`
// are stored as well. With a `dataDir` the store and the event log are files there, as in the
// game, so every committed write pays for its sync; without, both are in memory.
inline bool BootBenchLevel(const std::string& assets, int level, int scene = 1,
                           const std::vector<std::pair<std::string, std::string>>& prefs = {},
                           const std::string& dataDir = "") {
  engine::World::Get().Reset();
  engine::Screen::SetSize(1080, 1920);
  app::AppOptions o;
  o.headless = true;
  o.scene = scene;
  o.seed = 7;
  o.assets = assets;
  o.prefs = {{"Level", std::to_string(level)}};
  o.prefs.insert(o.prefs.end(), prefs.begin(), prefs.end());
  o.dataDir = dataDir;
  return app::Boot(o);
}

// A shipped level booted headless and stepped on until its board takes input, past the
// opening show. Null when it got there, otherwise what went wrong.
inline const char* BootBenchBoard(int level) {
  constexpr float kDt = 1.f / 60.f;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Input::Reset();
  if (!BootBenchLevel("", level)) return "the game scene did not boot";
  for (int i = 0; i < 600 && !GameControl::instance()->GameStart; ++i) app::StepFrame(kDt);
  return GameControl::instance()->GameStart ? nullptr : "the board never took input";
}

// The software renderer the frame benches draw with: offscreen, at the phone size the game is
// laid out for.
inline bool OpenBenchVideo(engine::SdlVideo& video) {
  engine::VideoOptions vo;
  vo.offscreen = true;
  vo.width = 1080;
  vo.height = 1920;
  return video.Open(vo);
}

// One whole frame as the player waits for it: the engine's step, the draw list and the
// renderer. In microseconds.
inline double BenchFrame(engine::SdlVideo& video, engine::DrawList& list, float dt = 1.f / 60.f) {
  const auto t0 = std::chrono::steady_clock::now();
  app::StepFrame(dt);
  list.Clear();
  engine::BuildDrawList(list);
  video.Render(list);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Frame times (microseconds) as the counters "<prefix>median_us", "p95_us" and "max_us".
inline void ReportFrames(benchmark::State& state, std::vector<double> frames, const std::string& prefix = "") {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters[prefix + "median_us"] = frames[frames.size() / 2];
  state.counters[prefix + "p95_us"] = frames[frames.size() * 95 / 100];
  state.counters[prefix + "max_us"] = frames.back();
}
