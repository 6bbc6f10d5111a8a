// The host's command line and scripted play: bad input names its line and stops the run,
// buttons are tapped by their object path, the clock moves on command, and a script follows
// the game from scene to scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>

#include "app/common/App.h"
#include "app/common/Script.h"
#include "../flow/GameSceneHarness.h"
#include "platform/AudioBackend.h"
#include "platform/Clock.h"
#include "platform/PlayerPrefs.h"
#include "platform/ScriptCommands.h"
#include "platform/World.h"
#include "scenes/UiBuild.h"
#include "toolutil/UIObjectMask.h"

namespace {
using nlohmann::json;

// These tests run the game inside the test process. World, the clock and the stored preferences
// are shared by the whole process, so each test boots its own game and leaves the world reset
// behind it.
class ScriptTest : public ::testing::Test {
 protected:
  // Level 7 has no tutorial, so no panel of that kind stands between a script and the board.
  void SetUp() override { BootGame(7); }
  void TearDown() override {
    engine::World::Get().Reset();
    // Some tests fix the clock or move it by script; without this the next test would start with
    // that time.
    engine::Clock::UseRealTime();
  }
  void BootGame(int level, int scene = 1, const std::string& assets = "") {
    // SetUp has already booted a game when a test calls this again for another level or scene, so
    // the old world goes first.
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.seed = 3;
    o.assets = assets;
    o.prefs = {{"Level", std::to_string(level)}};
    // A failed ASSERT returns from BootGame alone. In SetUp that still keeps the test body from
    // running, but a test that calls BootGame itself carries on after it.
    ASSERT_TRUE(app::Boot(o));
    // 200 frames of 1/60 s are about 3.3 s of game time, in which the scene's opening can play out
    // before a script touches it.
    for (int i = 0; i < 200; ++i) app::StepFrame(1 / 60.f);
  }
  app::ScriptResult Run(const std::string& text) {
    // Scripts step the game with the same function and frame length as BootGame, so "wait 0.5" is
    // 30 frames however fast the machine is. What a script prints is kept in `dumped`, one entry
    // for each call.
    return app::RunScript(text, 1 / 60.f, app::StepFrame, [this](const std::string& s) { dumped.push_back(s); });
  }
  // Runs the script, then returns the dump it ends with.
  json RunAndDump(const std::string& text) {
    // Old lines are dropped, so that the last entry cannot be one from an earlier run.
    dumped.clear();
    // The line break before "dump" closes the caller's last line. With an empty text it leaves a
    // blank line, which scripts allow.
    app::ScriptResult r = Run(text + "\ndump\n");
    EXPECT_TRUE(r.ok) << r.error;
    // A script that stopped before it printed anything gives a null value.
    return dumped.empty() ? json() : json::parse(dumped.back());
  }
  // The victory panel's way home among the dump's buttons, wherever its layout puts it.
  static std::string VictoryExit(const json& j) {
    // rfind with position 0 tests for the prefix. The length check must come before the substr,
    // because size() - 5 on a shorter path would wrap round to a huge position and substr would
    // throw.
    for (const std::string path : j["buttons"])
      if (path.rfind("GameUI/VictoryPanel/", 0) == 0 && path.size() > 5 && path.substr(path.size() - 5) == "/Exit")
        return path;
    // An empty text means that no such button was listed; callers assert on it before they build a
    // tap line from it.
    return "";
  }
  std::vector<std::string> dumped;
};
}  // namespace

