// The boosters on the real game scene: armed through their buttons, fired by a touch, cleared
// by the resolution without spending a move, and charged once.
#include <map>
#include <set>

#include "BoardSceneFixture.h"
#include "board/PropsFunc.h"
#include "flow/PropsButton.h"
#include "platform/PlayerPrefs.h"

namespace boardtest {
namespace {

std::vector<LevelTarget> AllTargets() {
  return {{"e_red", 999}, {"e_green", 999}, {"e_blue", 999}, {"e_yellow", 999}, {"e_thunder", 99}, {"e_ice", 99}};
}

class PropsFuncTest : public BoardSceneTest {
 protected:
  static PropsButton* Buttons() { return PropsButton::instance(); }
};

TEST_F(PropsFuncTest, EachBoosterClearsWhatTheRulesSayWithoutSpendingAMove) {
  std::vector<std::string> red5(5, "R R R R R");
  std::vector<std::string> walled = red5;
  walled[2] = "R W R R R";  // a wall at column 1, row 2: beside the middle cell
  std::vector<std::string> tall(9, "R R R R R R R");
  tall[8] = "R R R Ri R R R";  // bottom row, under ice, in the rocket's column
  tall[4] = "T R R R R R R";   // a lightning ball in the rocket's row
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    GameModel mode;
    int col, row;
    int cleared;        // objects put into the chain list by the touch
    int red, thunder;   // what the clear reports
    int iceLeft;        // hits left on the ice at (3, 0); -1: none there
  } cases[] = {
      {"bomb in a corner", red5, GameModel::Around, 0, 0, 4, 4, 0, -1},
      {"bomb in the middle", red5, GameModel::Around, 2, 2, 9, 9, 0, -1},
      {"bomb next to a wall", walled, GameModel::Around, 2, 2, 8, 8, 0, -1},
      {"rocket on 7 x 9", tall, GameModel::SameColRow, 3, 4, 15, 13, 1, 2},
      {"single ball", red5, GameModel::Single, 1, 1, 1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MakeLevel(c.rows, 20, AllTargets()));
    PropsButton* pb = Buttons();
    const int before = pb->CountOf(c.mode);
    switch (c.mode) {
      case GameModel::Around: pb->AroundDestory_func(); break;
      case GameModel::SameColRow: pb->SameRowColDestory_func(); break;
      default: pb->SingleDestory_func(); break;
    }
    ASSERT_EQ(Ctl()->GameModel, c.mode);
    Press(c.col, c.row);
    EXPECT_EQ(int(Ctl()->_Cubelist.size()), c.cleared);
    EXPECT_FALSE(Ctl()->IsClick);
    EXPECT_EQ(Ctl()->GameModel, GameModel::Normal);
    Release();
    ASSERT_TRUE(Settle(10.f));
    EXPECT_EQ(Ref()->step, 20) << "a booster spends no move";
    EXPECT_EQ(TargetGot("e_red"), c.red);
    EXPECT_EQ(TargetGot("e_thunder"), c.thunder);
    if (c.iceLeft >= 0) {
      EXPECT_EQ(Board()->IceInfoList.at({3, 0}), c.iceLeft);
    }
    if (c.mode == GameModel::Single) {
      EXPECT_EQ(pb->AroundDestory, 3) << "the single ball is free";
    } else {
      EXPECT_EQ(pb->CountOf(c.mode), before - 1);
      EXPECT_EQ(engine::PlayerPrefs::GetInt(PropsButton::KindOf(c.mode)->countKey), before - 1);
    }
    // Walls stay where they were, and the board is whole again.
    EXPECT_EQ(int(Board()->MappingTable.size()), Board()->MaxCol * Board()->MaxRow);
    if (c.rows == walled) {
      EXPECT_EQ(RecAt(1, 2)->gridType, "e_obstruct");
    }
  }
}

TEST_F(PropsFuncTest, ABombWaitsForItsShowBeforeClearing) {
  Start(MakeLevel(std::vector<std::string>(5, "R R R R R"), 20, AllTargets()));
  Buttons()->AroundDestory_func();
  Press(2, 2);
  EXPECT_EQ(ActiveInPool("_Bomb"), 1);
  EXPECT_FALSE(At(2, 2)->activeSelf()) << "the bomb stands in for the touched ball";
  Run(PropsFunc::kBombShowSeconds - 0.1f);
  EXPECT_EQ(TargetGot("e_red"), 0);
  EXPECT_EQ(ActiveInPool("_Bomb"), 1);
  Run(0.6f);
  EXPECT_EQ(ActiveInPool("_Bomb"), 0);
  EXPECT_GT(TargetGot("e_red"), 0);
  Release();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TargetGot("e_red"), 9);
}

TEST_F(PropsFuncTest, AWallGivenToTheSingleBallGivesInputBackAndStaysArmed) {
  Start(MakeLevel({"R R R", "R W R", "G G B"}, 20, AllTargets()));
  Buttons()->SingleDestory_func();
  // The controller switches input off before it hands over a touch.
  Ctl()->IsClick = false;
  PropsFunc::instance()->SingleDestory(At(1, 1));
  EXPECT_TRUE(Ctl()->IsClick);
  EXPECT_EQ(Ctl()->GameModel, GameModel::Single);
  EXPECT_TRUE(Ctl()->_Cubelist.empty());
  Run(1.f);
  EXPECT_EQ(Board()->MappingTable.size(), 9u);
  // The booster is still there for the next ball.
  Press(0, 0);
  Release();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TargetGot("e_green"), 1);
  EXPECT_EQ(Ctl()->GameModel, GameModel::Normal);
  EXPECT_EQ(Ref()->step, 20);
}

TEST_F(PropsFuncTest, SwapKeepsWallsAndLightningAndRecordsMatchPositions) {
  Start(MakeLevel({"R G B Y R", "T W G B T", "Y R W G B", "B Y R T G", "G B Y R W"}, 20, AllTargets()));
  std::map<std::pair<int, int>, engine::GameObject*> fixed;
  for (auto& [obj, rec] : Board()->MappingTable)
    if (rec->gridType == "e_obstruct" || rec->ballType == "e_thunder") fixed[{rec->Col, rec->Row}] = obj;
  ASSERT_EQ(fixed.size(), 6u);
  Buttons()->Swap_btn_func();
  EXPECT_EQ(Ctl()->GameModel, GameModel::Swap);
  Press(0, 4);
  EXPECT_EQ(Ctl()->GameModel, GameModel::Normal);
  EXPECT_TRUE(Ctl()->IsClick);
  EXPECT_TRUE(Ctl()->_Cubelist.empty());
  Release();
  Run(0.6f);
  for (auto& [cell, obj] : fixed) EXPECT_EQ(At(cell.first, cell.second), obj);
  std::set<std::pair<int, int>> seen;
  for (auto& [obj, rec] : Board()->MappingTable) {
    EXPECT_TRUE(seen.insert({rec->Col, rec->Row}).second) << "two objects in one cell";
    engine::Vector3 want = Board()->CellPosition(rec->Col, rec->Row), got = obj->transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    if (rec->gridType != "e_obstruct") {
      EXPECT_NEAR(obj->transform().localScale().x, 2.f, 1e-4);
    }
  }
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_EQ(Ref()->step, 20);
  EXPECT_EQ(Buttons()->Swap, 2);
}

}  // namespace
}  // namespace boardtest
