// The main scene as the player opens it: from a fresh world to the first drawn frame (cold
// start), the level map scrolled from level 1 to the last shipped level, and the pop-ups the
// player opens from home, whole frames through the software renderer at 1080x1920.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchAssets.h"
#include "board/EffectPool.h"
#include "flow/CountDown.h"
#include "flow/Levelgroup.h"
#include "app/common/App.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/World.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/ui/Button.h"

namespace {
constexpr float kDt = 1.f / 60.f;

bool BootHome(int level, const std::vector<std::pair<std::string, std::string>>& prefs = {}) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Input::Reset();
  return BootBenchLevel("", level, 0, prefs);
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

namespace {

// The pop-ups of home, each opened with the button the player taps. The language list opens
// from the settings' chooser, with the settings up.
enum class Popup { Settings, HeartShop, Chest, Piggy, Language };

const char* ButtonOf(Popup p) {
  switch (p) {
    case Popup::Settings:
    case Popup::Language: return "MainUI/Pages/AllPage/HomePage/Settings";
    case Popup::HeartShop: return "MainUI/Heart";
    case Popup::Chest: return "MainUI/Pages/AllPage/HomePage/Chest";
    case Popup::Piggy: return "MainUI/Pages/AllPage/HomePage/Piggy";
  }
  return "";
}

engine::GameObject* Find(const std::string& path) {
  auto found = engine::Inspect::FindAll(path);
  return found.empty() ? nullptr : found.front();
}

bool Tap(const std::string& path) {
  engine::GameObject* g = Find(path);
  auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
  if (!b) return false;
  b->Click();
  return true;
}

class HomeSession {
 public:
  explicit HomeSession(Popup p) : which_(p) {}
  // An ad left open would answer the next session's request with "no ad".
  ~HomeSession() {
    if (Shown()) Close();
    app::StepFrame(kDt);
    engine::World::Get().Reset();
  }
  HomeSession(const HomeSession&) = delete;
  HomeSession& operator=(const HomeSession&) = delete;