TEST_F(ScriptTest, BadLinesStopTheRunNamingTheLine) {
  struct Case { std::string script; const char* mentions; };
  const std::string longLine = "jump \x1b[31m" + std::string(100, 'x');
  // "jump " is 5 characters, the escape byte 1 and "[31m" 4, so 70 of the 100 x's fill the echo up
  // to 80. The escape byte shows as '?', and the dots come on top of the 80. The text is a named
  // constant because the case below keeps a bare pointer into it.
  const std::string longEcho = "(\"jump ?[31m" + std::string(70, 'x') + "...\")";
  for (const Case& c : {Case{"wait 0.1\njump 1,1\n", "line 2: unknown command \"jump\""},
                        Case{"\n# comment\ndrag 1;1 2,2\n", "line 3: bad cell \"1;1\""},
                        Case{"press 40,40\n", "line 1: no ball at cell 40,40"},
                        Case{"press 99999999999,1\n", "line 1: bad cell"},
                        Case{"wait -1\n", "line 1: wait takes"},
                        Case{"wait nan\n", "line 1: wait takes"},
                        Case{"wait inf\n", "line 1: wait takes"},
                        Case{"wait 0.1\nwait 0.1\npointer 10\n", "line 3: pointer takes X Y"},
                        Case{"pointer nan 5\n", "line 1: pointer takes X Y"},
                        Case{"tap inf 5\n", "line 1: tap X Y takes a point on the screen"},
                        Case{"tap 1e999 5\n", "line 1: tap X Y takes a point on the screen"},
                        Case{"settle now\n", "line 1: settle takes no arguments"},
                        Case{"clock 60\n", "line 1: clock takes +SECONDS"},
                        Case{"clock +1.5\n", "line 1: clock takes +SECONDS"},
                        Case{"clock +-60\n", "line 1: clock takes +SECONDS"},
                        Case{"clock +\n", "line 1: clock takes +SECONDS"},
                        Case{"clock +99999999999999999999\n", "line 1: clock takes +SECONDS"},
                        Case{"clock\n", "line 1: clock takes +SECONDS"},
                        // The echo is cut at 80 characters and never carries control bytes.
                        Case{longLine + "\n", longEcho.c_str()}}) {
    SCOPED_TRACE(c.script);
    app::ScriptResult r = Run(c.script);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    // This looks through the whole message, so the escape byte may not slip in outside the quoted
    // echo either.
    EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
  }
}

TEST_F(ScriptTest, DumpPrintsTheStateAndWaitAdvancesGameTime) {
  uint64_t before = engine::World::Get().frame();
  app::ScriptResult r = Run("dump\nwait 0.5\nsettle\ndump\n");
  ASSERT_TRUE(r.ok) << r.error;
  // Half a second at 1/60 s a frame is 30 frames. It is a lower bound, since settle may run more
  // of them.
  EXPECT_GE(engine::World::Get().frame() - before, 30u);
  ASSERT_EQ(dumped.size(), 2u);
  // Readers such as gameprocess::Dumps split the output into lines and parse each one alone, so a
  // break inside a dump would cut the JSON apart.
  EXPECT_EQ(dumped[0].find('\n'), std::string::npos) << "one line";
  json j = json::parse(dumped[0]);
  EXPECT_EQ(j["levelFile"], 7);
  EXPECT_EQ(j["scene"], 1);
  EXPECT_EQ(j["prefs"]["Level"], 7);
  EXPECT_EQ(j["panels"]["NovicePanel"], false) << "level 7 has no tutorial";
  EXPECT_EQ(j["panels"]["VictoryPanel"], false);
  EXPECT_TRUE(j["buttons"].is_array());
  EXPECT_TRUE(j["toasts"].is_array());
}

