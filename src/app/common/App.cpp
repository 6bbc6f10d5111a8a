/*
 * Turns a command line into checked options and carries one run from start to exit code. ParseArgs
 * refuses bad values before anything opens, then Run either prints logged events, plays frames
 * without video, or hands over to RunWithVideo. A headless run goes through Boot, then StepFrame
 * for each frame, then Shutdown, and Shutdown also follows a Boot that failed. Two file-level
 * values outlive those calls: the signal that asked for the quit and the result of the recording
 * or replay. Both feed the exit code.
 */
#include "app/common/App.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/Frontend.h"
#include "app/common/Replay.h"
#include "app/common/Script.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "toolutil/TipsView.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/TextNumbers.h"
#include "platform/World.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServicesConfig.h"
#include "scenes/SceneHooks.h"
#include "scenes/Scenes.h"
#include "toolutil/AssistSettings.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/LocalDataCatalog.h"

namespace app {

namespace Log = engine::Log;
namespace fs = std::filesystem;

namespace {
// 9999-12-31 23:59:59 UTC: the last instant the game's "yyyy-MM-dd" stamps can show.
constexpr int64_t kLatestNow = 253402300799;

// Zero means no signal has arrived. The type is one that a signal handler may write while the main
// code reads it.
volatile std::sig_atomic_t g_signal = 0;
int g_replayRc = 0;

// The number is stored before the quit is requested, so a loop that sees the request already finds
// the signal that QuitExitCode needs.
void OnQuitSignal(int sig) {
  g_signal = sig;
  engine::AppEvents::RequestQuit();
}

// The frame loops notice the quit request and end the run through Shutdown, so a SIGTERM (a
// session manager, `timeout`, CI) still leaves the store closed and checkpointed. A second
// signal ends the process at once, for a run that is stuck.
void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESETHAND puts back the default action of the delivered signal as the handler starts, which
  // is what lets a repeat of it end the process.
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// Why a path cannot be read as a file, or "".
std::string UnreadableFile(const std::string& path) {
  // The error_code form reports a failed lookup through ec instead of throwing. The folder test
  // comes before the open test because on some systems a folder opens as a stream without an
  // error.
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "no such file";
  if (fs::is_directory(st)) return "it is a folder";
  if (!std::ifstream(path)) return "it cannot be opened";
  return "";
}

// Splits at the first 'x', so "540x960" gives 540 and 960. Both sides must lie in 16 to 8192,
// which also keeps the casts to int exact.
std::optional<std::pair<int, int>> ParseSize(const std::string& v) {
  size_t x = v.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto w = engine::ParseWhole(std::string_view(v).substr(0, x));
  auto h = engine::ParseWhole(std::string_view(v).substr(x + 1));
  if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192) return std::nullopt;
  return std::make_pair(int(*w), int(*h));
}
}  // namespace

