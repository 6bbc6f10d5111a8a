#include "app/common/App.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/common/Frontend.h"
#include "app/common/Script.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/RenderHooks.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "scenes/SceneHooks.h"
#include "scenes/Scenes.h"
#include "toolutil/LanguageManager.h"

namespace app {

namespace Log = engine::Log;

namespace {
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0';
}
}  // namespace

std::optional<AppOptions> ParseArgs(int argc, char** argv, std::string& error) {
  AppOptions o;
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long long n = 0;
    const char* v = nullptr;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dump-state") {
      o.dumpState = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--frames") {
      if (!(v = need(i, "--frames"))) return std::nullopt;
      if (!ParseInt(v, n) || n < 0 || n > 100000000) { error = "--frames takes a whole number >= 0"; return std::nullopt; }
      o.frames = int(n);
    } else if (a == "--dt") {
      if (!(v = need(i, "--dt"))) return std::nullopt;
      if (!ParseFloat(v, o.dt) || !(o.dt > 0) || o.dt > 1) { error = "--dt takes seconds in (0, 1]"; return std::nullopt; }
    } else if (a == "--seed") {
      if (!(v = need(i, "--seed"))) return std::nullopt;
      if (!ParseInt(v, n) || n < 0) { error = "--seed takes a whole number >= 0"; return std::nullopt; }
      o.seed = uint64_t(n);
    } else if (a == "--data-dir") {
      if (!(v = need(i, "--data-dir"))) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!(v = need(i, "--assets"))) return std::nullopt;
      o.assets = v;
    } else if (a == "--scene") {
      if (!(v = need(i, "--scene"))) return std::nullopt;
      if (!ParseInt(v, n) || n < 0 || n > 1000) { error = "--scene takes a scene index"; return std::nullopt; }
      o.scene = int(n);
    } else if (a == "--pref") {
      if (!(v = need(i, "--pref"))) return std::nullopt;
      std::string kv = v;
      size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) { error = "--pref takes KEY=VALUE"; return std::nullopt; }
      o.prefs.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (a == "--screenshot") {
      if (!(v = need(i, "--screenshot"))) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--size") {
      if (!(v = need(i, "--size"))) return std::nullopt;
      int w = 0, h = 0;
      char x = 0;
      std::istringstream ss(v);
      if (!(ss >> w >> x >> h) || x != 'x' || w < 16 || h < 16 || w > 8192 || h > 8192) {
        error = "--size takes WxH, e.g. 540x960";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--script") {
      if (!(v = need(i, "--script"))) return std::nullopt;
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
      if (c.size() != 2 || !std::isalpha((unsigned char)c[0]) || !std::isalpha((unsigned char)c[1])) {
        error = "--country takes a two-letter country code, e.g. BR";
        return std::nullopt;
      }
      o.country = c;
    } else if (a == "--help" || a == "-h") {
      error =
          "usage: orblink [--headless] [--frames N] [--dt S] [--seed N] [--data-dir DIR] "
          "[--scene I] [--pref KEY=VALUE]... [--screenshot FILE.png] [--size WxH] "
          "[--dump-state] [--script FILE] [--assets DIR] [--fullscreen] [--lang CODE] [--country CC]";
      return std::nullopt;
    } else {
      error = "unknown option " + a + " (try --help)";
      return std::nullopt;
    }
  }
  return o;
}

void ApplyPref(const std::string& key, const std::string& value) {
  long long n = 0;
  float f = 0;
  if (ParseInt(value, n) && n >= INT32_MIN && n <= INT32_MAX) {
    engine::PlayerPrefs::SetInt(key, int(n));
  } else if (ParseFloat(value, f)) {
    engine::PlayerPrefs::SetFloat(key, f);
  } else {
    engine::PlayerPrefs::SetString(key, value);
  }
}

bool Boot(const AppOptions& o) {
  if (!o.assets.empty()) engine::Resources::SetRoot(o.assets);
  engine::Random::InitState(o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  // A headless run (tests, bots) must not touch the player's saves unless asked to.
  bool memory = o.dataDir.empty() && (o.headless || !o.screenshot.empty());
  if (memory) {
    engine::PlayerPrefs::UseMemory();
  } else if (!engine::PlayerPrefs::Open(o.dataDir)) {
    Log::Warning("preferences could not be opened; this run keeps them in memory");
    engine::PlayerPrefs::UseMemory();
  }
  for (auto& [k, v] : o.prefs) ApplyPref(k, v);
  if (!o.country.empty()) engine::Locale::SetCountry(o.country);
  if (!o.lang.empty()) LanguageManager::Instance()->SetLanguageForRun(*LanguageTypes::FromName(o.lang));
  scenes::RegisterScenes();
  scenes::InstallHooks();
  engine::World& w = engine::World::Get();
  if (!w.HasScene(o.scene)) {
    Log::Error("there is no scene " + std::to_string(o.scene));
    return false;
  }
  w.LoadSceneNow(o.scene);
  return true;
}

void StepFrame(float dt) {
  engine::World::Get().Step(dt);
  engine::Input::EndFrame();
}

std::string StateJson() {
  auto& f = engine::Inspect::stateJson();
  return f ? f() : std::string("{}");
}

int RunScriptFile(const AppOptions& o) {
  if (o.script.empty()) return 0;
  std::ifstream in(o.script);
  if (!in) {
    std::cerr << "cannot read script " << o.script << "\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  ScriptResult r = RunScript(ss.str(), o.dt, StepFrame, [](const std::string& s) { std::cout << s << std::endl; });
  if (!r.ok) {
    std::cerr << r.error << "\n";
    return 3;
  }
  return 0;
}

namespace {
int RunHeadless(const AppOptions& o) {
  if (o.width > 0) engine::Screen::SetSize(o.width, o.height);
  else engine::Screen::SetSize(1080, 1920);
  if (!Boot(o)) return 2;
  int frames = o.frames < 0 ? (o.script.empty() ? 1 : 0) : o.frames;
  for (int i = 0; i < frames && !engine::AppEvents::QuitRequested(); ++i) StepFrame(o.dt);
  if (int rc = RunScriptFile(o); rc != 0) {
    if (o.dumpState) std::cout << StateJson() << std::endl;
    return rc;
  }
  if (o.dumpState) std::cout << StateJson() << std::endl;
  engine::World::Get().ApplicationQuit();
  engine::PlayerPrefs::Save();
  return 0;
}
}  // namespace

int Run(const AppOptions& o) {
  if (o.headless && o.screenshot.empty()) return RunHeadless(o);
  return RunWithVideo(o);
}

}  // namespace app
