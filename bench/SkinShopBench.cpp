// What the skin shop costs a frame with its cards on screen: the main scene slid to the Skins
// page (tab 2, the fullest, ten cards; all 25 cards exist, two tabs hidden), idle and while
// the player drags the cards, and the frame in which a tap selects another owned skin. Each
// timed frame is the engine's step and the draw list; the "render" variants add the software
// renderer at 1080x1920, which stands in for a GPU and costs far more than one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchAssets.h"
#include "app/common/App.h"
#include "platform/DrawList.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "skins/SkinManager.h"

namespace {

constexpr float kDt = 1.f / 60.f;

enum class Mode { Idle, Dragging, Selecting };

SkinManager* OpenSkinPage() {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  if (!BootBenchLevel("", 10, 0)) return nullptr;
  // Two owned skins on tab 2 to switch between.
  engine::PlayerPrefs::SetInt("P2_Skin1", 1);
  engine::PlayerPrefs::SetInt("P2_Skin2", 1);
  app::StepFrame(kDt);
  auto tabs = engine::Inspect::FindAll("MainUI/BottomBar/Skins");
  if (tabs.empty()) return nullptr;
  tabs.front()->GetComponent<engine::Button>()->Click();
  auto* shop = engine::GameObject::FindObjectOfType<SkinManager>();
  if (!shop || !shop->skinView) return nullptr;
  shop->ShowSkinView(1);
  for (int i = 0; i < 120; ++i) app::StepFrame(kDt);  // the slide over, caches warm
  return shop;
}

void SkinPageFrame(benchmark::State& state, Mode mode, bool render) {
  engine::SdlVideo video;
  if (render) {
    if (!OpenBenchVideo(video)) {
      state.SkipWithError("offscreen video did not open");
      return;
    }
  }
  SkinManager* shop = OpenSkinPage();
  if (!shop) {
    state.SkipWithError("the skin page did not open");
    return;
  }
  auto* scroll = shop->skinView->AllPages->GetComponent<engine::ScrollRect>();
  engine::DrawList list;
  std::vector<double> frames;
  int n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (mode == Mode::Dragging) {
      // Down the page and back, a little each frame, as a finger does.
      if (n % 60 == 0) scroll->BeginDrag();
      scroll->Drag({0, (n / 60) % 2 ? -12.f : 12.f});
    } else if (mode == Mode::Selecting) {
      shop->OnClickBtn(n % 2 ? "P2_Skin1" : "P2_Skin2");
    }
    app::StepFrame(kDt);
    list.Clear();
    engine::BuildDrawList(list);
    if (render) video.Render(list);
    frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++n;
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_us"] = frames[frames.size() / 2];
  state.counters["p95_us"] = frames[frames.size() * 95 / 100];
  state.counters["max_us"] = frames.back();
  state.counters["draw_cmds"] = double(list.commands.size());
  state.counters["objects"] = double(engine::World::Get().objectCount());
  engine::World::Get().Reset();
}

void BM_SkinPageIdleFrame(benchmark::State& s) { SkinPageFrame(s, Mode::Idle, false); }
void BM_SkinPageDragFrame(benchmark::State& s) { SkinPageFrame(s, Mode::Dragging, false); }
void BM_SkinPageSelectFrame(benchmark::State& s) { SkinPageFrame(s, Mode::Selecting, false); }
void BM_SkinPageIdleFrameRender(benchmark::State& s) { SkinPageFrame(s, Mode::Idle, true); }
void BM_SkinPageDragFrameRender(benchmark::State& s) { SkinPageFrame(s, Mode::Dragging, true); }

}  // namespace

BENCHMARK(BM_SkinPageIdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SkinPageDragFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SkinPageSelectFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SkinPageIdleFrameRender)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_SkinPageDragFrameRender)->Unit(benchmark::kMicrosecond)->Iterations(200);
