// What the level's panels cost a frame: the frame in which each panel of the game scene opens
// and the frames of its show, against a frame of the same scene with the panel already up.
// Each frame is a whole frame: the engine's step, the draw list and the software renderer at
// 1080x1920.
//
// Two kinds of opening: "warm", where the panel was shown before in the same session, and the
// first opening of a session ("First..."), with a fresh renderer that has drawn only the level
// so far, so nothing of the panel is kept yet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchAssets.h"
#include "app/common/App.h"
#include "board/GameModel.h"
#include "flow/CurrencyManager.h"
#include "flow/LevelTargetManager.h"
#include "flow/LosePanel.h"
#include "flow/PropsButton.h"
#include "platform/AudioBackend.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlVideo.h"
#include "platform/ui/Button.h"
#include "toolutil/AssistSettings.h"

namespace {

using engine::GameObject;

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 4;
// The tips only come up for a booster the player can arm: the bomb is unlocked from level 8,
// and level 9 has neither a tutorial nor an introduction in front of the board.
constexpr int kTipsLevel = 9;
// The bomb's introduction belongs to its unlock level. The game shows it in the level's first
// frame; the bench plays the level with it seen and opens it again in the middle.
constexpr int kIntroLevel = 8;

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

// The panels, as the game scene holds them under its UI root.
enum class Panel { Victory, LoseOffer, LoseFinal, Settings, Pause, BoosterShop, BoosterIntro, BoosterTips };

const char* PathOf(Panel p) {
  switch (p) {
    case Panel::Victory: return "VictoryPanel";
    case Panel::LoseOffer:
    case Panel::LoseFinal: return "LossPanel";
    case Panel::Settings: return "Setting_Panel";
    case Panel::Pause: return "PausePanel";
    case Panel::BoosterShop: return "PropsButton/Shop";
    case Panel::BoosterIntro: return "PropsButton/PropsIntroPanel";
    case Panel::BoosterTips: return "PropsButton/Tips";
  }
  return "";
}

bool EndsTheLevel(Panel p) { return p == Panel::Victory || p == Panel::LoseOffer || p == Panel::LoseFinal; }
int LevelOf(Panel p) {
  return p == Panel::BoosterTips ? kTipsLevel : p == Panel::BoosterIntro ? kIntroLevel : kLevel;
}

class Session {
 public:
  // With `hint`, the idle hint pulses on the board after 5 s, under whatever panel is up, and
  // every frame redraws the board and all above it; without, what is measured is the panel.
  // With `asPlayed`, as the game runs on the desktop: the store and the event log are files in
  // the session's own folder, and sounds go through the mixer (on the dummy driver where the
  // machine has no sound card), each decoded when first played.
  explicit Session(Panel p, bool hint = false, bool asPlayed = false)
      : which_(p), hint_(hint), asPlayed_(asPlayed), assets_(LevelOf(p), PanelLevel(p == Panel::Victory ? 3 : 6)) {}
  ~Session() {
    if (!audio_) return;
    engine::World::Get().Reset();  // its sources stop their voices on the mixer first
    engine::AudioBackend::Set(nullptr);
  }

  // A fresh renderer on the level, settled, every frame drawn.
  bool Start() {
    if (!OpenBenchVideo(video_)) return false;
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::Input::Reset();
    std::vector<std::pair<std::string, std::string>> prefs;
    if (which_ == Panel::BoosterIntro) prefs.emplace_back("bombLevel", "1");
    if (asPlayed_) {
      audio_ = std::make_unique<engine::SdlAudioBackend>();
      if (audio_->Open()) engine::AudioBackend::Set(audio_.get());
      else audio_.reset();
    }
    if (!BootBenchLevel(assets_.dir(), LevelOf(which_), 1, prefs, asPlayed_ ? assets_.dir() + "/data" : ""))
      return false;
    assist::SetHintOn(hint_);
    for (int i = 0; i < 600 && !(engine::Inspect::settled() && engine::Inspect::settled()()); ++i) Frame();
    for (int i = 0; i < 30; ++i) Frame();
    GameObject* ui = LevelTargetManager::instance() ? LevelTargetManager::instance()->gameObject() : nullptr;
    panel_ = ui ? ui->FindChild(PathOf(which_)) : nullptr;
    return panel_ != nullptr;
  }

