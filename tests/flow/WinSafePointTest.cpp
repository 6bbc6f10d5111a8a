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
  TempAssets assets_;
};

// A win is a safe point: the store's file alone holds it at once, with a fresh backup, and a
// win at the last level number the store can hold stays there instead of wrapping.
TEST_F(WinSafePointTest, AWinIsSavedAtOnceAndTheLastLevelNumberDoesNotWrap) {
  namespace fs = std::filesystem;
  std::string data = (fs::temp_directory_path() / "orblink-win-XXXXXX").string();
  ASSERT_NE(mkdtemp(data.data()), nullptr);
  assets_.WriteLevel(kLevel, LevelJson({"rgby", "byrg", "rgby"}, 5, {{"e_red", 1}}));
  engine::World::Get().Reset();
  engine::Screen::SetSize(1080, 1920);
  app::AppOptions o;
  o.headless = true;
  o.scene = 1;
  o.dataDir = data;
  o.assets = assets_.dir();
  engine::PlayerPrefs::Open(data);
  engine::PlayerPrefs::SetInt("Level", kLevel);
  engine::PlayerPrefs::Close();
  ASSERT_TRUE(app::Boot(o));
  ASSERT_TRUE(Settle());
  LevelTargetManager* m = LevelTargetManager::instance();
  engine::PlayerPrefs::SetInt("Level", std::numeric_limits<int>::max());
  engine::PlayerPrefs::SetInt("StarCount", std::numeric_limits<int>::max() - 2);
  m->UpdateTargetCount("e_red");
  ASSERT_TRUE(m->IsWinGame);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level"), std::numeric_limits<int>::max());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StarCount"), std::numeric_limits<int>::max());

  // Copies of the main file and of the backup, each alone, hold the win.
  for (const char* name : {"prefs.sqlite3", "prefs.sqlite3.bak"}) {
    SCOPED_TRACE(name);
    std::string copy = data + "/copy-" + name;
    fs::create_directories(copy);
    fs::copy_file(data + "/" + name, copy + "/prefs.sqlite3");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((copy + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'Level'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), std::numeric_limits<int>::max());
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  engine::World::Get().Reset();
  engine::PlayerPrefs::UseMemory();
  fs::remove_all(data);
}

}  // namespace