TEST_F(ScriptTest, ClockMovesBothClocksWithoutRunningFrames) {
  // The time is fixed first, so that the sums below are exact; a running clock could tick on
  // between the script and the check.
  engine::Clock::SetFixedUtc(1'700'000'000);
  uint64_t frame = engine::World::Get().frame();
  app::ScriptResult r = Run("clock +1800\nclock +0\nclock +86400\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(engine::World::Get().frame(), frame);
  // 1,800 s and 86,400 s add up to 1,700,088,200. "+0" is accepted and adds nothing.
  EXPECT_EQ(engine::Clock::UtcNowSeconds(), 1'700'000'000 + 1800 + 86400);
  // The expected local time is worked out from the same instant, so the test holds in whatever
  // time zone it runs.
  EXPECT_EQ(engine::Clock::NowLocal(), engine::DateTime::FromUnixLocal(1'700'000'000 + 1800 + 86400));
}

// Buttons of a small panel laid over the game scene: each way a tap can go wrong, and the
// sound every kind of button makes.
TEST_F(ScriptTest, TapPressesButtonsByPathAndRefusesWhatCannotBeTapped) {
  using namespace scenes;
  GameObject* canvas = MakeCanvas("TestUI", 50);
  canvas->AddComponent<UIObjectMask>();  // presses here stay off the board beneath
  int pressed = 0;
  // Every button counts into the same `pressed`, and the button is returned so that the lines
  // below can change the one property that matters to their case.
  auto button = [&](const char* name, Vector2 pos) {
    engine::Button* b = MakeButton(canvas, name, "", {0.5f, 0.5f}, pos, {200, 100});
    b->onClick.AddListener([&pressed] { ++pressed; });
    return b;
  };
  // Plain keeps the sound a button is made with, Named sets its own, and Silent's empty name
  // stands for no sound at all.
  button("Plain", {0, 0});
  button("Named", {0, 200})->clickSound = "DL_Btn";
  button("Silent", {0, 400})->clickSound = "";
  button("Hidden", {0, -200})->gameObject()->SetActive(false);
  button("Locked", {0, -400})->interactable = false;
  button("Under", {300, 0});
  // Cover has the same centre as Under and is larger, 260 by 160 against 200 by 100, so it hides
  // Under whole. It is added after Under, and at x 300 it leaves Plain in the middle free.
  AddImage(MakeRect(canvas, "Cover", {0.5f, 0.5f}, {300, 0}, {260, 160}), "");
  // 3000 units to the side lies far outside a screen 1080 wide.
  button("Away", {3000, 0});
  app::StepFrame(1 / 60.f);

  json j = RunAndDump("");
  std::vector<std::string> buttons = j["buttons"];
  // Under is in the list although it is covered: the list holds buttons that are shown and
  // interactable, and whether something lies on top is found out only when a tap is tried.
  for (const char* listed : {"TestUI/Plain", "TestUI/Named", "TestUI/Silent", "TestUI/Under"})
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), listed), buttons.end()) << listed;
  for (const char* unlisted : {"TestUI/Hidden", "TestUI/Locked"})
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), unlisted), buttons.end()) << unlisted;

  struct Bad { const char* path; const char* says; };
  for (Bad b : {Bad{"TestUI/Nothing", "\"TestUI/Nothing\": no such object"},
                Bad{"TestUI/Hidden", "\"TestUI/Hidden\": it is hidden"},
                Bad{"TestUI/Locked", "\"TestUI/Locked\": it is not interactable"},
                Bad{"TestUI/Cover", "\"TestUI/Cover\": it is not a button"},
                Bad{"TestUI/Under", "\"TestUI/Under\": it is covered by \"TestUI/Cover\""},
                Bad{"TestUI/Away", "\"TestUI/Away\": it is off the screen"}}) {
    app::ScriptResult r = Run(std::string("wait 0\ntap ") + b.path + "\n");
    EXPECT_FALSE(r.ok) << b.path;
    EXPECT_NE(r.error.find(std::string("line 2: cannot tap ") + b.says), std::string::npos) << r.error;
  }
  // None of the refused taps may reach a listener, the covered button's included.
  EXPECT_EQ(pressed, 0);

  // The cast is to a reference, so it throws if the headless game is running on another kind of
  // audio backend.
  auto& rec = dynamic_cast<engine::RecordingAudioBackend&>(engine::AudioBackend::Get());
  struct Sound { const char* path; std::vector<std::string> clips; };
  for (const Sound& s : {Sound{"TestUI/Plain", {"tap_button"}}, Sound{"TestUI/Named", {"DL_Btn"}},
                         Sound{"TestUI/Silent", {}}}) {
    rec.ClearEvents();
    int before = pressed;
    app::ScriptResult r = Run(std::string("tap ") + s.path + "\n");
    ASSERT_TRUE(r.ok) << r.error;
    // One tap is one press, though it is made of a pointer going down and coming up.
    EXPECT_EQ(pressed, before + 1) << s.path;
    std::vector<std::string> played;
    // The background music may start at any time and says nothing about the button, so it is left
    // out. For the others the folder is cut off; in a name without '/', rfind gives npos, and npos
    // + 1 is 0, which keeps the whole name.
    for (const std::string& clip : rec.PlayedClips())
      if (clip != "game_bgm") played.push_back(clip.substr(clip.rfind('/') + 1));
    EXPECT_EQ(played, s.clips) << s.path;
  }
}

