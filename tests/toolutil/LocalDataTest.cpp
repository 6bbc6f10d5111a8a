/*
 * Checks two ways of keeping values in PlayerPrefs: typed slots that LocalDataModel writes as JSON
 * text under a prefixed key, and string lists that Tool joins with a separator into one string.
 * The tests write through one side and read back through the other, or plant raw text with
 * PlayerPrefs::SetString to see how the reader copes. The store and the list
 * LocalDataModel::LackKey are static state shared by the tests, so the fixture resets both. Much
 * of the checking is about what must not change: a failed read or a refused write leaves the
 * stored text as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/PlayerPrefs.h"
#include "toolutil/LocalData.h"
#include "toolutil/LocalDataModel.h"
#include "toolutil/Tool.h"

using engine::PlayerPrefs;
using Strings = std::vector<std::string>;

namespace {
class LocalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    // Reads of absent slots append to this static list, so entries left by an earlier test would
    // break the exact comparisons below.
    LocalDataModel::LackKey.clear();
  }
  void TearDown() override { PlayerPrefs::UseMemory(); }
};
}  // namespace

TEST_F(LocalDataTest, KeyConstantsAreTheirOwnNames) {
  const std::map<std::string, std::string> keys = {
      {"Level", LocalData::Level},           {"StarCount", LocalData::StarCount},
      {"TempStarCount", LocalData::TempStarCount}, {"SameRowColKey", LocalData::SameRowColKey},
      {"AroundKey", LocalData::AroundKey},   {"SwapKey", LocalData::SwapKey},
      {"HeartCount", LocalData::HeartCount}, {"MoneyCount", LocalData::MoneyCount},
      {"bombLevel", LocalData::bombLevel},   {"rocketLevel", LocalData::rocketLevel},
      {"swapLevel", LocalData::swapLevel}};
  for (auto& [name, value] : keys) EXPECT_EQ(name, value);
  // The store key is a fixed prefix followed by the enumerator's name. Changing the prefix or
  // renaming an enumerator would make values saved under the old key unreachable.
  EXPECT_EQ(LocalDataModel::StoreKey(LocalDataKey::Coin), "NkmmPhw_AtaqxVkhd0456093Coin");
  EXPECT_EQ(LocalDataModel::StoreKey(LocalDataKey::LocalMusicInfo),
            "NkmmPhw_AtaqxVkhd0456093LocalMusicInfo");
  // Pins the number behind the name, so inserting or moving an enumerator ahead of Today fails
  // here.
  EXPECT_EQ(static_cast<int>(LocalDataKey::Today), 7);
}

TEST_F(LocalDataTest, SlotsRoundTripThroughJsonText) {
  LocalMusicInfo info;
  // One true flag between two false ones shows on reading back that the members are not mixed up.
  info.IsEffectMusic = true;
  EXPECT_TRUE(LocalDataModel::SetLocalDataByKey(LocalDataKey::LocalMusicInfo, info));
  EXPECT_TRUE(LocalDataModel::SetLocalDataByKey(LocalDataKey::Coin, 1250));
  EXPECT_TRUE(LocalDataModel::SetLocalDataByKey(LocalDataKey::Today, std::string("2024-05-01")));
  EXPECT_TRUE(LocalDataModel::SetLocalDataByKey(LocalDataKey::DailyDay, std::vector<int>{1, 2, 3}));

  // Stored as a string under the prefixed member name.
  EXPECT_EQ(PlayerPrefs::GetString("NkmmPhw_AtaqxVkhd0456093Coin"), "1250");
  auto back = LocalDataModel::GetLocalDataByKey<LocalMusicInfo>(LocalDataKey::LocalMusicInfo);
  EXPECT_FALSE(back.IsBgMusic);
  EXPECT_TRUE(back.IsEffectMusic);
  EXPECT_FALSE(back.IsShake);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::Coin), 1250);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::string>(LocalDataKey::Today), "2024-05-01");
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::vector<int>>(LocalDataKey::DailyDay),
            (std::vector<int>{1, 2, 3}));
  // The slots read above had all been written first, so no read may count as absent.
  EXPECT_TRUE(LocalDataModel::LackKey.empty());
}

TEST_F(LocalDataTest, AbsentSlotGivesDefaultAndIsRecordedEachTime) {
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::MaxMapLv), 0);
  // Reading the same absent slot as another type gives that type's default and adds a second
  // entry, which is why the list below holds MaxMapLv twice, in the order of the reads.
  auto info = LocalDataModel::GetLocalDataByKey<LocalMusicInfo>(LocalDataKey::MaxMapLv);
  EXPECT_FALSE(info.IsBgMusic || info.IsEffectMusic || info.IsShake);
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::string>(LocalDataKey::AttackLv), "");
  EXPECT_EQ(LocalDataModel::LackKey,
            (std::vector<LocalDataKey>{LocalDataKey::MaxMapLv, LocalDataKey::MaxMapLv,
                                       LocalDataKey::AttackLv}));
  EXPECT_FALSE(PlayerPrefs::HasKey(LocalDataModel::StoreKey(LocalDataKey::MaxMapLv)))
      << "a read must not create the slot";
}

TEST_F(LocalDataTest, UnreadableSlotTextGivesDefaultAndKeepsTheText) {
  struct Case { const char* stored; int expectedInt; };
  // Broken JSON, valid JSON of another type and numbers outside the range of int all give 0.
  // Wrapped to 32 bits, -3000000000 would come back as 1294967296, so the range has to be checked
  // before narrowing. The last row is the lowest int and must still be accepted.
  const Case cases[] = {{"not json", 0}, {"{\"a\":", 0}, {"\"text\"", 0}, {"1e99", 0},
                        {"-3000000000", 0}, {"4294967296", 0}, {"[1,2]", 0}, {"42", 42},
                        {"-2147483648", -2147483648}};
  for (const Case& c : cases) {
    const std::string key = LocalDataModel::StoreKey(LocalDataKey::AttackSpeedLv);
    PlayerPrefs::SetString(key, c.stored);
    EXPECT_EQ(LocalDataModel::GetLocalDataByKey<int>(LocalDataKey::AttackSpeedLv), c.expectedInt)
        << c.stored;
    // Writing the default back after a failed read would lose the original text.
    EXPECT_EQ(PlayerPrefs::GetString(key), c.stored);
  }
  EXPECT_TRUE(LocalDataModel::LackKey.empty()) << "unreadable is not the same as absent";

  // A record with a member missing keeps the members it has.
  PlayerPrefs::SetString(LocalDataModel::StoreKey(LocalDataKey::LocalMusicInfo), R"({"IsShake":true})");
  auto info = LocalDataModel::GetLocalDataByKey<LocalMusicInfo>(LocalDataKey::LocalMusicInfo);
  EXPECT_TRUE(info.IsShake);
  EXPECT_FALSE(info.IsBgMusic);
  // A member of the wrong type makes the whole record unreadable.
  PlayerPrefs::SetString(LocalDataModel::StoreKey(LocalDataKey::LocalMusicInfo),
                         R"({"IsShake":"yes","IsBgMusic":true})");
  info = LocalDataModel::GetLocalDataByKey<LocalMusicInfo>(LocalDataKey::LocalMusicInfo);
  // IsBgMusic is a valid true in the text but still reads as false, unlike MusicUtil::FromJson,
  // which keeps the readable members of a damaged record.
  EXPECT_FALSE(info.IsShake || info.IsBgMusic);
}

TEST_F(LocalDataTest, ValueThatCannotBeJsonLeavesTheSlotAlone) {
  LocalDataModel::SetLocalDataByKey(LocalDataKey::Today, std::string("kept"));
  // The byte 0xff cannot occur in UTF-8, so the string has no JSON form. The setter reports false
  // and the earlier value stays.
  EXPECT_FALSE(LocalDataModel::SetLocalDataByKey(LocalDataKey::Today, std::string("bad \xff utf8")));
  EXPECT_EQ(LocalDataModel::GetLocalDataByKey<std::string>(LocalDataKey::Today), "kept");
}

TEST_F(LocalDataTest, StringArraysJoinAndSplit) {
  struct Case { char sep; Strings in; std::string stored; };
  // A list of n elements is stored with n-1 separators, so {"", "x", ""} becomes ",x," and splits
  // back into three elements. A list holding one empty string is stored as empty text.
  const Case cases[] = {
      {'\n', {"a", "b", "c"}, "a\nb\nc"},
      {',', {"", "x", ""}, ",x,"},
      {';', {""}, ""},
      {'|', {"one"}, "one"},
  };
  for (const Case& c : cases) {
    // The overloads without a separator argument use a newline, so the '\n' row goes through them
    // and the other rows pass their separator.
    ASSERT_TRUE(c.sep == '\n' ? Tool::SetStringArray("arr", c.in) : Tool::SetStringArray("arr", c.sep, c.in));
    EXPECT_EQ(PlayerPrefs::GetString("arr"), c.stored);
    EXPECT_EQ(c.sep == '\n' ? Tool::GetStringArray("arr") : Tool::GetStringArray("arr", c.sep), c.in)
        << c.stored;
  }
  PlayerPrefs::SetString("empty", "");
  EXPECT_EQ(Tool::GetStringArray("empty"), Strings{""}) << "stored empty string is one element";
  // The key exists, so the default "d" and the count 3 play no part.
  EXPECT_EQ(Tool::GetStringArray("empty", ',', "d", 3), Strings{""});
  // Three separators make four elements; the doubled one and the trailing one each give an empty
  // string.
  PlayerPrefs::SetString("split", "a\n\nb\n");
  EXPECT_EQ(Tool::GetStringArray("split"), (Strings{"a", "", "b", ""}));
}

TEST_F(LocalDataTest, StringArrayAbsentAndRefusedWrites) {
  EXPECT_EQ(Tool::GetStringArray("nope"), Strings{});
  EXPECT_EQ(Tool::GetStringArray("nope", ','), Strings{});
  // With a default and a count, an absent key gives that many copies of the default; a negative
  // count gives an empty list.
  EXPECT_EQ(Tool::GetStringArray("nope", "x", 3), (Strings{"x", "x", "x"}));
  EXPECT_EQ(Tool::GetStringArray("nope", ',', "", 2), (Strings{"", ""}));
  EXPECT_EQ(Tool::GetStringArray("nope", "x", -1), Strings{});
  EXPECT_FALSE(PlayerPrefs::HasKey("nope"));

  ASSERT_TRUE(Tool::SetStringArray("arr", {"old", "value"}));
  // An empty list would join to empty text, which reads back as one empty element, so the write is
  // refused instead of changing its meaning.
  EXPECT_FALSE(Tool::SetStringArray("arr", Strings{}));
  EXPECT_FALSE(Tool::SetStringArray("arr", ',', Strings{}));
  EXPECT_FALSE(Tool::SetStringArray("fresh", Strings{}));
  EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
  // An element holding the separator would come back as two elements.
  EXPECT_FALSE(Tool::SetStringArray("arr", ',', {"a,b", "c"}));
  // The value survives all three refused writes to this key.
  EXPECT_EQ(Tool::GetStringArray("arr"), (Strings{"old", "value"}));
}
