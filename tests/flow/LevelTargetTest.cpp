// The level's referee in the running game scene: targets, moves, stars, win and loss.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameSceneHarness.h"
#include "board/CreateCube.h"
#include "flow/LevelTargetManager.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Graphic.h"

namespace {

using namespace gamescenetest;
using engine::GameObject;

// Level 2 has no tutorial, so the referee starts its show at once.
constexpr int kLevel = 2;

class LevelTargetTest : public GameSceneTest {
 protected:
  TempAssets assets_;
  LevelTargetManager* Start(int step, const std::vector<std::pair<std::string, int>>& targets,
                            std::vector<std::pair<std::string, std::string>> prefs = {}) {
    assets_.WriteLevel(kLevel, LevelJson({"rgby", "byrg", "rgby"}, step, targets));
    prefs.emplace_back("Level", std::to_string(kLevel));
    Boot(prefs, assets_.dir());
    EXPECT_TRUE(Settle());
    return LevelTargetManager::instance();
  }
  GameObject* Tile(LevelTargetManager* m, const std::string& type) { return m->BallTargetUITextDic.at(type); }
  std::string TileText(LevelTargetManager* m, const std::string& type) {
    return Tile(m, type)->FindChild("Text")->GetComponent<engine::Text>()->text;
  }
  bool Shown(LevelTargetManager* m, const char* child) { return m->gameObject()->FindChild(child)->activeSelf(); }
  nlohmann::json State() { return nlohmann::json::parse(engine::Inspect::stateJson()()); }
};

TEST_F(LevelTargetTest, OpeningShowBuildsTilesAndHandsOverInput) {
  LevelTargetManager* m = Start(12, {{"e_red", 5}, {"e_ice", 2}, {"e_change", 1}});
  EXPECT_TRUE(m->OpeningShowDone());
  EXPECT_TRUE(m->GameStartValue());
  EXPECT_EQ(m->step, 12);
  EXPECT_EQ(m->stepText->text, "12");
  EXPECT_EQ(m->BallTargeCount, 3);
  EXPECT_EQ(TileText(m, "e_red"), "0/5");
  EXPECT_FALSE(Tile(m, "e_red")->FindChild("check")->activeSelf());
  // Tiles in file order, and the target panel back at full size.
  auto& tiles = Tile(m, "e_red")->parent()->children();
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0]->name(), "e_red");
  EXPECT_EQ(tiles[2]->name(), "e_change");
  EXPECT_FLOAT_EQ(Tile(m, "e_red")->parent()->parent()->transform().localScale().x, 1.f);
  EXPECT_EQ(m->Tips->activeSelf(), true);
  auto s = State();
  EXPECT_EQ(s["level"], kLevel);
  EXPECT_EQ(s["levelFile"], kLevel);
  EXPECT_EQ(s["step"], 12);
  EXPECT_EQ(s["gameStart"], true);
  EXPECT_EQ(s["cells"].size(), 12u);
  EXPECT_EQ(s["cells"][0], (nlohmann::json{{"col", 0}, {"row", 2}, {"ballType", "e_colour"},
                                           {"color", "e_red"}, {"gridType", "e_common"}}));
  EXPECT_EQ(s["targets"][1], (nlohmann::json{{"type", "e_ice"}, {"got", 0}, {"need", 2}, {"done", false}}));
}

TEST_F(LevelTargetTest, CountingStopsAtTheRequiredNumber) {
  LevelTargetManager* m = Start(10, {{"e_red", 3}, {"e_blue", 2}});
  int cleared = -1;
  EXPECT_FALSE(m->CheckTargetIsComplete("e_red", cleared));
  EXPECT_EQ(cleared, 0);
  EXPECT_TRUE(m->CheckTargetIsComplete("e_green", cleared)) << "an untargeted type counts as finished";
  EXPECT_EQ(cleared, 0);

  struct Step { const char* type; int red, redDone, count; std::string text; };
  const Step steps[] = {{"e_red", 1, 0, 2, "1/3"},   {"e_red", 2, 0, 2, "2/3"},
                        {"e_green", 2, 0, 2, "2/3"}, {"e_red", 3, 1, 1, "3/3"},
                        {"e_red", 3, 1, 1, "3/3"},   {"e_red", 3, 1, 1, "3/3"}};
  for (const Step& s : steps) {
    m->UpdateTargetCount(s.type);
    EXPECT_EQ(m->BallTargetNumber["e_red"][0], s.red);
    EXPECT_EQ(m->BallTargetNumber["e_red"][2], s.redDone);
    EXPECT_EQ(m->BallTargeCount, s.count);
    EXPECT_EQ(TileText(m, "e_red"), s.text);
  }
  EXPECT_FALSE(Tile(m, "e_red")->FindChild("Text")->activeSelf());
  EXPECT_TRUE(Tile(m, "e_red")->FindChild("check")->activeSelf());
  EXPECT_TRUE(m->CheckTargetIsComplete("e_red", cleared));
  EXPECT_EQ(cleared, 3);
  EXPECT_FALSE(m->IsWinGame);
  EXPECT_FALSE(m->LevelEnded());
}