// Flags are read left to right and the first bad one ends the parse. A repeated flag overrides the
// earlier one, except --pref, which adds to a list. Help takes the error path too: the usage text
// arrives in `error` with nullopt, so a caller cannot tell it from a mistake by the return value.
std::optional<AppOptions> ParseArgs(int argc, char** argv, std::string& error) {
  AppOptions o;
  // Moves the caller's index onto the value, so the loop does not read it again as a flag.
  // Whatever follows counts as the value, even with a leading dash: "--now -5" reaches the range
  // check and is refused there.
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = nullptr;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump-state") {
      o.dumpState = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--renderer") {
      if (!(v = need(i, "--renderer"))) return std::nullopt;
      std::string r = v;
      // The names engine::ParseWindowDrawing reads; checked here too, where the browser
      // build, which has no windows of its own, parses the same flags.
      if (r != "auto" && r != "gpu" && r != "software") {
        error = "--renderer takes auto, gpu or software";
        return std::nullopt;
      }
      o.renderer = r;
    } else if (a == "--colour-blind") {
      o.colourBlind = true;
    } else if (a == "--record") {
      if (!(v = need(i, "--record"))) return std::nullopt;
      std::error_code ec;
      // A bare file name has an empty parent path and means the current folder, so it passes
      // without a folder check. The recording is written at the end of the run, so a wrong path is
      // caught here, before any play is lost.
      fs::path dir = fs::path(v).parent_path();
      if (fs::is_directory(v, ec) || (!dir.empty() && !fs::is_directory(dir, ec))) {
        error = std::string("--record takes a file in an existing folder, not ") + ShownText(v);
        return std::nullopt;
      }
      o.record = v;
    } else if (a == "--replay") {
      if (!(v = need(i, "--replay"))) return std::nullopt;
      o.replay = v;
    } else if (a == "--frames") {
      if (!(v = need(i, "--frames"))) return std::nullopt;
      auto n = engine::ParseWhole(v);
      // The upper limit fits an int, so the cast below cannot overflow. Zero is accepted and
      // differs from the default of -1: it asks for no frames at all.
      if (!n || *n < 0 || *n > 100000000) { error = "--frames takes a whole number >= 0"; return std::nullopt; }
      o.frames = int(*n);
    } else if (a == "--dt") {
      if (!(v = need(i, "--dt"))) return std::nullopt;
      auto s = engine::ParseFinite(v);
      // The lower bound is compared as float because kMinDt is one. As a double, 0.001 is slightly
      // smaller than 0.001f, so comparing without the cast would refuse the very minimum that the
      // message offers.
      if (!s || float(*s) < kMinDt || *s > 1) { error = "--dt takes seconds from 0.001 to 1"; return std::nullopt; }
      o.dt = float(*s);
    } else if (a == "--seed") {
      if (!(v = need(i, "--seed"))) return std::nullopt;
      auto n = engine::ParseWhole(v);
      if (!n || *n < 0) { error = "--seed takes a whole number >= 0"; return std::nullopt; }
      o.seed = uint64_t(*n);
    } else if (a == "--now") {
      if (!(v = need(i, "--now"))) return std::nullopt;
      auto n = engine::ParseWhole(v);
      if (!n || *n < 0 || *n > kLatestNow) {
        error = "--now takes whole seconds since 1970-01-01 00:00 UTC (0 to 253402300799)";
        return std::nullopt;
      }
      o.now = *n;
    } else if (a == "--data-dir") {
      if (!(v = need(i, "--data-dir"))) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!(v = need(i, "--assets"))) return std::nullopt;
      std::error_code ec;
      if (!fs::is_directory(v, ec)) {
        error = std::string("--assets takes the game's assets folder; ") + ShownText(v) +
                (fs::exists(v, ec) ? " is not a folder" : " does not exist");
        return std::nullopt;
      }
      o.assets = v;
    } else if (a == "--scene") {
      if (!(v = need(i, "--scene"))) return std::nullopt;
      auto n = engine::ParseWhole(v);
      // The limit here is a plain sanity range. Whether the scene exists is known once the scenes
      // are registered, so Boot decides that.
      if (!n || *n < 0 || *n > 1000) { error = "--scene takes a scene index"; return std::nullopt; }
      o.scene = int(*n);
    } else if (a == "--pref") {
      if (!(v = need(i, "--pref"))) return std::nullopt;
      std::string kv = v;
      // The first '=' ends the key, so "A=b=c" stores "b=c" under A and "A=" gives an empty value.
      // "=x" has no key and is refused.
      size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) { error = "--pref takes KEY=VALUE"; return std::nullopt; }
      std::string key = kv.substr(0, eq), value = kv.substr(eq + 1), why;
      // Checked here as well as when stored, so a bad value stops the run before anything opens.
      if (!ReadPersistedValue(key, value, why)) {
        error = "--pref: " + ShownText(why) + ", not \"" + ShownText(value) + "\"";
        return std::nullopt;
      }
      // Duplicate keys are kept, and Boot applies the list in the order given.
      o.prefs.emplace_back(std::move(key), std::move(value));
    } else if (a == "--screenshot") {
      if (!(v = need(i, "--screenshot"))) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--size") {
      if (!(v = need(i, "--size"))) return std::nullopt;
      auto size = ParseSize(v);
      if (!size) { error = "--size takes WxH from 16x16 to 8192x8192, e.g. 540x960"; return std::nullopt; }
      o.width = size->first;
      o.height = size->second;
    } else if (a == "--script") {
      if (!(v = need(i, "--script"))) return std::nullopt;
      if (std::string why = UnreadableFile(v); !why.empty()) {
        error = "cannot read script " + ShownText(v) + ": " + why;
        return std::nullopt;
      }
      o.script = v;
    } else if (a == "--lang") {
      if (!(v = need(i, "--lang"))) return std::nullopt;
      if (!LanguageTypes::FromName(v)) {
        error = "--lang takes a language:";
        for (int l = 0; l < LanguageTypes::Count; ++l)
          error += " " + std::string(LanguageTypes::Name(static_cast<LanguageType>(l)));
        return std::nullopt;
      }
      o.lang = v;
    } else if (a == "--country") {
      if (!(v = need(i, "--country"))) return std::nullopt;
      std::string c = v;
      // std::isalpha is undefined for negative values, which a plain char can hold for bytes above
      // 127, hence the casts.
      if (c.size() != 2 || !std::isalpha((unsigned char)c[0]) || !std::isalpha((unsigned char)c[1])) {
        error = "--country takes a two-letter country code, e.g. BR";
        return std::nullopt;
      }
      o.country = c;
    } else if (a == "--services") {
      if (!(v = need(i, "--services"))) return std::nullopt;
      o.services = v;
    } else if (a == "--events") {
      o.events = 50;
      // The count is optional, so the next argument is taken if it does not start with a dash.
      // "--events 20" gives 20 and skips the number, while "--events --data-dir d" keeps 50 and
      // leaves --data-dir to the loop.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        auto n = engine::ParseWhole(argv[i + 1]);
        if (!n || *n < 1 || *n > 1000000) { error = "--events takes a count of events >= 1"; return std::nullopt; }
        o.events = int(*n);
        ++i;
      }
    } else if (a == "--help" || a == "-h") {
      error =
          "usage: orblink [--headless] [--frames N] [--dt S] [--seed N] [--now SECONDS] "
          "[--data-dir DIR] [--scene I] [--pref KEY=VALUE]... [--screenshot FILE.png] [--size WxH] "
          "[--dump-state] [--script FILE] [--services FILE.json] [--events [N]] [--assets DIR] [--fullscreen] [--renderer auto|gpu|software] [--lang CODE] [--country CC] [--colour-blind] [--record FILE] [--replay FILE]";
      return std::nullopt;
    } else {
      error = "unknown option " + ShownText(a) + " (try --help)";
      return std::nullopt;
    }
  }
  // Waits until the whole command line is read, so that the recording is checked against the
  // complete options, wherever --replay stood among the flags.
  if (!o.replay.empty()) {
    std::string why;
    std::optional<ReplayFile> r = ReplayFile::Load(o.replay, why);
    if (!r) {
      error = "cannot replay " + ShownText(o.replay) + ": " + why;
      return std::nullopt;
    }
    if (std::string clash = ApplyReplayToOptions(*r, o); !clash.empty()) {
      error = clash;
      return std::nullopt;
    }
    // The recording is moved out of r, so this has to follow the call that reads it. Copies of the
    // options then share one read-only recording.
    o.replayData = std::make_shared<const ReplayFile>(std::move(*r));
  }
  return o;
}

