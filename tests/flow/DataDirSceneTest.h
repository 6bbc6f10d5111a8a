#pragma once
// Runs the real program headless on a data folder of the test's own, so a test can restart the
// game (a new World, the same saves) and see what survived.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/common/App.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/World.h"

namespace datadirtest {

constexpr float kDt = 1.f / 60.f;

class DataDirSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = NewFolder(); }
  static std::string NewFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orblink-saves-XXXXXX").string();
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    return tmpl;
  }
  void TearDown() override {
    app::Shutdown();
    engine::World::Get().Reset();
    engine::Inspect::Clear();
    engine::Inspect::ClearToasts();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Starts the program on `scene` as a fresh launch: only what was stored carries over.
  // `assets`: another assets folder (a test's own levels); empty: the shipped one.
  void Launch(int scene, std::vector<std::pair<std::string, std::string>> prefs = {},
              const std::string& assets = "") {
    app::Shutdown();
    engine::World::Get().Reset();
    engine::Inspect::ClearToasts();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.seed = 1;
    o.dataDir = dir_;
    o.prefs = std::move(prefs);
    o.assets = assets;
    ASSERT_TRUE(app::Boot(o));
  }
  // Forgets every save (a new install): a new folder, since the browser build keeps a folder's
  // saves and purchases in the page's storage under the folder's name, not in the folder.
  void Wipe() {
    app::Shutdown();
    engine::World::Get().Reset();
    std::filesystem::remove_all(dir_);
    dir_ = NewFolder();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app::StepFrame(kDt);
  }
  void Run(float seconds) { Frames(int(seconds / kDt + 0.5f)); }

  std::string dir_;
};

}  // namespace datadirtest