// Winning: input goes off at once, each move left flies to the counter as a star and is spent,
// three fireworks, then the victory panel. With no moves left no star flies.
TEST_F(LevelTargetTest, WinTurnsMovesIntoStars) {
  for (int movesLeft : {3, 0}) {
    SCOPED_TRACE(movesLeft);
    LevelTargetManager* m = Start(5, {{"e_red", 1}, {"e_ice", 1}});
    for (int k = 0; k < 5 - movesLeft; ++k) m->UpdateStepCount();
    m->UpdateTargetCount("e_red");
    EXPECT_FALSE(m->IsWinGame);
    m->UpdateTargetCount("e_ice");
    EXPECT_TRUE(m->IsWinGame);
    EXPECT_EQ(m->BallTargeCount, 100);
    EXPECT_FALSE(m->GameStartValue());
    // The chain that won may have spent the last move: no loss.
    m->CheckIsLoss();
    EXPECT_FALSE(Shown(m, "LossPanel"));
    GameObject* vic = GameObject::Find("VicEffect");
    ASSERT_NE(vic, nullptr);
    // 0.5 s wait, the stars 0.12 s apart, 0.5 s, three fireworks 0.2 s apart, 0.3 s.
    float showTime = 0.5f + 0.12f * float(movesLeft) + 0.5f + 0.6f + 0.3f;
    Run(showTime - 0.25f);
    EXPECT_FALSE(Shown(m, "VictoryPanel"));
    Run(0.5f);
    EXPECT_TRUE(Shown(m, "VictoryPanel"));
    for (GameObject* f : vic->children()) EXPECT_TRUE(f->activeSelf());
    Run(1.5f);
    EXPECT_EQ(m->step, 0);
    EXPECT_EQ(m->stepText->text, "0");
    EXPECT_EQ(m->AllstarCount, movesLeft);
    // The level start wrote 0, so a win without stars hands on none.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TempStarCount", -1), movesLeft);
    EXPECT_TRUE(engine::Inspect::settled()());
    // A completion after the win cannot start a second one.
    m->UpdateTargetCount("e_red");
    EXPECT_EQ(m->BallTargeCount, 100);
    auto s = State();
    EXPECT_EQ(s["isWin"], true);
    EXPECT_EQ(s["victoryPanel"], true);
    EXPECT_EQ(s["stars"], movesLeft);
  }
}

TEST_F(LevelTargetTest, LevelWithoutTargetsIsNeverWon) {
  LevelTargetManager* m = Start(2, {});
  EXPECT_EQ(m->BallTargeCount, 0);
  for (const char* t : {"e_red", "e_blue", "e_ice", "e_change", "e_thunder"}) m->UpdateTargetCount(t);
  m->UpdateStepCount();
  m->CheckIsLoss();
  EXPECT_FALSE(Shown(m, "LossPanel"));
  EXPECT_TRUE(m->GameStartValue());
  m->UpdateStepCount();
  EXPECT_FALSE(m->GameStartValue()) << "the last move switches input off";
  m->CheckIsLoss();
  Run(2);
  EXPECT_FALSE(m->IsWinGame);
  EXPECT_FALSE(Shown(m, "VictoryPanel"));
  EXPECT_TRUE(Shown(m, "LossPanel"));
  EXPECT_TRUE(engine::Inspect::settled()());

  // Moves granted after the loss give input back at once.
  m->Addstep(3);
  EXPECT_EQ(m->step, 3);
  EXPECT_EQ(m->stepText->text, "3");
  EXPECT_TRUE(m->GameStartValue());
}

TEST_F(LevelTargetTest, StarsPerChainLength) {
  struct Case { int chain, stars; };
  const Case cases[] = {{3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 3}, {12, 3}, {30, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    // A stale value from an earlier level is reset when the level starts; stars are stored
    // the moment they are awarded (the level's running count, never added to), while the
    // counter shows them as they land.
    LevelTargetManager* m = Start(10, {{"e_red", 50}}, {{"TempStarCount", "40"}});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TempStarCount", -1), 0);
    std::vector<int> written;
    m->AddStar(c.chain, {0, 0, 0});
    for (int f = 0; f < 240; ++f) {
      Frames(1);
      int v = engine::PlayerPrefs::GetInt("TempStarCount", -1);
      if (v != 0 && (written.empty() || written.back() != v)) written.push_back(v);
    }
    EXPECT_EQ(m->AllstarCount, c.stars);
    std::vector<int> expected;
    if (c.stars > 0) expected.push_back(c.stars);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(m->EarnedStars(), c.stars);
    EXPECT_EQ(m->StarTarget->FindChild("Text")->GetComponent<engine::Text>()->text, std::to_string(c.stars));
    EXPECT_EQ(m->step, 10) << "stars from chains cost no move";
  }
}

TEST_F(LevelTargetTest, ChainMeterFillsAndEmpties) {
  LevelTargetManager* m = Start(10, {{"e_red", 5}});
  const engine::Color red{0.9f, 0.2f, 0.2f, 0.5f};
  m->UpdateBorder(red, 5);
  Run(0.4f);
  ASSERT_FALSE(m->Border->children().empty());
  for (GameObject* child : m->Border->children()) {
    EXPECT_NEAR(child->GetComponent<engine::Image>()->fillAmount, 0.028f * 5, 1e-5);
    EXPECT_EQ(child->FindChild("border")->GetComponent<engine::Image>()->color,
              (engine::Color{0.9f, 0.2f, 0.2f, 1}));
  }
  m->UpdateBorder(red, 7);
  m->UpdateBorder(engine::Color::white(), 0);
  Run(0.4f);
  for (GameObject* child : m->Border->children()) {
    EXPECT_NEAR(child->GetComponent<engine::Image>()->fillAmount, 0, 1e-5);
    EXPECT_EQ(child->FindChild("border")->GetComponent<engine::Image>()->color.r, 0.9f)
        << "emptying keeps the last chain colour";
  }
}

}  // namespace