std::string ApplyPref(const std::string& key, const std::string& value) {
  std::string why;
  // The last argument turns off the range checks that ParseArgs leaves on.
  std::optional<PersistedValue> v = ReadPersistedValue(key, value, why, false);
  if (!v) return why;
  // An unknown key is a warning and not a refusal: the value is still stored below.
  if (!FindPersistedKey(key)) Log::Warning("--pref " + ShownText(key) + " is not a key the game stores");
  StorePersistedValue(key, *v);
  return "";
}

// The order matters: the assets root comes before anything loads, the store before the preferences
// written to it, and all of these before the first scene, which can then read them. A false return
// may leave the store open, so the caller still has to call Shutdown.
bool Boot(const AppOptions& o) {
  if (!o.assets.empty()) engine::Resources::SetRoot(o.assets);
  // Without a file the shipped defaults load on first use, from the root set above; settings
  // a caller placed before booting (tests, the overlay) are kept.
  std::string servicesError;
  if (!o.services.empty() && !engine::services::ServicesConfig::Load(o.services, servicesError)) {
    Log::Error(servicesError);
    return false;
  }
  // The seed is optional, so "--seed 0" is a real seed and not a request for a random one. Without
  // the flag the steady clock's tick count is used, which differs from run to run.
  const uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  const bool fixedStep = o.headless || !o.screenshot.empty();
  if (o.now) {
    // A fixed-step run is a replay: its clock moves only when the script says so. A window's
    // clock runs on from the given instant.
    engine::Clock::UseRealTime();
    // Advance takes a distance, not an instant: with the clock at 5000, "--now 1000" moves it by
    // -4000.
    if (fixedStep)
      engine::Clock::SetFixedUtc(*o.now);
    else
      engine::Clock::Advance(*o.now - engine::Clock::UtcNowSeconds());
  }
  // Headless runs (tests, bots) and runs that set values by hand must not touch the player's
  // saves unless a folder is named.
  bool memory = o.dataDir.empty() && (fixedStep || !o.prefs.empty());
  // A replay comes first, so neither the data folder nor the memory rule is consulted for it.
  if (o.replayData) {
    // The recorded store and clock, in memory.
    replay::StartPlayback(o.replayData);
  } else if (memory) {
    if (!fixedStep) Log::Info("--pref without --data-dir: this run keeps its preferences in memory");
    engine::PlayerPrefs::UseMemory();
  } else if (!engine::PlayerPrefs::Open(o.dataDir)) {
    Log::Warning("preferences could not be opened; this run keeps them in memory");
    engine::PlayerPrefs::UseMemory();
  }
  for (auto& [k, v] : o.prefs) {
    if (std::string why = ApplyPref(k, v); !why.empty()) {
      Log::Error("--pref: " + ShownText(why));
      return false;
    }
  }
  if (!o.country.empty()) engine::Locale::SetCountry(o.country);
  assist::SetSymbolsForRun(o.colourBlind);
  // The name is dereferenced unchecked. ParseArgs has verified it, and options filled in by hand
  // must hold a valid name too.
  if (!o.lang.empty()) LanguageManager::Instance()->SetLanguageForRun(*LanguageTypes::FromName(o.lang));
  // Scripts that move the clock can read where it stands.
  engine::Inspect::SetSection("clock", [] {
    return "{\"utc\":" + std::to_string(engine::Clock::UtcNowSeconds()) + ",\"local\":\"" +
           engine::Clock::NowLocal().ToString() + "\"}";
  });
  // Starts once the seed, clock, store and preferences are settled, and before the first scene
  // loads. The last argument is false just for a fixed-step run with --now, where the clock was
  // pinned above.
  if (!o.record.empty()) replay::StartRecording(o, seed, !(o.now && fixedStep));
  scenes::RegisterScenes();
  scenes::InstallHooks();
  engine::World& w = engine::World::Get();
  // Has to come after RegisterScenes. An unknown index ends the boot here and is not passed on to
  // the load.
  if (!w.HasScene(o.scene)) {
    Log::Error("there is no scene " + std::to_string(o.scene));
    return false;
  }
  w.LoadSceneNow(o.scene);
  // A store that cannot be read or written is said in the window, not only on stderr.
  for (const std::string& notice : engine::PlayerPrefs::TakeNotices())
    TipsView::Instance()->CreateTipsUI(notice);
  return true;
}