  // Shows the panel the way the game does the first time; the level-end panels open some
  // frames after the move. The frame the panel opens in and the `after` frames that follow it
  // are timed, in that order; empty when it never opened.
  std::vector<double> OpenFirst(int after) {
    std::vector<double> times;
    if (EndsTheLevel(which_)) {
      auto cell = [](int c) { return engine::Inspect::cellScreen()(c, 2); };
      if (!cell(0) || !cell(2)) return times;
      engine::Input::FeedPointerDown(*cell(0));
      Frame();
      for (int c = 1; c < 3; ++c) {
        engine::Input::FeedPointerMove(*cell(c));
        Frame();
        Frame();
      }
      engine::Input::FeedPointerUp(engine::Input::mousePosition());
      for (int i = 0; i < 900 && !panel_->activeSelf(); ++i) {
        double t = Frame();
        if (panel_->activeSelf()) times.push_back(t);
      }
      if (times.empty()) return times;
      if (which_ == Panel::LoseFinal) {
        // The final page comes the second time the moves run out; shown here at once.
        for (int i = 0; i < 120; ++i) Frame();
        Hide();
        Frame();
        Frame();
        times.clear();
        times.push_back(OpeningFrame());
      }
    } else {
      OpenPopup();
      times.push_back(Frame());
    }
    for (int i = 0; i < after; ++i) times.push_back(Frame());
    return panel_->activeSelf() ? times : std::vector<double>{};
  }

  void Hide() { panel_->SetActive(false); }

  // Hides the panel (one frame drawn without it) and shows it again, untimed.
  void Reopen() {
    Hide();
    Frame();
    Show();
  }

  // The panel shown again (it is hidden) and the frame it opens in. The referee shows a
  // level-end panel during a frame's step, so its opening steps (the ad request, the store's
  // safe point, its sound) belong to that frame and are timed with it; a pop-up's button is
  // pressed before the frame, untimed, as the pop-up benches have always measured it.
  double OpeningFrame() {
    if (EndsTheLevel(which_)) return Frame([this] { Show(); });
    Show();
    return Frame();
  }

  // One whole frame; `first` runs at its start, inside the time.
  double Frame(const std::function<void()>& first = nullptr) {
    auto t0 = std::chrono::steady_clock::now();
    if (first) first();
    app::StepFrame(kDt);
    list_.Clear();
    engine::BuildDrawList(list_);
    video_.Render(list_);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }

  engine::SdlVideo& video() { return video_; }
  GameObject* panel() const { return panel_; }

 private:
  void Show() {
    if (EndsTheLevel(which_)) {
      // The lose panel alternates its pages; pin the one measured.
      if (auto* lose = panel_->GetComponent<LosePanel>()) lose->OpenLose = which_ == Panel::LoseFinal;
      panel_->SetActive(true);
    } else {
      OpenPopup();
    }
  }

  void OpenPopup() {
    auto tap = [](const char* path) {
      auto found = engine::Inspect::FindAll(path);
      if (!found.empty())
        if (auto* b = found.front()->GetComponent<engine::Button>()) b->Click();
    };
    PropsButton* pb = PropsButton::instance();
    switch (which_) {
      case Panel::Settings: tap("GameUI/Settings"); break;
      case Panel::Pause: tap("GameUI/Pause"); break;
      case Panel::BoosterShop:
        if (pb) pb->ShowShopPanel(GameModel::Around);
        break;
      case Panel::BoosterIntro:
        // Due again once its flag is gone.
        engine::PlayerPrefs::DeleteKey("bombLevel");
        if (pb) pb->ShowNocieTips();
        break;
      case Panel::BoosterTips:
        if (pb) pb->ShowTips(GameModel::Around);
        break;
      default: break;
    }
  }

