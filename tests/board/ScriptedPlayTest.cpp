// Whole levels played by the host's script commands, judged by the state dump.
#include <nlohmann/json.hpp>

#include "BoardSceneFixture.h"

namespace boardtest {
namespace {

class ScriptedPlayTest : public BoardSceneTest {
 protected:
  nlohmann::json Play(const std::string& script) {
    std::vector<std::string> dumps;
    app::ScriptResult r =
        app::RunScript(script, kDt, app::StepFrame, [&](const std::string& s) { dumps.push_back(s); });
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(dumps.size(), 1u);
    return dumps.empty() ? nlohmann::json::object() : nlohmann::json::parse(dumps.back());
  }
};

const std::vector<std::string> kBoard = {"G B Y", "Y G B", "B Y G", "R R R"};

TEST_F(ScriptedPlayTest, ShortScriptWinsTheLevel) {
  // Two moves: the reds, then the greens for the last target; one move is left over.
  Start(MakeLevel(kBoard, 3, {{"e_red", 3}, {"e_green", 3}}), 2);
  nlohmann::json j = Play("settle\ndrag 0,0 1,0 2,0\nsettle\ndrag 0,2 1,1 2,0\nsettle\ndump\n");
  EXPECT_TRUE(j["isWin"]);
  EXPECT_TRUE(j["victoryPanel"]);
  EXPECT_FALSE(j["lossPanel"]);
  EXPECT_EQ(j["step"], 0);   // the left-over move flew off as a star
  EXPECT_EQ(j["stars"], 1);
  for (auto& t : j["targets"]) EXPECT_TRUE(t["done"]) << t.dump();
  EXPECT_EQ(j["cells"].size(), 12u);
  // The win counts at once: the stored level is the next one, the title still this one.
  EXPECT_EQ(j["level"], 3);
  EXPECT_EQ(j["levelFile"], 2);
}

TEST_F(ScriptedPlayTest, RunningOutOfMovesLosesTheLevel) {
  Start(MakeLevel(kBoard, 1, {{"e_red", 4}}), 2);
  nlohmann::json j = Play("settle\ndrag 0,0 1,0 2,0\nsettle\ndump\n");
  EXPECT_FALSE(j["isWin"]);
  EXPECT_TRUE(j["lossPanel"]);
  EXPECT_FALSE(j["victoryPanel"]);
  EXPECT_EQ(j["step"], 0);
  EXPECT_EQ(j["targets"][0]["got"], 3);
  EXPECT_FALSE(j["targets"][0]["done"]);
  EXPECT_FALSE(j["gameStart"]);
  EXPECT_EQ(j["level"], 2) << "a lost level is played again";
}

}  // namespace
}  // namespace boardtest