void Shutdown() {
  // The end state is taken before the quit reaches the components.
  g_replayRc = replay::Finish();
  engine::World::Get().ApplicationQuit();
  // Closed last, so that components can still write preferences while they handle the quit.
  engine::PlayerPrefs::Close();
}

// Zero until the first Shutdown, and afterwards the value of the latest one.
int ReplayExitCode() { return g_replayRc; }

void StepFrame(float dt) {
  replay::BeforeFrame(dt);
  engine::World::Get().Step(dt);
  // Clearing the pointer's edges before the step would hide a press or release from the frame it
  // belongs to.
  engine::Input::EndFrame();
}

std::string StateJson() { return engine::Inspect::DumpState(); }

// SIGINT (2) gives 130 and SIGTERM (15) gives 143. A quit that no signal caused gives 0.
int QuitExitCode() { return g_signal ? 128 + g_signal : 0; }

int RunScriptFile(const AppOptions& o) {
  if (o.script.empty()) return 0;
  // ParseArgs made the same check, but the file may have changed since, and callers can fill in
  // the options themselves. The stream is tested as well, for a file that stops opening between
  // the two steps.
  std::string why = UnreadableFile(o.script);
  std::ifstream in(o.script);
  if (!why.empty() || !in) {
    std::cerr << "cannot read script " << ShownText(o.script) << ": " << (why.empty() ? "read error" : why) << "\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The script advances the game through StepFrame, so its frames are recorded and replayed like
  // those of the plain loop. std::endl flushes each line, so a program reading the output through
  // a pipe sees it at once.
  ScriptResult r = RunScript(ss.str(), o.dt, StepFrame, [](const std::string& s) { std::cout << s << std::endl; });
  if (!r.ok) {
    std::cerr << r.error << "\n";
    return 3;
  }
  return r.quit ? QuitExitCode() : 0;
}

namespace {
int RunHeadless(const AppOptions& o) {
  // Set before Boot, so the first scene loads at the final size. The fallback is a portrait 1080
  // by 1920.
  if (o.width > 0) engine::Screen::SetSize(o.width, o.height);
  else engine::Screen::SetSize(1080, 1920);
  if (!Boot(o)) {
    // Boot can fail after the store was opened, for example on an unknown scene, so the store is
    // closed here as well.
    Shutdown();
    return 2;
  }
  // Without --frames, a run with a script plays no frames of its own, since the script steps the
  // game, and a run without one plays a single frame. With both flags, "--frames 10" plays ten
  // frames and then the script.
  int frames = o.frames < 0 ? (o.script.empty() ? 1 : 0) : o.frames;
  for (int i = 0; i < frames && !engine::AppEvents::QuitRequested(); ++i) StepFrame(o.dt);
  // A quit during the frames above skips the script altogether.
  int rc = engine::AppEvents::QuitRequested() ? QuitExitCode() : RunScriptFile(o);
  // Printed before Shutdown, while the scene is still up, and also when the script failed.
  if (o.dumpState) std::cout << StateJson() << std::endl;
  Shutdown();
  // The run's own failure wins: a bad script line returns 3 even if the replay has a code of its
  // own to report.
  return rc ? rc : ReplayExitCode();
}
}  // namespace

namespace {
// `--events [N]`: the last N rows of the event log of the data directory, oldest first.
int PrintEvents(const AppOptions& o) {
  std::string dir = o.dataDir;
  // Opening with an empty name lets the store settle on its default folder. It is opened just to
  // learn that path and is closed again before the log is read.
  if (dir.empty()) {
    engine::PlayerPrefs::Open("");
    dir = engine::PlayerPrefs::DataDirectory();
    engine::PlayerPrefs::Close();
  }
  std::vector<engine::services::LoggedEvent> events;
  std::string error;
  // An empty folder name skips the read and leaves error empty, which is how the message below
  // tells the two failures apart.
  if (dir.empty() || !engine::services::EventLog::ReadFile(dir, o.events, events, error)) {
    std::cerr << (error.empty() ? "no data directory" : error) << "\n";
    return 2;
  }
  for (const auto& e : events) std::cout << e.time << "  " << e.service << "  " << e.name << "  " << e.params << "\n";
  return 0;
}
}  // namespace

int Run(const AppOptions& o) {
  // Returns before the signal handlers and Boot, so listing events starts no game.
  if (o.events > 0) return PrintEvents(o);
  InstallQuitSignals();
  // A headless run that wants a screenshot still needs its picture drawn, so it takes the video
  // path.
  if (o.headless && o.screenshot.empty()) return RunHeadless(o);
  return RunWithVideo(o);
}

}  // namespace app
