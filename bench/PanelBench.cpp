// What the level's panels cost a frame: the frame in which the victory panel (or the lose
// panel) opens, against a frame of the same scene with the panel already up. Each frame is a
// whole frame: the engine's step, the draw list and the software renderer at 1080x1920.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "app/common/App.h"
#include "flow/LevelTargetManager.h"
#include "flow/LosePanel.h"
#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 4;

// One small level: the top row's three reds win it when `reds` is 3; with 6 the one move runs
// out first and the level is lost.
std::string PanelLevel(int reds) {
  const char* rows[3][4] = {{"e_red", "e_red", "e_red", "e_blue"},
                            {"e_green", "e_blue", "e_yellow", "e_green"},
                            {"e_blue", "e_yellow", "e_green", "e_yellow"}};
  std::string cells;
  for (auto& row : rows)
    for (const char* c : row)
      cells += std::string(cells.empty() ? "" : ",") + "{\"ballType\":\"e_colour\",\"ballColor\":\"" + c +
               "\",\"gridType\":\"e_common\"}";
  return "{\"name\":\"bench\",\"step\":" + std::to_string(reds == 3 ? 5 : 1) + ",\"w\":4,\"h\":3,\"gridDataList\":[" +
         cells + "],\"levelTargetList\":[{\"targetType\":\"e_red\",\"number\":" + std::to_string(reds) + "}]}";
}

// Boots the level, drags its reds and runs until the panel under the UI root opens.
engine::GameObject* PlayToPanel(const std::string& assets, const char* panel) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Input::Reset();
  if (!BootBenchLevel(assets, kLevel)) return nullptr;
  for (int i = 0; i < 600 && !(engine::Inspect::settled() && engine::Inspect::settled()()); ++i) app::StepFrame(kDt);
  auto cell = [](int c) { return engine::Inspect::cellScreen()(c, 2); };
  if (!cell(0) || !cell(2)) return nullptr;
  engine::Input::FeedPointerDown(*cell(0));
  app::StepFrame(kDt);
  for (int c = 1; c < 3; ++c) {
    engine::Input::FeedPointerMove(*cell(c));
    app::StepFrame(kDt);
    app::StepFrame(kDt);
  }
  engine::Input::FeedPointerUp(engine::Input::mousePosition());
  engine::GameObject* p = LevelTargetManager::instance()->gameObject()->FindChild(panel);
  for (int i = 0; i < 900 && p && !p->activeSelf(); ++i) app::StepFrame(kDt);
  return p && p->activeSelf() ? p : nullptr;
}

double Frame(engine::SdlVideo& video, engine::DrawList& list) {
  auto t0 = std::chrono::steady_clock::now();
  app::StepFrame(kDt);
  list.Clear();
  engine::BuildDrawList(list);
  video.Render(list);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// shownFrames = 0: each timed frame is one with the panel up and its show over; otherwise each
// iteration shows the panel again and times that many frames from the one it opens in (its
// opening steps, the ad request, the first slide step, then the show).
void PanelFrames(benchmark::State& state, int reds, const char* name, int shownFrames, int losePage = -1) {
  BenchAssets assets(kLevel, PanelLevel(reds));
  engine::SdlVideo video;
  if (!OpenBenchVideo(video)) {
    state.SkipWithError("offscreen video did not open");
    return;
  }
  engine::GameObject* panel = PlayToPanel(assets.dir(), name);
  if (!panel) {
    state.SkipWithError("the panel never opened");
    return;
  }
  engine::DrawList list;
  for (int i = 0; i < 300; ++i) Frame(video, list);  // the show over, caches warm
  std::vector<double> frames;
  for (auto _ : state) {
    if (shownFrames > 0) {
      state.PauseTiming();
      panel->SetActive(false);
      Frame(video, list);
      // The lose panel alternates its pages; pin the one measured (0 the offer, 1 the final).
      if (losePage >= 0) panel->GetComponent<LosePanel>()->OpenLose = losePage == 1;
      state.ResumeTiming();
      panel->SetActive(true);
    }
    for (int i = 0; i < std::max(shownFrames, 1); ++i) frames.push_back(Frame(video, list));
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_us"] = frames[frames.size() / 2];
  state.counters["p95_us"] = frames[frames.size() * 95 / 100];
  state.counters["max_us"] = frames.back();
  state.counters["scaled_kB"] = double(video.scaledCopyBytes()) / 1024.0;
}

void BM_VictoryPanelOpenFrame(benchmark::State& s) { PanelFrames(s, 3, "VictoryPanel", 1); }
void BM_VictoryPanelShownFrame(benchmark::State& s) { PanelFrames(s, 3, "VictoryPanel", 0); }
// The halves slide in for 0.8 s and the stars count up: 2 s of frames, each redrawing what moved.
void BM_VictoryPanelShowFrames(benchmark::State& s) { PanelFrames(s, 3, "VictoryPanel", 120); }
void BM_LosePanelOfferOpenFrame(benchmark::State& s) { PanelFrames(s, 6, "LossPanel", 1, 0); }
void BM_LosePanelFinalOpenFrame(benchmark::State& s) { PanelFrames(s, 6, "LossPanel", 1, 1); }
void BM_LosePanelShownFrame(benchmark::State& s) { PanelFrames(s, 6, "LossPanel", 0); }

}  // namespace

BENCHMARK(BM_VictoryPanelOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VictoryPanelShownFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VictoryPanelShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LosePanelOfferOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LosePanelFinalOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LosePanelShownFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
