/*
 * Checks how a key becomes a text or an image in the current language, and how that language is
 * stored, overridden for a run, broadcast and reported. The fixture loads a small table into the
 * shared LanguageManager, and the base fixture captures both logs, so warnings can be compared as
 * whole lines. Tests of lookup alone set LanguageKey directly; SetLanguage is used where storing
 * and broadcasting matter. LoadTable() without an argument reads the table under the current
 * Resources root, which some tests point at a temporary folder. The command-line tests at the end
 * need none of this and use no fixture.
 */
#include "toolutil/LanguageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/common/App.h"
#include "platform/Inspect.h"
#include "services/LogUtility.h"

#include "LanguageTestUtil.h"
#include "toolutil/LanguageMgr.h"

namespace {
using langtest::Row;
using langtest::RowWith;
using L = LanguageType;

// The rows cover the cases on which a lookup turns: a plain text, one, two or no places for a
// value, an empty cell, a row that is too short and a repeated key. RowWith fills the other
// languages with the English text.
class LanguageManagerTest : public langtest::LanguageTest {
 protected:
  void SetUp() override {
    // The base goes first: it switches the store to memory and attaches the log sinks before the
    // manager is touched.
    langtest::LanguageTest::SetUp();
    ExcelManager table;
    table._dataArray = {
        RowWith("Play", L::Vi, "Chơi"),
        RowWith("Level *", L::Vi, "Cấp *"),
        Row({"*/10"}),
        Row({"a*b*c"}),
        RowWith("Empty", L::Vi, ""),
        Row({"Short"}),  // no cell for any language but English
        RowWith("NoStar", L::Vi, "Không"),
        RowWith("Play", L::Vi, "Second"),  // a second row with the same key
    };
    mgr = LanguageManager::Instance();
    mgr->LoadTable(table);
    // Lines logged while loading are dropped, so a test sees just those it causes itself.
    engineLog.clear();
  }
  LanguageManager* mgr = nullptr;
};

// One lookup with its expected text and warning. A case with an engine line also demands that
// something reached the service log, and a case without one demands silence in both.
struct LookupCase {
  L language;
  std::string key;
  const char* value;  // null: the plain lookup
  std::string expected;
  std::string engineLine;  // "" when nothing may be logged
};

TEST_F(LanguageManagerTest, LookupTable) {
  const std::string bangs = " !!!!!!!!!!!!!!!!!!!!!!";
  // With a value, the cell is cut at '*' and the value joins the first two pieces: "Cấp *" with
  // "12" gives "Cấp 12", while "a*b*c" with "5" gives "a5b" and loses the "c". A cell without '*'
  // gives the key back, and the cell's text ends the warning. An unknown key stands in for its own
  // text without a warning, and can still take a value.
  const std::vector<LookupCase> cases = {
      {L::En, "Play", nullptr, "Play", ""},
      {L::Vi, "Play", nullptr, "Chơi", ""},  // the first row with a key wins
      {L::Vi, "Empty", nullptr, "Empty", "Empty = null" + bangs},
      {L::Vi, "Short", nullptr, "Short", "Short = null" + bangs},
      {L::Vi, "Unknown", nullptr, "Unknown", ""},
      {L::En, "", nullptr, "", " = null" + bangs},
      {L::En, "Level *", "5", "Level 5", ""},
      {L::Vi, "Level *", "12", "Cấp 12", ""},
      {L::En, "*/10", "5", "5/10", ""},
      {L::En, "a*b*c", "5", "a5b", ""},
      {L::En, "Unknown *", "3", "Unknown 3", ""},
      {L::Vi, "NoStar", "5", "NoStar", "NoStar * null" + bangs + "Không"},
      {L::Vi, "Short", "5", "Short", "Short * null" + bangs + "Short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(LanguageTypes::Name(c.language)) + " '" + c.key + "'" +
                 (c.value ? std::string(" with '") + c.value + "'" : ""));
    // Set directly because SetLanguage would also store the choice, broadcast it and log the
    // language's name, which would break the checks for silence.
    mgr->LanguageKey = c.language;
    engineLog.clear();
    utilityLog.clear();
    // A null value selects the overload without one and is never passed on as a string.
    std::string got = c.value ? mgr->GetTextByKey(c.key, c.value) : mgr->GetTextByKey(c.key);
    EXPECT_EQ(got, c.expected);
    if (c.engineLine.empty()) {
      // The message is built on failure alone, when the log holds at least one line, so front()
      // has something to return.
      EXPECT_TRUE(engineLog.empty()) << engineLog.front();
      EXPECT_TRUE(utilityLog.empty());
    } else {
      EXPECT_TRUE(EngineLogHas(c.engineLine));
      EXPECT_FALSE(utilityLog.empty());
    }
  }
}

TEST_F(LanguageManagerTest, MarkerLinesOfAnEmptyCell) {
  mgr->LanguageKey = L::Vi;
  mgr->GetTextByKey("Empty");
  // The plain lookup writes two short markers and the lookup with a value writes one longer
  // marker. The explanation itself goes to the engine log, so these lists are complete.
  EXPECT_EQ(utilityLog, (std::vector<std::string>{"-----------LanguageManager--------------------------",
                                                   "-----------LanguageManager--------------------------"}));
  utilityLog.clear();
  mgr->GetTextByKey("NoStar", "1");
  EXPECT_EQ(utilityLog,
            (std::vector<std::string>{"-----------------------------LanguageManager--------------------------"}));
}

// The marker lines belong to the service log: silent unless its debug switch is on.
TEST_F(LanguageManagerTest, MarkerLinesGoThroughTheServiceLog) {
  ASSERT_TRUE(savedUtilitySink_);
  // Puts back the sink that the fixture set aside, so the markers take their normal route through
  // the service log into the captured engine log.
  LanguageLog::Sink() = savedUtilitySink_;
  mgr->LanguageKey = L::Vi;
  mgr->GetTextByKey("Empty");
  EXPECT_FALSE(EngineLogHas("-----------LanguageManager--------------------------"));
  Orvane::LogUtility::SetDebug(true);
  mgr->GetTextByKey("Empty");
  // The switch is shared by the whole process, so it goes off again before the check, whatever the
  // outcome.
  Orvane::LogUtility::SetDebug(false);
  EXPECT_TRUE(EngineLogHas("-----------LanguageManager--------------------------"));
}

TEST_F(LanguageManagerTest, MgrForwardsToTheManager) {
  mgr->LanguageKey = L::Vi;
  EXPECT_EQ(LanguageMgr::Instance()->GetValueToKey("Play"), "Chơi");
  EXPECT_EQ(LanguageMgr::Instance()->GetValueToKey("Level *", "7"), "Cấp 7");
  EXPECT_EQ(LanguageMgr::Instance()->gameObject()->name(), "LanguageMgr");
}

TEST_F(LanguageManagerTest, SetLanguageStoresLogsAndBroadcasts) {
  int heard = 0;
  // The listener refers to a local counter; TearDown empties the bus before another test can
  // broadcast to it.
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage,
                                DelMessageDelivery::Make("probe", [&](const MessageEntity* e) {
                                  EXPECT_EQ(e, nullptr);
                                  ++heard;
                                }));
  mgr->SetLanguage(L::Thai);
  EXPECT_EQ(mgr->LanguageKey, L::Thai);
  // The store holds the enum's number, 4 for Thai, so renumbering the languages would change the
  // meaning of choices already saved. The default of -1 tells a missing entry from a stored one.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey, -1), 4);
  EXPECT_TRUE(EngineLogHas("Thai"));
  EXPECT_EQ(heard, 1);
}