  Panel which_;
  bool hint_;
  bool asPlayed_;
  BenchAssets assets_;
  std::unique_ptr<engine::SdlAudioBackend> audio_;
  engine::SdlVideo video_;
  engine::DrawList list_;
  GameObject* panel_ = nullptr;
};

// shownFrames = 0: each timed frame is one with the panel up and its show over; otherwise each
// iteration shows the panel again and times that many frames from the one it opens in (its
// opening steps, the ad request, the first slide step, then the show).
void PanelFrames(benchmark::State& state, Panel which, int shownFrames, bool hint = false) {
  Session s(which, hint);
  if (!s.Start() || s.OpenFirst(0).empty()) {
    state.SkipWithError("the panel never opened");
    return;
  }
  for (int i = 0; i < 300; ++i) s.Frame();  // the show over, caches warm
  std::vector<double> frames;
  for (auto _ : state) {
    if (shownFrames > 0) {
      state.PauseTiming();
      s.Hide();
      s.Frame();
      state.ResumeTiming();
      frames.push_back(s.OpeningFrame());
    }
    for (int i = shownFrames > 0 ? 1 : 0; i < std::max(shownFrames, 1); ++i) frames.push_back(s.Frame());
  }
  ReportFrames(state, frames);
  state.counters["scaled_kB"] = double(s.video().scaledCopyBytes()) / 1024.0;
}

// The frame the panel goes away in (it was up, its show over), and the one after.
void CloseFrames(benchmark::State& state, Panel which) {
  Session s(which);
  if (!s.Start() || s.OpenFirst(0).empty()) {
    state.SkipWithError("the panel never opened");
    return;
  }
  std::vector<double> closing, after;
  for (auto _ : state) {
    state.PauseTiming();
    s.Reopen();
    for (int i = 0; i < 60; ++i) s.Frame();
    state.ResumeTiming();
    s.Hide();
    closing.push_back(s.Frame());
    after.push_back(s.Frame());
  }
  ReportFrames(state, closing, "close_");
  ReportFrames(state, after, "next_");
}

// Continuing from the lose offer as a player does: it opened over the last move's refill and
// shatter, and stood for 2 s; the continue is bought ("buy_", its frame), the card shrinks
// away, and the frame the panel goes away in ("gone_") and one more follow ("frames_": all of
// them). Each iteration a fresh session.
void ContinueFrames(benchmark::State& state) {
  std::vector<double> continuing, all, gone;
  for (auto _ : state) {
    state.PauseTiming();
    Session s(Panel::LoseOffer);
    bool started = s.Start() && !s.OpenFirst(120).empty();
    GameObject* buy = started ? s.panel()->FindChild("continue/ContinueCoins") : nullptr;
    auto* button = buy ? buy->GetComponent<engine::Button>() : nullptr;
    state.ResumeTiming();
    if (!button) {
      state.SkipWithError("the offer never opened");
      break;
    }
    engine::PlayerPrefs::SetDouble("MoneyCount", LosePanel::kContinuePrice);
    CurrencyManager::instance()->Reload();
    double t = s.Frame([button] { button->Click(); });
    continuing.push_back(t);
    all.push_back(t);
    for (int i = 0; i < 120 && s.panel()->activeSelf(); ++i) all.push_back(s.Frame());
    gone.push_back(all.back());
    all.push_back(s.Frame());
  }
  ReportFrames(state, continuing, "buy_");
  ReportFrames(state, all, "frames_");
  ReportFrames(state, gone, "gone_");
}

// The first opening in a session: each iteration a fresh renderer and level; the opening frame
// ("open_") and every frame of the show that follows, the opening included ("show_"). The
// scene has made its hidden panels ready when it loaded, as the game does ("prep_").
void FirstOpening(benchmark::State& state, Panel which, int showFrames, bool asPlayed = false) {
  std::vector<double> opens, shows;
  engine::SdlVideo::Preparation prepared;
  for (auto _ : state) {
    state.PauseTiming();
    Session s(which, false, asPlayed);
    bool started = s.Start();
    state.ResumeTiming();
    if (!started) {
      state.SkipWithError("the level did not start");
      break;
    }
    std::vector<double> t = s.OpenFirst(showFrames);
    if (t.empty()) {
      state.SkipWithError("the panel never opened");
      break;
    }
    opens.push_back(t.front());
    shows.insert(shows.end(), t.begin(), t.end());
    prepared = s.video().lastPreparation();
  }
  ReportFrames(state, opens, "open_");
  ReportFrames(state, shows, "show_");
  // What the scene's load spent making its hidden panels ready (the last session's).
  state.counters["prep_ms"] = prepared.ms;
  state.counters["prep_pieces_kB"] = double(prepared.scaledBytes) / 1024.0;
  state.counters["prep_labels_kB"] = double(prepared.labelBytes) / 1024.0;
  state.counters["prep_labels"] = prepared.labels;
}

void BM_VictoryPanelOpenFrame(benchmark::State& s) { PanelFrames(s, Panel::Victory, 1); }
void BM_VictoryPanelShownFrame(benchmark::State& s) { PanelFrames(s, Panel::Victory, 0); }
// The halves slide in for 0.8 s and the stars count up: 2 s of frames, each redrawing what moved.
void BM_VictoryPanelShowFrames(benchmark::State& s) { PanelFrames(s, Panel::Victory, 120); }
void BM_LosePanelOfferOpenFrame(benchmark::State& s) { PanelFrames(s, Panel::LoseOffer, 1); }
void BM_LosePanelFinalOpenFrame(benchmark::State& s) { PanelFrames(s, Panel::LoseFinal, 1); }
void BM_LosePanelShownFrame(benchmark::State& s) { PanelFrames(s, Panel::LoseOffer, 0); }
void BM_LosePanelShowFrames(benchmark::State& s) { PanelFrames(s, Panel::LoseOffer, 40); }
// The pop-ups grow from half size in 0.3 s; 24 frames hold the whole show.
void BM_SettingsPanelShowFrames(benchmark::State& s) { PanelFrames(s, Panel::Settings, 24); }
void BM_SettingsPanelOverHintFrames(benchmark::State& s) { PanelFrames(s, Panel::Settings, 24, true); }
void BM_PausePanelShowFrames(benchmark::State& s) { PanelFrames(s, Panel::Pause, 24); }
void BM_BoosterShopShowFrames(benchmark::State& s) { PanelFrames(s, Panel::BoosterShop, 24); }
void BM_BoosterIntroShowFrames(benchmark::State& s) { PanelFrames(s, Panel::BoosterIntro, 24); }
void BM_BoosterTipsShowFrames(benchmark::State& s) { PanelFrames(s, Panel::BoosterTips, 24); }

void BM_LosePanelCloseFrame(benchmark::State& s) { CloseFrames(s, Panel::LoseOffer); }
void BM_LosePanelContinueFrames(benchmark::State& s) { ContinueFrames(s); }
void BM_SettingsPanelCloseFrame(benchmark::State& s) { CloseFrames(s, Panel::Settings); }

void BM_FirstVictoryPanel(benchmark::State& s) { FirstOpening(s, Panel::Victory, 120); }
void BM_FirstLoseOffer(benchmark::State& s) { FirstOpening(s, Panel::LoseOffer, 40); }
void BM_FirstLoseFinal(benchmark::State& s) { FirstOpening(s, Panel::LoseFinal, 40); }
// The level's end as the game pays for it: what it stores is committed to a file, and its
// sounds are decoded for the mixer.
void BM_FirstVictoryPanelAsPlayed(benchmark::State& s) { FirstOpening(s, Panel::Victory, 120, true); }
void BM_FirstLoseOfferAsPlayed(benchmark::State& s) { FirstOpening(s, Panel::LoseOffer, 40, true); }
void BM_FirstLoseFinalAsPlayed(benchmark::State& s) { FirstOpening(s, Panel::LoseFinal, 40, true); }
void BM_FirstSettingsPanel(benchmark::State& s) { FirstOpening(s, Panel::Settings, 24); }
void BM_FirstPausePanel(benchmark::State& s) { FirstOpening(s, Panel::Pause, 24); }
void BM_FirstBoosterShop(benchmark::State& s) { FirstOpening(s, Panel::BoosterShop, 24); }
void BM_FirstBoosterIntro(benchmark::State& s) { FirstOpening(s, Panel::BoosterIntro, 24); }
void BM_FirstBoosterTips(benchmark::State& s) { FirstOpening(s, Panel::BoosterTips, 24); }

}  // namespace

BENCHMARK(BM_VictoryPanelOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VictoryPanelShownFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_VictoryPanelShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LosePanelOfferOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LosePanelFinalOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LosePanelShownFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LosePanelShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SettingsPanelShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SettingsPanelOverHintFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PausePanelShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BoosterShopShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BoosterIntroShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BoosterTipsShowFrames)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LosePanelCloseFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_LosePanelContinueFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingsPanelCloseFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FirstVictoryPanel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstLoseOffer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstLoseFinal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstVictoryPanelAsPlayed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstLoseOfferAsPlayed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstLoseFinalAsPlayed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstSettingsPanel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPausePanel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstBoosterShop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstBoosterIntro)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstBoosterTips)->Unit(benchmark::kMillisecond)->Iterations(5);