TEST_F(ScriptTest, CommandsFromOtherSubsystemsRunAndReportTheirErrors) {
  std::vector<std::string> seen;
  // A command reports success by returning an empty text; anything else stops the script and
  // becomes its error. frames() steps the game from inside the command, and print() goes to the
  // same place as a dump.
  engine::ScriptCommands::Add("fill", "fill on|off", [&](const engine::ScriptCall& c) {
    // The arguments are checked before anything is done, so a refused call leaves no mark in
    // `seen` and runs no frames. Both returns are spelled std::string because a lambda without a
    // stated return type needs them to be the same.
    if (c.args.size() != 1 || (c.args[0] != "on" && c.args[0] != "off")) return std::string("fill takes on or off");
    seen.push_back(c.args[0]);
    c.frames(3);
    c.print("fill " + c.args[0]);
    return std::string();
  });
  uint64_t frame = engine::World::Get().frame();
  app::ScriptResult r = Run("fill on\nfill off\nfill maybe\n");
  // The command holds a reference to the local `seen`, while the list of commands outlives this
  // test, so it is removed before any check can end the test.
  engine::ScriptCommands::Remove("fill");
  EXPECT_FALSE(r.ok);
  // The line number comes from the script, the middle part from the command's return value, and
  // the usage from the text given to Add.
  EXPECT_NE(r.error.find("line 3: fill takes on or off (usage: fill on|off)"), std::string::npos) << r.error;
  EXPECT_EQ(seen, (std::vector<std::string>{"on", "off"}));
  // Two accepted calls of 3 frames each make 6; the refused third adds none.
  EXPECT_EQ(engine::World::Get().frame() - frame, 6u);
  EXPECT_EQ(dumped, (std::vector<std::string>{"fill on", "fill off"}));
  EXPECT_NE(Run("fill on\n").error.find("unknown command \"fill\""), std::string::npos) << "removed";
}