TEST_F(LanguageManagerTest, StoredValueIsReadBackAndADamagedOneIgnored) {
  engine::PlayerPrefs::SetInt(LanguageManager::kStoreKey, int(L::Kr));
  // Reading the type also copies the stored language into LanguageKey, as the next line shows.
  EXPECT_EQ(mgr->LanguageType(), L::Kr);
  EXPECT_EQ(mgr->LanguageKey, L::Kr);
  // Valid numbers run from 0 to 17, so 18 is the first one too large and -1 the first too small.
  // Each leaves the language read before in force.
  for (int bad : {18, -1, 1000}) {
    engine::PlayerPrefs::SetInt(LanguageManager::kStoreKey, bad);
    EXPECT_EQ(mgr->LanguageType(), L::Kr) << bad;
  }
  EXPECT_EQ(mgr->GetTextByKey("Play"), "Play");  // column 17 of the fixture is English
}

TEST_F(LanguageManagerTest, ForOneRunNothingIsStoredUntilThePlayerChooses) {
  engine::PlayerPrefs::SetInt(LanguageManager::kStoreKey, int(L::De));
  // The language for the run takes precedence over the stored one but does not replace it: the
  // store still says De while lookups use Vi.
  mgr->SetLanguageForRun(L::Vi);
  EXPECT_EQ(mgr->LanguageType(), L::Vi);
  EXPECT_EQ(mgr->GetTextByKey("Play"), "Chơi");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey), int(L::De));
  // A choice by the player ends the override and is written to the store.
  mgr->SetLanguage(L::Fr);
  EXPECT_FALSE(mgr->HasLanguageForRun());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey), int(L::Fr));
}