  // A fresh renderer on home, every frame drawn, settled (the map's settling scroll over).
  bool Start() {
    // Hearts to buy and stars enough for the chest: otherwise neither pop-up opens.
    if (!OpenBenchVideo(video_) || !BootHome(10, {{"HeartCount", "3"}, {"StarCount", "60"}})) return false;
    for (int i = 0; i < 600 && !(engine::Inspect::settled() && engine::Inspect::settled()()); ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
    return !Shown();
  }

  // Home makes its pop-ups ready one a frame; their sum.
  double Frame() {
    const double t = BenchFrame(video_, list_);
    if (const auto& p = video_.lastPreparation(); p.ms != lastPrep_.ms || p.labels != lastPrep_.labels) {
      lastPrep_ = p;
      prepared_.ms += p.ms;
      prepared_.labels += p.labels;
      prepared_.pieces += p.pieces;
      prepared_.scaledBytes += p.scaledBytes;
      prepared_.labelBytes += p.labelBytes;
    }
    return t;
  }
  const engine::SdlVideo::Preparation& prepared() const { return prepared_; }

  // Taps the pop-up open; the frame it comes up in first (the piggy's ad some frames after
  // the tap), then `after` more. Empty if it never came up.
  std::vector<double> Open(int after) {
    std::vector<double> times;
    if (which_ == Popup::Language) {
      if (!settingsUp()) {
        if (!Tap(ButtonOf(which_))) return times;
        for (int i = 0; i < 40; ++i) Frame();
      }
      dropdown_ = engine::GameObject::FindObjectOfType<engine::Dropdown>();
      if (!dropdown_) return times;
      dropdown_->Show();
    } else {
      // The test ad pays the piggy, which then rests for hours, stored: ready again here.
      if (which_ == Popup::Piggy)
        if (auto* piggy = engine::GameObject::FindObjectOfType<CountDown>())
          engine::PlayerPrefs::DeleteKey(piggy->RestingKey());
      if (!Tap(ButtonOf(which_))) return times;
    }
    for (int i = 0; i < 120 && times.empty(); ++i)
      if (const double t = Frame(); Shown()) times.push_back(t);
    if (times.empty()) return times;
    for (int i = 0; i < after; ++i) times.push_back(Frame());
    return Shown() ? times : std::vector<double>{};
  }

  // Takes the pop-up away as its close would at its end (the language list alone, the
  // settings staying up under it); the frame it goes in is not drawn here.
  void Close() {
    switch (which_) {
      case Popup::Language:
        if (dropdown_) dropdown_->Hide();
        break;
      case Popup::Piggy:
        Tap("TestAdCanvas/TestAdView/RewardFail") || Tap("TestAdCanvas/TestAd/CloseButton");
        break;
      default:
        if (engine::GameObject* g = Find(PanelPath())) g->SetActive(false);
    }
  }

  bool Shown() const {
    if (which_ == Popup::Language) return dropdown_ && dropdown_->isShown();
    if (which_ == Popup::Piggy) return Up("TestAdCanvas/TestAdView") || Up("TestAdCanvas/TestAd");
    return Up(PanelPath());
  }

  engine::SdlVideo& video() { return video_; }

 private:
  static bool Up(const std::string& path) {
    engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  bool settingsUp() const { return Up("MainUI/Setting_Panel"); }
  std::string PanelPath() const {
    switch (which_) {
      case Popup::Settings: return "MainUI/Setting_Panel";
      case Popup::HeartShop: return "MainUI/MS_BtnMgr/HeartShop";
      case Popup::Chest: return "MainUI/ChestPanel/View";
      default: return "";
    }
  }

  Popup which_;
  engine::SdlVideo video_;
  engine::DrawList list_;
  engine::Dropdown* dropdown_ = nullptr;
  engine::SdlVideo::Preparation lastPrep_, prepared_;
};

// The pop-ups grow from half size in 0.3 s: 24 frames hold the whole show.
constexpr int kShowFrames = 24;

// Warm: the pop-up was up before in this session. Each iteration closes it, lets home draw
// a second, and times the opening frame ("open_") and the show from it ("show_").
void HomePopupShow(benchmark::State& state, Popup which) {
  HomeSession s(which);
  if (!s.Start() || s.Open(kShowFrames).empty()) {
    state.SkipWithError("the pop-up never opened");
    return;
  }
  std::vector<double> opens, shows;
  for (auto _ : state) {
    state.PauseTiming();
    s.Close();
    for (int i = 0; i < 60; ++i) s.Frame();
    state.ResumeTiming();
    std::vector<double> t = s.Open(kShowFrames);
    if (t.empty()) {
      state.SkipWithError("the pop-up did not open again");
      break;
    }
    opens.push_back(t.front());
    shows.insert(shows.end(), t.begin(), t.end());
  }
  ReportFrames(state, opens, "open_");
  ReportFrames(state, shows, "show_");
}

// Frames with the pop-up up, its show long over (3 s after it opened): what home costs a
// frame while the player reads the pop-up.
void HomePopupUp(benchmark::State& state, Popup which) {
  HomeSession s(which);
  if (!s.Start() || s.Open(180).empty()) {
    state.SkipWithError("the pop-up never opened");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) frames.push_back(s.Frame());
  ReportFrames(state, frames);
}

// The frame the pop-up goes away in, its show over, and the second of home after it ("after_",
// where the map's glow goes on).
void HomePopupClose(benchmark::State& state, Popup which) {
  HomeSession s(which);
  if (!s.Start() || s.Open(0).empty()) {
    state.SkipWithError("the pop-up never opened");
    return;
  }
  std::vector<double> closing, after;
  for (auto _ : state) {
    state.PauseTiming();
    if (!s.Shown() && s.Open(0).empty()) {
      state.SkipWithError("the pop-up did not open again");
      break;
    }
    for (int i = 0; i < 60; ++i) s.Frame();
    state.ResumeTiming();
    s.Close();
    closing.push_back(s.Frame());
    for (int i = 0; i < 60; ++i) after.push_back(s.Frame());
  }
  ReportFrames(state, closing, "close_");
  ReportFrames(state, after, "after_");
}

// The first opening of a session: each iteration a fresh renderer and home; the opening frame
// ("open_") and the show ("show_"). What the scene made ready after its first frames is "prep_".
void FirstHomePopup(benchmark::State& state, Popup which) {
  std::vector<double> opens, shows;
  engine::SdlVideo::Preparation prepared;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<HomeSession>(which);
    const bool started = s->Start();
    state.ResumeTiming();
    if (!started) {
      state.SkipWithError("home did not start");
      break;
    }
    std::vector<double> t = s->Open(kShowFrames);
    if (t.empty()) {
      state.SkipWithError("the pop-up never opened");
      break;
    }
    opens.push_back(t.front());
    shows.insert(shows.end(), t.begin(), t.end());
    prepared = s->prepared();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  ReportFrames(state, opens, "open_");
  ReportFrames(state, shows, "show_");
  state.counters["prep_ms"] = prepared.ms;
  state.counters["prep_pieces_kB"] = double(prepared.scaledBytes) / 1024.0;
  state.counters["prep_labels"] = prepared.labels;
}

void BM_HomeSettingsShow(benchmark::State& s) { HomePopupShow(s, Popup::Settings); }
void BM_HomeHeartShopShow(benchmark::State& s) { HomePopupShow(s, Popup::HeartShop); }
void BM_HomeChestShow(benchmark::State& s) { HomePopupShow(s, Popup::Chest); }
// The piggy's pop-up is the test ad provider's screen. Only its warm show: a second session
// in the same process gets no ad from the provider, which lives across sessions.
void BM_HomePiggyAdShow(benchmark::State& s) { HomePopupShow(s, Popup::Piggy); }
void BM_HomeLanguageListShow(benchmark::State& s) { HomePopupShow(s, Popup::Language); }
void BM_HomeSettingsUp(benchmark::State& s) { HomePopupUp(s, Popup::Settings); }
void BM_HomeHeartShopUp(benchmark::State& s) { HomePopupUp(s, Popup::HeartShop); }
void BM_HomeChestUp(benchmark::State& s) { HomePopupUp(s, Popup::Chest); }
void BM_HomeSettingsClose(benchmark::State& s) { HomePopupClose(s, Popup::Settings); }
void BM_HomeHeartShopClose(benchmark::State& s) { HomePopupClose(s, Popup::HeartShop); }
void BM_HomeChestClose(benchmark::State& s) { HomePopupClose(s, Popup::Chest); }
void BM_HomeLanguageListClose(benchmark::State& s) { HomePopupClose(s, Popup::Language); }
void BM_FirstHomeSettings(benchmark::State& s) { FirstHomePopup(s, Popup::Settings); }
void BM_FirstHomeHeartShop(benchmark::State& s) { FirstHomePopup(s, Popup::HeartShop); }
void BM_FirstHomeChest(benchmark::State& s) { FirstHomePopup(s, Popup::Chest); }
void BM_FirstHomeLanguageList(benchmark::State& s) { FirstHomePopup(s, Popup::Language); }

}  // namespace

BENCHMARK(BM_HomeSettingsShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeHeartShopShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeChestShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomePiggyAdShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeLanguageListShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeSettingsUp)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK(BM_HomeHeartShopUp)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK(BM_HomeChestUp)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK(BM_HomeSettingsClose)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeHeartShopClose)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeChestClose)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HomeLanguageListClose)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstHomeSettings)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstHomeHeartShop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstHomeChest)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstHomeLanguageList)->Unit(benchmark::kMillisecond)->Iterations(5);