// From the main scene into the first level and back by its buttons, the script running on
// through both scene loads.
TEST_F(ScriptTest, TapsFromTheMainSceneIntoALevelAndBack) {
  gamescenetest::TempAssets assets;
  // The first level, made small: one chain of three wins it.
  assets.WriteLevel(1, gamescenetest::LevelJson({"rrr", "gbg"}, 5, {{"e_red", 3}}));
  // This replaces the game from SetUp with one that opens on the main scene and reads its levels
  // from the temporary folder.
  BootGame(1, 0, assets.dir());

  auto lists = [](const json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  json j = RunAndDump("");
  EXPECT_EQ(j["scene"], 0);
  EXPECT_FALSE(j["panels"].contains("NovicePanel")) << "the tutorial belongs to the game scene";
  EXPECT_TRUE(lists(j["buttons"], "MainUI/MS_BtnMgr/Start"));
  EXPECT_FALSE(j.contains("cells")) << "the main scene has no board";

  // The tap loads the game scene while the script is still running, and the wait goes on in the
  // new scene. The dump is taken there, so it lists the new scene's buttons and none of the old
  // ones.
  j = RunAndDump("tap MainUI/MS_BtnMgr/Start\nwait 1");
  EXPECT_EQ(j["scene"], 1);
  EXPECT_EQ(j["levelFile"], 1);
  EXPECT_EQ(j["panels"]["NovicePanel"], true) << "the first level opens with the tutorial";
  EXPECT_EQ(j["panels"]["VictoryPanel"], false);
  EXPECT_TRUE(lists(j["buttons"], "GameUI/NovicePanel/Panel/Close"));
  EXPECT_FALSE(lists(j["buttons"], "MainUI/MS_BtnMgr/Start"));

  // The tutorial is closed first so that the drag can reach the board. Row 0 is the bottom, so 0,1
  // 1,1 2,1 is the "rrr" row, whose three balls meet the target of 3 reds. The wait gives the
  // victory panel time to open.
  j = RunAndDump("tap GameUI/NovicePanel/Panel/Close\nsettle\ndrag 0,1 1,1 2,1\nsettle\nwait 3");
  EXPECT_EQ(j["panels"]["NovicePanel"], false);
  EXPECT_EQ(j["panels"]["VictoryPanel"], true) << j.dump();
  EXPECT_EQ(j["prefs"]["Level"], 2) << "a won level moves the stored level on";

  // The victory panel's way home, wherever its layout puts it.
  std::string home = VictoryExit(j);
  ASSERT_FALSE(home.empty()) << j["buttons"].dump();
  j = RunAndDump("tap " + home + "\nwait 0.5");
  EXPECT_EQ(j["scene"], 0);
  EXPECT_FALSE(j["panels"].contains("VictoryPanel"));
  EXPECT_EQ(j["prefs"]["Level"], 2);
  EXPECT_TRUE(lists(j["buttons"], "MainUI/MS_BtnMgr/Start"));
  EXPECT_FALSE(j.contains("cells"));
}

TEST(AppArgsTest, FlagsParseAndBadOnesAreRefused) {
  std::string err;
  {
    const char* argv[] = {"orblink", "--headless", "--frames", "10", "--pref", "Level=7", "--pref",
                          "Name=a=b", "--size", "540x960", "--seed", "9", "--now", "1700000000",
                          "--dt", "0.001", "--renderer", "software"};
    // The 18 is the number of entries in argv, the program's name included. It has to grow with
    // the list, or the options added at the end would not be read.
    auto o = app::ParseArgs(18, const_cast<char**>(argv), err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 10);
    ASSERT_EQ(o->prefs.size(), 2u);
    // Only the first '=' divides key from value, so a value may hold more of them.
    EXPECT_EQ(o->prefs[1].second, "a=b");
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(*o->seed, 9u);
    EXPECT_EQ(*o->now, 1700000000);
    // 0.001 is the smallest step allowed, so this also checks that the lower end of the range is
    // included.
    EXPECT_FLOAT_EQ(o->dt, 0.001f);
    EXPECT_EQ(o->renderer, "software");
  }
  struct Bad { std::vector<const char*> args; const char* says; };
  // The first cases test the form of an option, the --pref ones the value against what its key
  // allows. " 5" and "540x960junk" are there because common number parsers skip leading spaces and
  // stop quietly at trailing text. 2024-02-30 has the right form but is no real day.
  // /proc/self/status serves as a file that exists and is not a folder, which ties that case to
  // Linux.
  for (const Bad& b : {Bad{{"--frames"}, "--frames needs a value"},
                       Bad{{"--frames", "x"}, "--frames takes"},
                       Bad{{"--frames", " 5"}, "--frames takes"},
                       Bad{{"--pref", "=1"}, "--pref takes KEY=VALUE"},
                       Bad{{"--size", "10"}, "--size takes WxH"},
                       Bad{{"--size", "540x960junk"}, "--size takes WxH"},
                       Bad{{"--size", "540x"}, "--size takes WxH"},
                       Bad{{"--dt", "0"}, "--dt takes seconds from 0.001 to 1"},
                       Bad{{"--dt", "0.0000001"}, "--dt takes seconds from 0.001 to 1"},
                       Bad{{"--dt", "nan"}, "--dt takes"},
                       Bad{{"--now", "-1"}, "--now takes whole seconds"},
                       Bad{{"--now", "1.5"}, "--now takes whole seconds"},
                       Bad{{"--script", "/"}, "cannot read script /: it is a folder"},
                       Bad{{"--script", "/nonexistent/x.txt"}, "cannot read script /nonexistent/x.txt: no such file"},
                       Bad{{"--assets", "/nonexistent"}, "--assets takes the game's assets folder; /nonexistent does not exist"},
                       Bad{{"--assets", "/proc/self/status"}, "/proc/self/status is not a folder"},
                       Bad{{"--pref", "Level=abc"}, "Level takes a whole number from 1 to 2147483647, not \"abc\""},
                       Bad{{"--pref", "Level=2.5"}, "Level takes a whole number"},
                       Bad{{"--pref", "Level=-3"}, "Level takes a whole number"},
                       Bad{{"--pref", "Level=0"}, "Level takes a whole number"},
                       Bad{{"--pref", "HeartCount=-1"}, "HeartCount takes a whole number from 0"},
                       Bad{{"--pref", "SwapKey=1e3"}, "SwapKey takes a whole number from 0"},
                       Bad{{"--pref", "MoneyCount=nan"}, "MoneyCount takes a number from 0 up"},
                       Bad{{"--pref", "MoneyCount=-0.5"}, "MoneyCount takes a number from 0 up"},
                       Bad{{"--pref", "P2_Skin3=5"}, "P2_Skin3 takes a whole number from 1 to 2"},
                       Bad{{"--pref", "HeartCountDownStamp=soon"}, "takes whole seconds since 1970"},
                       Bad{{"--pref", "ORVANE_AD_LAST_TIME_KEY=2024-02-30 10:00:00"}, "takes a local time"},
                       Bad{{"--pref", "VoD-MusicInfo={"}, "VoD-MusicInfo takes JSON text"},
                       Bad{{"--renderer", "opengl"}, "--renderer takes auto, gpu or software"},
                       Bad{{"--what"}, "unknown option --what"}}) {
    // ParseArgs gets argv as main does, with the program's name in front of the options.
    std::vector<const char*> argv{"orblink"};
    argv.insert(argv.end(), b.args.begin(), b.args.end());
    // A message left over from the case before could otherwise satisfy the check.
    err.clear();
    EXPECT_FALSE(app::ParseArgs(int(argv.size()), const_cast<char**>(argv.data()), err)) << b.args.back();
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }

  // Values go into the store in the kind the game reads them with.
  engine::PlayerPrefs::UseMemory();
  struct Stored { const char* key; const char* value; };
  for (Stored s : {Stored{"Level", "12"}, Stored{"MoneyCount", "250"}, Stored{"HeartCountDownStamp", "1700000000"},
                   Stored{"I", "42"}, Stored{"F", "0.5"}, Stored{"S", "hello"}})
    EXPECT_EQ(app::ApplyPref(s.key, s.value), "") << s.key;
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level"), 12);
  EXPECT_EQ(engine::PlayerPrefs::GetDouble("MoneyCount"), 250.0) << "coins are a number, not a whole number";
  // The value is all digits yet is read back as a text: here the key decides the kind, not the
  // look of the value.
  EXPECT_EQ(engine::PlayerPrefs::GetString("HeartCountDownStamp"), "1700000000");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("I"), 42);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("F"), 0.5f);
  EXPECT_EQ(engine::PlayerPrefs::GetString("S"), "hello");
  // ApplyPref returns its error as a text, so a result that is not empty means the value was
  // refused.
  EXPECT_NE(app::ApplyPref("Level", "abc"), "");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level"), 12) << "a refused value stores nothing";
}

