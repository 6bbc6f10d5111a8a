// The browser's preferences store, on the localStorage stand-in that web/tests/node_storage.js
// gives node: the desktop store's kinds and defaults, values back after a reopen (a reload),
// items it cannot read left alone, and writes the browser refuses held and retried.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/PlayerPrefs.h"
#include "web/platform/WebStorage.h"

using engine::PlayerPrefs;

namespace {
// The items as another tab of the same site would see them.
void SetItem(const char* key, const char* value) { ASSERT_TRUE(web::StorageSet(key, value)); }
std::string GetItem(const char* key) { return web::StorageGet(key).value_or("<none>"); }
void StorageFull(bool full) { EM_ASM({ globalThis.orblinkStorageFull = !!$0; }, full); }

class WebPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    StorageFull(false);
    EM_ASM({ localStorage.clear(); });
    ASSERT_TRUE(PlayerPrefs::Open());
  }
  void TearDown() override {
    StorageFull(false);
    PlayerPrefs::UseMemory();
  }
  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open());
  }
};
}  // namespace

TEST_F(WebPrefs, KindsSurviveAReopen) {
  const std::string bytes("a\0b\xff", 4);  // not text: must still come back whole
  PlayerPrefs::SetInt("Level", 7);
  PlayerPrefs::SetInt("Low", INT32_MIN);
  PlayerPrefs::SetInt64("Stamp", 1LL << 40);  // beyond int: whole through GetInt64, default through GetInt
  PlayerPrefs::SetFloat("Volume", 0.7f);
  PlayerPrefs::SetDouble("Coins", 9007199254740991.0);  // 2^53 - 1: kept whole
  PlayerPrefs::SetString("Name", "Zoë 🙂");
  PlayerPrefs::SetString("Blob", bytes);
  PlayerPrefs::SetString("Empty", "");
  PlayerPrefs::SetInt("Gone", 1);
  PlayerPrefs::DeleteKey("Gone");
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("Low"), INT32_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt64("Stamp"), 1LL << 40);
  EXPECT_EQ(PlayerPrefs::GetInt("Stamp", -5), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.7f);
  EXPECT_EQ(PlayerPrefs::GetDouble("Coins"), 9007199254740991.0);
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "Zoë 🙂");
  EXPECT_EQ(PlayerPrefs::GetString("Blob"), bytes);
  EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
  // A key read with another kind's getter gives that getter's default, as on the desktop.
  EXPECT_EQ(PlayerPrefs::GetFloat("Level", -1.f), -1.f);
  EXPECT_EQ(PlayerPrefs::GetString("Level", "d"), "d");
  // The items are the desktop's keys under one prefix, kind first.
  EXPECT_EQ(GetItem("orblink/Level"), "1:7");
  EXPECT_EQ(GetItem("orblink/Gone"), "<none>");
}

TEST_F(WebPrefs, ItemsItCannotReadAreLeftAlone) {
  PlayerPrefs::Close();
  struct Case { const char* item; const char* value; };
  const Case bad[] = {{"orblink/NoKind", "17"}, {"orblink/BadInt", "1:12x"},
                      {"orblink/TooBig", "1:99999999999999999999"}, {"orblink/Future", "9:x"},
                      {"orblink/BadHex", "3x:0g"}};
  for (const Case& c : bad) SetItem(c.item, c.value);
  SetItem("orblink/Coins", "1:250");
  SetItem("another-site-key", "1:5");
  ASSERT_TRUE(PlayerPrefs::Open());
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
  for (const Case& c : bad) {
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string(c.item).substr(8))) << c.item;
    EXPECT_EQ(GetItem(c.item), c.value) << "kept for a build that can read it";
  }
  EXPECT_FALSE(PlayerPrefs::HasKey("another-site-key"));
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(GetItem("orblink/Coins"), "<none>");
  EXPECT_EQ(GetItem("another-site-key"), "1:5") << "only the game's own items go";
}

TEST_F(WebPrefs, RefusedWritesAreHeldAndRetried) {
  PlayerPrefs::SetInt("Level", 3);
  StorageFull(true);
  PlayerPrefs::SetInt("Level", 4);
  PlayerPrefs::SetInt("Coins", 90);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4) << "the run goes on with the new value";
  EXPECT_EQ(PlayerPrefs::PendingWrites(), 2);
  EXPECT_EQ(GetItem("orblink/Level"), "1:3");
  StorageFull(false);
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::PendingWrites(), 0);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 90);
}
