#pragma once
// The game's host: command line, the frame loop (windowed, offscreen or headless) and the
// scripted pointer. The bot and tests drive the same pieces in-process.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct ReplayFile;

struct AppOptions {
  bool headless = false;
  int frames = -1;                 // -1: until the window closes (headless: 1)
  float dt = 1.f / 60.f;           // fixed step for headless and offscreen runs
  std::optional<uint64_t> seed;
  // Empty: the user's data dir in a window without --pref; memory in headless and screenshot
  // runs and whenever --pref is given, so trying a value never overwrites the player's saves.
  std::string dataDir;
  int scene = 0;
  std::vector<std::pair<std::string, std::string>> prefs;
  std::string screenshot;
  int width = 0, height = 0;       // --size; 0: 540×960 windowed, 1080×1920 offscreen
  bool dumpState = false;
  std::string script;
  std::string assets;
  bool fullscreen = false;
  // --renderer: how a window is drawn, "auto", "gpu" or "software" (see engine::WindowDrawing)
  std::string renderer = "auto";
  std::string lang;                // --lang: a LanguageType member name, shown for this run only
  std::string services;             // --services: settings file of the service stand-ins
  int events = -1;                  // --events [N]: print the last N logged events and exit
  std::string country;             // --country: two letters in place of the system's country
  std::optional<int64_t> now;      // --now: UTC seconds since 1970 at start
  bool colourBlind = false;        // --colour-blind: the colour symbols for this run, not stored
  std::string record;              // --record FILE: where the run's recording goes
  std::string replay;              // --replay FILE
  std::shared_ptr<const ReplayFile> replayData;  // read from --replay while parsing
};

// The smallest --dt: at 1 ms a script's longest wait (an hour) is 3.6 million frames.
constexpr float kMinDt = 0.001f;

// Parses argv; on a bad flag writes a message to `error` and returns nullopt.
std::optional<AppOptions> ParseArgs(int argc, char** argv, std::string& error);

// Stores a --pref value in the kind the catalogue of persisted keys gives the key (MoneyCount
// a number, Level a whole number, ...); keys it does not know take whole numbers as ints,
// other numbers as floats, the rest as strings. Returns "" or, storing nothing, why the value
// was refused. Ranges (Level >= 1, counts >= 0) are checked by ParseArgs, not here, so tests
// can boot on a damaged store.
std::string ApplyPref(const std::string& key, const std::string& value);

// Everything before the first frame: seed, clock, preferences store, scenes, the first scene.
bool Boot(const AppOptions& o);

// After the last frame: a recording is written (or a replay compared with its recording), the
// components hear of the quit, and the preferences store is written out, checkpointed and
// closed (no -wal file is left beside it).
void Shutdown();
// What the last Shutdown's recording or replay asks the run to exit with (0, 1 or 4).
int ReplayExitCode();

// Runs one frame: a recording notes what it is fed (a replay feeds it instead), the engine
// steps, then the pointer's edges are consumed. Every frame loop goes through here.
void StepFrame(float dt);

// Plays --script (if any) at the fixed step: 0 when it ran through, 2 when the file cannot be
// read, 3 when a line is bad (the message names it), QuitExitCode() when a quit cut it short.
int RunScriptFile(const AppOptions& o);

// The scene's state JSON (one line) or "{}" when the scene has none.
std::string StateJson();

// The exit code of a run that SIGTERM or SIGINT stopped (after a clean shutdown): 128 + the
// signal, as a shell reports a process the signal ended.
int QuitExitCode();

int Run(const AppOptions& o);

}  // namespace app