// The whole loop as a new player meets it, on a store in a folder of its own: home opens with
// five full hearts on level 1, the level is won by a drag, home shows the map moved on, and
// a restart of the program finds it there still.
TEST_F(ScriptTest, FreshInstallPlaysAWinAndTheMapAdvancesAcrossARestart) {
  gamescenetest::TempAssets assets;
  assets.WriteLevel(1, gamescenetest::LevelJson({"rrr", "gbg"}, 5, {{"e_red", 3}}));
  // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/orblink-loop-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // BootGame cannot be used here: it passes a Level preference, which would hide the level the
  // store holds after the restart. Both boots use the same options, so what differs between them
  // can come only from the data folder.
  auto boot = [&] {
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = 0;
    o.seed = 3;
    o.assets = assets.dir();
    o.dataDir = dir;
    ASSERT_TRUE(app::Boot(o));
    for (int i = 0; i < 10; ++i) app::StepFrame(1 / 60.f);
  };
  // A level without a row gives a null value, and asking that for "state" gives null again, so the
  // check fails with a message instead of reading past the rows.
  auto row = [](const json& j, int level) {
    for (const json& r : j["map"]["rows"])
      if (r["level"] == level) return r;
    return json();
  };
  boot();
  json j = RunAndDump("");
  EXPECT_EQ(j["scene"], 0);
  EXPECT_EQ(j["hearts"], (json{{"count", 5}, {"text", "Full"}}));
  EXPECT_EQ(j["map"]["level"], 1);
  // In the map's rows "passing" marks the level to play next, "nopass" one not reached yet, and
  // "pass" one that is won.
  EXPECT_EQ(row(j, 1)["state"], "passing");
  EXPECT_EQ(row(j, 2)["state"], "nopass");

  j = RunAndDump("tap MainUI/MS_BtnMgr/Start\nwait 1\ntap GameUI/NovicePanel/Panel/Close\nsettle\n"
                 "drag 0,1 1,1 2,1\nsettle\nwait 3");
  ASSERT_EQ(j["panels"]["VictoryPanel"], true) << j.dump();
  std::string home = VictoryExit(j);
  ASSERT_FALSE(home.empty()) << j["buttons"].dump();
  // 0.2 s is only 12 frames: long enough to be home, too short for the path to be finished. The 2
  // s below let it end.
  j = RunAndDump("tap " + home + "\nwait 0.2");
  EXPECT_EQ(j["scene"], 0);
  EXPECT_EQ(j["map"]["level"], 2);
  EXPECT_EQ(row(j, 2)["state"], "nopass") << "the path to level 2 is still being drawn";
  j = RunAndDump("wait 2");
  EXPECT_EQ(row(j, 1)["state"], "pass");
  EXPECT_EQ(row(j, 1)["path"], 1.0);
  EXPECT_EQ(row(j, 2)["state"], "passing");
  EXPECT_EQ(j["hearts"]["count"], 5) << "a won level costs no heart";

  // Shutting down and booting again in the same process stands for a restart, with the data folder
  // as the link between the two games.
  app::Shutdown();
  boot();
  j = RunAndDump("wait 2");
  EXPECT_EQ(j["prefs"]["Level"], 2);
  EXPECT_EQ(j["map"]["level"], 2);
  EXPECT_EQ(row(j, 1)["state"], "pass");
  EXPECT_EQ(row(j, 2)["state"], "passing");
  // The game is shut down before its data folder is deleted, so it is not still using the store at
  // that point.
  app::Shutdown();
  engine::World::Get().Reset();
  std::error_code ec;
  // With an error code given, a folder that cannot be removed does not throw and so does not fail
  // the test.
  std::filesystem::remove_all(dir, ec);
}
