#pragma once
// Runs the real game scene headless for a test: a fresh world, in-memory preferences, a fixed
// seed and a fixed frame step. Levels can come from a private asset folder that shares the
// shipped pictures and sounds, so a test states its own small level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/App.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace gamescenetest {

constexpr float kDt = 1.f / 60.f;

// A throw-away asset root: every shipped folder linked but TextAsset, which is our own.
class TempAssets {
 public:
  TempAssets() {
    namespace fs = std::filesystem;
    shipped_ = engine::Resources::Root();
    char tmpl[] = "/tmp/orblink-assets-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const auto& sub : fs::directory_iterator(shipped_))
      if (sub.is_directory() && sub.path().filename() != "TextAsset")
        fs::create_directory_symlink(fs::absolute(sub.path()), fs::path(dir_) / sub.path().filename());
    fs::create_directory(fs::path(dir_) / "TextAsset");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Resources::SetRoot(shipped_);
  }
  void WriteLevel(int n, const std::string& text) const {
    std::ofstream(dir_ + "/TextAsset/level" + std::to_string(n) + ".json") << text;
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string shipped_, dir_;
};

// A level file: `rows` top row first, one letter per cell (r g b y plain, R G B Y cross,
// * any-colour, ! lightning, # wall; a lower-case letter after ~ puts it under ice).
inline std::string LevelJson(const std::vector<std::string>& rows, int step,
                             const std::vector<std::pair<std::string, int>>& targets) {
  auto colour = [](char c) -> std::string {
    switch (c | 0x20) {
      case 'r': return "e_red";
      case 'g': return "e_green";
      case 'b': return "e_blue";
      case 'y': return "e_yellow";
      default: return "None";
    }
  };
  std::string cells;
  int w = 0;
  for (const std::string& row : rows) {
    int n = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      char c = row[i];
      std::string grid = "e_common", type = "e_colour", col = colour(c);
      if (c == '~') {
        grid = "e_ice";
        c = row[++i];
        col = colour(c);
        type = (c >= 'A' && c <= 'Z') ? "e_cross" : "e_colour";
      } else if (c == '#') {
        grid = "e_obstruct";
      } else if (c == '*') {
        type = "e_change";
      } else if (c == '!') {
        type = "e_thunder";
      } else if (c >= 'A' && c <= 'Z') {
        type = "e_cross";
      }
      if (!cells.empty()) cells += ",";
      cells += "{\"ballType\":\"" + type + "\",\"ballColor\":\"" + col + "\",\"gridType\":\"" + grid + "\"}";
      ++n;
    }
    w = n;
  }
  std::string t;
  for (auto& [type, number] : targets) {
    if (!t.empty()) t += ",";
    t += "{\"targetType\":\"" + type + "\",\"number\":" + std::to_string(number) + "}";
  }
  return "{\"name\":\"test\",\"step\":" + std::to_string(step) + ",\"w\":" + std::to_string(w) +
         ",\"h\":" + std::to_string(rows.size()) + ",\"gridDataList\":[" + cells +
         "],\"levelTargetList\":[" + t + "]}";
}

class GameSceneTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::World::Get().Reset();
    engine::Inspect::Clear();
  }

  // Loads scene 1 with the given preferences ("Level" among them), from `assets` when set.
  void Boot(std::vector<std::pair<std::string, std::string>> prefs, const std::string& assets = "",
            uint64_t seed = 1) {
    engine::World::Get().Reset();
    // The headless host's screen; another test may have left a different size behind.
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.prefs = std::move(prefs);
    o.seed = seed;
    o.assets = assets;
    ASSERT_TRUE(app::Boot(o));
  }
  void BootLevel(int level, const std::string& assets = "") {
    Boot({{"Level", std::to_string(level)}}, assets);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app::StepFrame(kDt);
  }
  void Run(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
  // Steps until the board takes input (or the level ended); false after `limit` seconds.
  bool Settle(float limit = 20.f) {
    auto& settled = engine::Inspect::settled();
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (settled && settled()) return true;
      app::StepFrame(kDt);
    }
    return settled && settled();
  }
};

}  // namespace gamescenetest