TEST_F(LanguageManagerTest, MissingOrMalformedTableLeavesEveryKeyShowing) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  engine::Resources::SetRoot(dir.path());
  mgr->LanguageKey = L::Vi;
  // A failed load also discards the fixture's rows. Every key is then unknown, and an unknown key
  // shows itself.
  EXPECT_FALSE(mgr->LoadTable());
  EXPECT_EQ(mgr->RowCount(), 0u);
  EXPECT_EQ(mgr->GetTextByKey("Play"), "Play");

  std::filesystem::create_directories(dir.path() + "/DataAssets");
  // In turn: a cell that is a number, an array at the top level, text that breaks off, and an
  // object without the expected member.
  for (const char* bad : {"{\"_dataArray\":[{\"Items\":[\"Play\", 7]}]}", "[1,2]", "{\"_dataArray\":[",
                          "{\"rows\":[]}"}) {
    std::ofstream(dir.path() + "/DataAssets/LanguageConfig.json") << bad;
    engineLog.clear();
    EXPECT_FALSE(mgr->LoadTable()) << bad;
    EXPECT_EQ(mgr->RowCount(), 0u) << bad;
    EXPECT_FALSE(engineLog.empty()) << bad;
  }
}

// The table read last is kept for the next load, but only for the very same text.
TEST_F(LanguageManagerTest, AChangedTableIsReadAnew) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  engine::Resources::SetRoot(dir.path());
  std::filesystem::create_directories(dir.path() + "/DataAssets");
  mgr->LanguageKey = L::Vi;
  // Going back to the first text on the third pass catches a cache that still serves the second.
  // The row count of 1 shows that loads replace rows rather than add to them.
  for (const char* text : {"Chơi", "Chơi lại", "Chơi"}) {
    ExcelManager table;
    table._dataArray = {RowWith("Play", L::Vi, text)};
    std::ofstream(dir.path() + "/DataAssets/LanguageConfig.json") << table.ToJson();
    ASSERT_TRUE(mgr->LoadTable());
    EXPECT_EQ(mgr->GetTextByKey("Play"), text);
    EXPECT_EQ(mgr->RowCount(), 1u);
  }
  std::ofstream(dir.path() + "/DataAssets/LanguageConfig.json") << "[1,2]";
  // The good table kept from the last load must not stand in for a broken one.
  EXPECT_FALSE(mgr->LoadTable());
  EXPECT_EQ(mgr->RowCount(), 0u);
}

TEST_F(LanguageManagerTest, ImagesFallBackToEnglish) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // The two pictures differ in size, so the width tells which file was really read.
  langtest::WritePngHeader(dir.path() + "/Imgs/En/logo.png", 10, 20);
  langtest::WritePngHeader(dir.path() + "/Imgs/PT/logo.png", 30, 40);
  engine::Resources::SetRoot(dir.path());

  mgr->LanguageKey = L::PT;
  engine::Sprite pt = mgr->GetImgByKey("logo");
  // The path names the resource under the root, without its extension.
  EXPECT_EQ(pt.path, "Imgs/PT/logo");
  EXPECT_EQ(pt.width, 30);
  mgr->LanguageKey = L::Vi;
  EXPECT_EQ(mgr->GetImgByKey("logo").path, "Imgs/En/logo");
  EXPECT_EQ(LanguageMgr::Instance()->GetResObj<engine::Sprite>("logo").path, "Imgs/En/logo");
  EXPECT_FALSE(mgr->GetImgByKey("missing"));
  // A key that climbs out of the folder gives an empty sprite, just like a missing one.
  EXPECT_FALSE(mgr->GetImgByKey("../../etc/passwd"));
}

