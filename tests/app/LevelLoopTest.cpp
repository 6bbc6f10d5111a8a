// Whole levels played by scripts through the real program, as a player would: from the main
// scene through wins, losses and continues, with what was stored read back by the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "../flow/GameSceneHarness.h"
#include "GameProcess.h"

namespace {
using gameprocess::Dumps;
using gameprocess::RunGame;
using nlohmann::json;

// Row 0 is the bottom row. A level of six reds and one move: the top row's chain spends the
// move, the level is lost, and after a continue the bottom row's chain wins it.
const std::string kTwoChains = gamescenetest::LevelJson({"rrr", "rrr"}, 1, {{"e_red", 6}});
// One chain of the top row wins it, four moves left over.
const std::string kOneChain = gamescenetest::LevelJson({"rrr", "gbg"}, 5, {{"e_red", 3}});

class LevelLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Script(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  static bool Lists(const json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  gamescenetest::TempAssets assets_;
  gameprocess::TempDir dir_;
};
}  // namespace

// Levels 11 to 13: none has a tutorial or a booster introduction, and 12, a multiple of 3,
// brings the rating prompt.
TEST_F(LevelLoopTest, MainSceneToThreeLevelsAndHomeKeepsEveryStoredValueAcrossARestart) {
  assets_.WriteLevel(11, kOneChain);
  assets_.WriteLevel(12, kTwoChains);
  assets_.WriteLevel(13, kTwoChains);
  const std::string data = dir_ / "data";
  const std::string script = Script("loop.txt", R"(# level 11: won with one chain
tap MainUI/MS_BtnMgr/Start
settle
drag 0,1 1,1 2,1
settle
wait 3
dump
# level 12: lost, continued for coins, won
tap GameUI/VictoryPanel/Bottom/Next
settle
drag 0,1 1,1 2,1
settle
wait 2
dump
tap GameUI/LossPanel/continue/ContinueCoins
wait 1
settle
dump
drag 0,0 1,0 2,0
settle
wait 3
dump
tap GameUI/VictoryPanel/Evaluation/Panel/Close
wait 0.5
# level 13: lost; a skipped video gives nothing, a watched one three moves
tap GameUI/VictoryPanel/Bottom/Next
settle
drag 0,1 1,1 2,1
settle
wait 2
ads rewarded skip
tap GameUI/LossPanel/continue/ContinueAd
wait 8
dump
ads rewarded success
tap GameUI/LossPanel/continue/ContinueAd
wait 8
settle
dump
drag 0,0 1,0 2,0
settle
wait 3
tap GameUI/VictoryPanel/Bottom/Exit
wait 1
dump
)");
  gameprocess::Result r = RunGame("--headless --seed 3 --assets " + assets_.dir() + " --data-dir " + data +
                                  " --pref Level=11 --pref MoneyCount=150 --pref HeartCount=5 --script " + script);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<json> d = Dumps(r.out);
  ASSERT_EQ(d.size(), 7u) << r.out;

  // 11 won: four moves left are four stars, the level moves on.
  EXPECT_EQ(d[0]["panels"]["VictoryPanel"], true);
  EXPECT_EQ(d[0]["prefs"]["Level"], 12);
  EXPECT_EQ(d[0]["prefs"]["StarCount"], 4);
  for (const char* b : {"Next", "Double", "Exit"})
    EXPECT_TRUE(Lists(d[0]["buttons"], std::string("GameUI/VictoryPanel/Bottom/") + b)) << b;

  // 12 lost: the offer, with both ways to continue and the way out.
  EXPECT_EQ(d[1]["levelFile"], 12);
  EXPECT_EQ(d[1]["panels"]["LosePanel"], true);
  for (const char* b : {"ContinueCoins", "ContinueAd", "Exit"})
    EXPECT_TRUE(Lists(d[1]["buttons"], std::string("GameUI/LossPanel/continue/") + b)) << b;
  // Continued for 100 coins: three moves, the board plays on.
  EXPECT_EQ(d[2]["panels"]["LosePanel"], false);
  EXPECT_EQ(d[2]["step"], 3);
  EXPECT_EQ(d[2]["prefs"]["MoneyCount"], 50);
  // Won with two moves left; the rating prompt opens over the victory panel.
  EXPECT_EQ(d[3]["panels"]["VictoryPanel"], true);
  EXPECT_EQ(d[3]["panels"]["EvaluationScript"], true);
  EXPECT_EQ(d[3]["prefs"]["StarCount"], 6);
  EXPECT_EQ(d[3]["prefs"]["Level"], 13);

  // 13 lost: the skipped video left the offer up and the moves at 0; the watched one gave 3.
  EXPECT_EQ(d[4]["levelFile"], 13);
  EXPECT_EQ(d[4]["panels"]["LosePanel"], true);
  EXPECT_EQ(d[4]["step"], 0);
  EXPECT_EQ(d[5]["panels"]["LosePanel"], false);
  EXPECT_EQ(d[5]["step"], 3);
  std::vector<std::string> rewarded;
  for (const json& a : d[5]["ads"])
    if (a["kind"] == "rewarded") rewarded.push_back(a["position"].get<std::string>() + " " + a["answer"].get<std::string>());
  EXPECT_EQ(rewarded, (std::vector<std::string>{"LoseGetHeart skip", "LoseGetHeart success"}));

  // Home: nothing cost a heart.
  EXPECT_EQ(d[6]["scene"], 0);
  EXPECT_TRUE(Lists(d[6]["buttons"], "MainUI/MS_BtnMgr/Start"));

  // The next run of the program finds all of it stored.
  r = RunGame("--headless --assets " + assets_.dir() + " --data-dir " + data + " --dump-state");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  json prefs = json::parse(gameprocess::LastLine(r.out))["prefs"];
  EXPECT_EQ(prefs["Level"], 14);
  EXPECT_EQ(prefs["StarCount"], 8);
  EXPECT_EQ(prefs["MoneyCount"], 50);
  EXPECT_EQ(prefs["HeartCount"], 5);
}

TEST_F(LevelLoopTest, ABombArmedByItsButtonClearsItsSquareWithoutSpendingAMove) {
  // Level 9: the bomb is unlocked, its introduction was on level 8.
  assets_.WriteLevel(9, gamescenetest::LevelJson({"rgby", "gbyr", "byrg", "yrgb"}, 5, {{"e_red", 30}}));
  const std::string script = Script("bomb.txt", R"(settle
tap GameUI/PropsButton/Props/Bomb/AroundDestory_btn
dump
press 1,1
release
wait 3
settle
dump
)");
  gameprocess::Result r = RunGame("--headless --seed 3 --scene 1 --pref Level=9 --assets " + assets_.dir() +
                                  " --script " + script);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<json> d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["boosters"]["armed"], "Around");
  EXPECT_EQ(d[0]["boosters"]["tips"], true);
  EXPECT_EQ(d[0]["boosters"]["bomb"], 3) << "three free on unlocking";

