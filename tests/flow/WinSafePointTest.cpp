// A level's end is a safe point of the desktop's file store (the browser's store has no file).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <limits>

#include "GameSceneHarness.h"
#include "flow/LevelTargetManager.h"
#include "platform/PlayerPrefs.h"

namespace {

using namespace gamescenetest;

constexpr int kLevel = 2;  // no tutorial: the referee starts at once

class WinSafePointTest : public GameSceneTest {
 protected:
  void TearDown() override {
    GameSceneTest::TearDown();
    engine::World::Get().Reset();
    engine::PlayerPrefs::UseMemory();
    if (!data_.empty()) std::filesystem::remove_all(data_);
  }
  // The game scene on level kLevel with its store in a fresh folder on disk.
  LevelTargetManager* Boot() {
    namespace fs = std::filesystem;
    data_ = (fs::temp_directory_path() / "orblink-win-XXXXXX").string();
    if (!mkdtemp(data_.data())) return nullptr;
    assets_.WriteLevel(kLevel, LevelJson({"rgby", "byrg", "rgby"}, 5, {{"e_red", 1}}));
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.dataDir = data_;
    o.assets = assets_.dir();
    engine::PlayerPrefs::Open(data_);
    engine::PlayerPrefs::SetInt("Level", kLevel);
    engine::PlayerPrefs::Close();
    if (!app::Boot(o) || !Settle()) return nullptr;
    return LevelTargetManager::instance();
  }
  // Copies of the store's main file and of its backup, each alone, hold `key` = `value`.
  void ExpectFilesHold(const char* key, int64_t value) {
    namespace fs = std::filesystem;
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3.bak"}) {
      SCOPED_TRACE(name);
      std::string copy = data_ + "/copy-" + name;
      fs::create_directories(copy);
      fs::copy_file(data_ + "/" + name, copy + "/prefs.sqlite3", fs::copy_options::overwrite_existing);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open_v2((copy + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = ?", -1, &st, nullptr), SQLITE_OK);
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int64(st, 0), value);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
  }

  TempAssets assets_;
  std::string data_;
};

// A win is a safe point: the store's file alone holds it at once, with a fresh backup, and a
// win at the last level number the store can hold stays there instead of wrapping.
TEST_F(WinSafePointTest, AWinIsSavedAtOnceAndTheLastLevelNumberDoesNotWrap) {
  LevelTargetManager* m = Boot();
  ASSERT_NE(m, nullptr);
  engine::PlayerPrefs::SetInt("Level", std::numeric_limits<int>::max());
  engine::PlayerPrefs::SetInt("StarCount", std::numeric_limits<int>::max() - 2);
  m->UpdateTargetCount("e_red");
  ASSERT_TRUE(m->IsWinGame);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level"), std::numeric_limits<int>::max());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StarCount"), std::numeric_limits<int>::max());
  ExpectFilesHold("Level", std::numeric_limits<int>::max());
}

// A loss is one too, taken by its panel the frame after it opened; a panel closed before then
// takes it as it goes.
TEST_F(WinSafePointTest, ALossIsSavedByTheFrameAfterItsPanelOpened) {
  for (bool closedAtOnce : {false, true}) {
    SCOPED_TRACE(closedAtOnce);
    LevelTargetManager* m = Boot();
    ASSERT_NE(m, nullptr);
    engine::PlayerPrefs::SetInt("SafePointProbe", closedAtOnce ? 321 : 123);
    m->step = 0;
    m->CheckIsLoss();
    engine::GameObject* panel = m->gameObject()->FindChild("LossPanel");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    if (closedAtOnce) panel->SetActive(false);
    else Frames(1);
    ExpectFilesHold("SafePointProbe", closedAtOnce ? 321 : 123);
    engine::World::Get().Reset();
    engine::PlayerPrefs::UseMemory();
    std::filesystem::remove_all(data_);
    data_.clear();
  }
}

}  // namespace
