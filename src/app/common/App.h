#pragma once
// The game's host: command line, the frame loop (windowed, offscreen or headless) and the
// scripted pointer. The bot and tests drive the same pieces in-process.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;
  int frames = -1;                 // -1: until the window closes (headless: 1)
  float dt = 1.f / 60.f;           // fixed step for headless and offscreen runs
  std::optional<uint64_t> seed;
  std::string dataDir;             // empty: the user's data dir (windowed) or memory (headless)
  int scene = 0;
  std::vector<std::pair<std::string, std::string>> prefs;
  std::string screenshot;
  int width = 0, height = 0;       // --size; 0: 540×960 windowed, 1080×1920 offscreen
  bool dumpState = false;
  std::string script;
  std::string assets;
  bool fullscreen = false;
  std::string lang;                // --lang: a LanguageType member name, shown for this run only
  std::string country;             // --country: two letters in place of the system's country
};

// Parses argv; on a bad flag writes a message to `error` and returns nullopt.
std::optional<AppOptions> ParseArgs(int argc, char** argv, std::string& error);

// Stores a --pref value: whole numbers as ints, other numbers as floats, the rest as strings.
void ApplyPref(const std::string& key, const std::string& value);

// Everything before the first frame: seed, preferences store, scenes, the first scene.
bool Boot(const AppOptions& o);

// Runs one fixed headless frame: engine step, then the pointer's edges are consumed.
void StepFrame(float dt);

// Plays --script (if any) at the fixed step: 0 when it ran through, 2 when the file cannot be
// read, 3 when a line is bad (the message names it).
int RunScriptFile(const AppOptions& o);

// The scene's state JSON (one line) or "{}" when the scene has none.
std::string StateJson();

int Run(const AppOptions& o);

}  // namespace app