  // The square of columns 0-2, rows 0-2 holds two reds.
  EXPECT_EQ(d[1]["targets"][0]["got"], 2);
  EXPECT_EQ(d[1]["step"], 5);
  EXPECT_EQ(d[1]["boosters"]["armed"], "Normal");
  EXPECT_EQ(d[1]["boosters"]["bomb"], 2);
  EXPECT_EQ(d[1]["prefs"]["AroundKey"], 2);
}

// The next answer of the test ads and the test store, chosen by script lines; a word they do
// not take stops the run as any bad line does.
TEST_F(LevelLoopTest, AdAndStoreLinesTakeTheirAnswersAndRefuseOthers) {
  struct Case { const char* line; int code; const char* says; };
  for (const Case& c : {Case{"ads rewarded success", 0, ""}, Case{"ads rewarded noad", 0, ""},
                        Case{"ads interstitial nofill", 0, ""}, Case{"store next cancel", 0, ""},
                        Case{"store next fail", 0, ""},
                        Case{"ads rewarded maybe", 3, "line 1: ads rewarded takes one of"},
                        Case{"ads rewarded player", 3, "usage: ads rewarded success|skip|noad"},
                        Case{"ads interstitial skip", 3, "line 1: ads interstitial takes one of"},
                        Case{"ads", 3, "ads takes rewarded or interstitial"},
                        Case{"ads rewarded success now", 3, "line 1: ads rewarded takes"},
                        Case{"store confirm", 3, "store takes next"},
                        Case{"store next", 3, "line 1: store next takes"}}) {
    gameprocess::Result r = RunGame("--headless --script " + Script("line.txt", std::string(c.line) + "\n"));
    EXPECT_EQ(r.exitCode, c.code) << c.line << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.line << "\n" << r.out;
  }
}

// Each pop-up lies over what it dims: a tap on the booster bar or the scene's buttons under it
// reaches the pop-up, not the button.
TEST_F(LevelLoopTest, PopUpsCoverTheBoosterBarAndTheScenesButtons) {
  assets_.WriteLevel(11, kOneChain);
  assets_.WriteLevel(12, kTwoChains);
  struct Case { int level; const char* open; const char* tap; const char* coveredBy; };
  for (const Case& c : {Case{11, "drag 0,1 1,1 2,1\nsettle\nwait 3", "GameUI/PropsButton/Props/Single/SingleDestory_btn",
                             "GameUI/VictoryPanel"},
                        Case{12, "drag 0,1 1,1 2,1\nsettle\nwait 2", "GameUI/PropsButton/Props/Bomb/AroundDestory_btn",
                             "GameUI/LossPanel"},
                        Case{11, "tap GameUI/Pause\nwait 1", "GameUI/PropsButton/Props/Single/SingleDestory_btn",
                             "GameUI/PausePanel"},
                        Case{11, "tap GameUI/Settings\nwait 1", "GameUI/PropsButton/Props/Single/SingleDestory_btn",
                             "GameUI/Setting_Panel"},
                        Case{12, "tap GameUI/PropsButton/Props/Bomb/AroundDestory_btn\nwait 1", "GameUI/Pause",
                             "GameUI/PropsButton/Shop"}}) {
    SCOPED_TRACE(c.open);
    const std::string script = Script("cover.txt", std::string("settle\n") + c.open + "\ntap " + c.tap + "\n");
    gameprocess::Result r = RunGame("--headless --seed 3 --scene 1 --pref Level=" + std::to_string(c.level) +
                                    " --pref AroundKey=0 --assets " + assets_.dir() + " --script " + script);
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find(std::string("it is covered by \"") + c.coveredBy), std::string::npos) << r.out;
  }
}
