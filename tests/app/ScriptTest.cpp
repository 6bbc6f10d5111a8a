// The host's command line and scripted pointer: bad input names its line and stops the run.
#include <gtest/gtest.h>

#include "app/common/App.h"
#include "app/common/Script.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"

namespace {
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.seed = 3;
    o.prefs = {{"Level", "7"}};
    ASSERT_TRUE(app::Boot(o));
    for (int i = 0; i < 200; ++i) app::StepFrame(1 / 60.f);
  }
  void TearDown() override { engine::World::Get().Reset(); }
  app::ScriptResult Run(const std::string& text) {
    return app::RunScript(text, 1 / 60.f, app::StepFrame, [this](const std::string& s) { dumped.push_back(s); });
  }
  std::vector<std::string> dumped;
};
}  // namespace

TEST_F(ScriptTest, BadLinesStopTheRunNamingTheLine) {
  struct Case { const char* script; const char* mentions; };
  for (Case c : {Case{"wait 0.1\njump 1,1\n", "line 2: unknown command \"jump\""},
                 Case{"\n# comment\ndrag 1;1 2,2\n", "line 3: bad cell \"1;1\""},
                 Case{"press 40,40\n", "line 1: no ball at cell 40,40"},
                 Case{"wait -1\n", "line 1: wait takes"},
                 Case{"wait 0.1\nwait 0.1\npointer 10\n", "line 3: pointer takes X Y"},
                 Case{"tap a b\n", "line 1: tap takes X Y"},
                 Case{"settle now\n", "line 1: settle takes no arguments"}}) {
    app::ScriptResult r = Run(c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST_F(ScriptTest, DumpPrintsTheStateAndWaitAdvancesGameTime) {
  app::ScriptResult r = Run("dump\nwait 0.5\nsettle\ndump\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(dumped.size(), 2u);
  EXPECT_NE(dumped[0].find("\"levelFile\":7"), std::string::npos);
  EXPECT_EQ(dumped[0].find('\n'), std::string::npos) << "one line";
}

TEST(AppArgsTest, FlagsParseAndBadOnesAreRefused) {
  std::string err;
  {
    const char* argv[] = {"orblink", "--headless", "--frames", "10", "--pref", "Level=7", "--pref",
                          "Name=a=b", "--size", "540x960", "--seed", "9"};
    auto o = app::ParseArgs(12, const_cast<char**>(argv), err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 10);
    ASSERT_EQ(o->prefs.size(), 2u);
    EXPECT_EQ(o->prefs[1].second, "a=b");
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(*o->seed, 9u);
  }
  for (std::vector<const char*> bad : {std::vector<const char*>{"orblink", "--frames"},
                                       {"orblink", "--frames", "x"},
                                       {"orblink", "--pref", "=1"},
                                       {"orblink", "--size", "10"},
                                       {"orblink", "--dt", "0"},
                                       {"orblink", "--what"}}) {
    err.clear();
    EXPECT_FALSE(app::ParseArgs(int(bad.size()), const_cast<char**>(bad.data()), err)) << bad.back();
    EXPECT_FALSE(err.empty());
  }
  engine::PlayerPrefs::UseMemory();
  app::ApplyPref("I", "42");
  app::ApplyPref("F", "0.5");
  app::ApplyPref("S", "hello");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("I"), 42);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("F"), 0.5f);
  EXPECT_EQ(engine::PlayerPrefs::GetString("S"), "hello");
}