// The shipped table: every row has a cell for every language and none is left empty, so no
// text the game shows falls back to English by accident.
TEST_F(LanguageManagerTest, ShippedTableIsComplete) {
  ASSERT_TRUE(mgr->LoadTable());
  ASSERT_GT(mgr->RowCount(), 0u);
  // The text is parsed again because lookups would hide what is checked here: gaps fall back to
  // English, and the first of two equal keys wins.
  auto text = engine::Resources::LoadText(LanguageManager::kTablePath);
  ASSERT_TRUE(text);
  std::string error;
  auto table = ExcelManager::FromJson(*text, error);
  ASSERT_TRUE(table) << error;
  std::set<std::string> keys;
  for (const auto& row : table->_dataArray) {
    // This has to stop the test, since the loop below indexes every language's cell. at(0) runs
    // just when the check fails, and throws on a row with no cells instead of reading past its
    // end.
    ASSERT_EQ(row.Items.size(), size_t(LanguageTypes::Count)) << row.Items.at(0);
    const std::string& key = row.Items[0];
    // Lookups use the first row with a key, so the translations in a second one would never be
    // shown.
    EXPECT_TRUE(keys.insert(key).second) << "'" << key << "' stands twice";
    // Object names carry keys between '-' and '=' or '#'.
    EXPECT_EQ(key.find_first_of("-=#"), std::string::npos) << "'" << key << "'";
    bool takesValue = key.find('*') != std::string::npos;
    for (int i = 0; i < LanguageTypes::Count; ++i) {
      const std::string& cell = row.Items[size_t(i)];
      EXPECT_FALSE(cell.empty()) << "'" << key << "' has no " << LanguageTypes::Name(LanguageType(i));
      // A text that takes a value must keep exactly one place for it in every language.
      if (takesValue) {
        // Without a '*' the lookup would show the key and log a warning; with two, the text after
        // the second would be lost.
        EXPECT_EQ(std::count(cell.begin(), cell.end(), '*'), 1)
            << "'" << key << "' in " << LanguageTypes::Name(LanguageType(i)) << ": " << cell;
      }
    }
  }
}

}  // namespace

namespace {

// Every localised image has an English one to fall back to, and every folder is a language.
TEST_F(LanguageManagerTest, ShippedImagesHaveTheEnglishFallback) {
  namespace fs = std::filesystem;
  fs::path imgs = fs::path(engine::Resources::Root()) / "Imgs";
  ASSERT_TRUE(fs::is_directory(imgs / "En"));
  int images = 0;
  for (const auto& folder : fs::directory_iterator(imgs)) {
    std::string lang = folder.path().filename().string();
    EXPECT_TRUE(LanguageTypes::FromName(lang)) << "Imgs/" << lang << " names no language";
    for (const auto& file : fs::recursive_directory_iterator(folder.path())) {
      if (!file.is_regular_file()) continue;
      ++images;
      // The path below the language folder is compared, subfolders and extension included:
      // Imgs/Vi/Tool/banner.png needs Imgs/En/Tool/banner.png.
      fs::path rel = fs::relative(file.path(), folder.path());
      EXPECT_TRUE(fs::exists(imgs / "En" / rel)) << "Imgs/" << lang << "/" << rel.string() << " has no English image";
    }
  }
  // Without this, folders holding no files would let the test pass having checked nothing.
  EXPECT_GT(images, 0);
}

TEST_F(LanguageManagerTest, StateDumpSectionTellsTheLanguage) {
  engine::Locale::SetCountry("vn");
  mgr->SetLanguage(L::Vi);
  auto it = engine::Inspect::Sections().find("language");
  ASSERT_NE(it, engine::Inspect::Sections().end());
  // The section is a function that builds its JSON when called, so it reports the state after
  // SetLanguage.
  auto j = nlohmann::json::parse(it->second());
  EXPECT_EQ(j["current"], "Vi");
  EXPECT_EQ(j["value"], 7);
  EXPECT_EQ(j["stored"], 7);
  // Set as "vn" and reported in capitals.
  EXPECT_EQ(j["country"], "VN");
  EXPECT_EQ(j["forRun"], false);
  EXPECT_EQ(j["rows"], mgr->RowCount());
}

TEST(LanguageCommandLine, LanguageAndCountryFlagsAreChecked) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string lang, country;
  };
  const std::vector<Case> cases = {
      {{"--lang", "Thai"}, true, "Thai", ""},
      {{"--lang", "thai"}, false, "", ""},  // member names are exact
      {{"--lang", "Xx"}, false, "", ""},
      {{"--lang"}, false, "", ""},
      {{"--country", "br"}, true, "", "br"},
      {{"--country", "BRA"}, false, "", ""},
      {{"--country", "1X"}, false, "", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{"orblink"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::vector<char*> ptrs;
    // The pointers are taken once argv is complete, because growing the vector could move the
    // strings and leave them dangling.
    for (auto& a : argv) ptrs.push_back(a.data());
    std::string error;
    auto o = app::ParseArgs(int(ptrs.size()), ptrs.data(), error);
    SCOPED_TRACE(argv.back());
    ASSERT_EQ(o.has_value(), c.ok) << error;
    if (o) {
      EXPECT_EQ(o->lang, c.lang);
      // The parser hands the country on as typed, so "br" stays in small letters.
      EXPECT_EQ(o->country, c.country);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
