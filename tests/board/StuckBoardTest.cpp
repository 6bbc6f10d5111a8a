// A settled board without a chain of three is shuffled, so the player always has a move.
#include <set>

#include "BoardSceneFixture.h"

namespace boardtest {
namespace {

class StuckBoardTest : public BoardSceneTest {};

TEST_F(StuckBoardTest, ABoardWithoutAChainIsShuffledIntoOneLeavingWallsAndIceInPlace) {
  // Pairs only (diagonals included): nothing can be linked. Three blues exist, so a shuffle can
  // make a chain.
  Start(MakeLevel({"R G B W Y", "B Yi R G B"}, 5, {{"e_red", 30}}), 2);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Ctl()->HasAnyChain());
  engine::GameObject* wall = At(3, 1);
  engine::GameObject* iced = At(1, 0);
  Ctl()->StartCoroutine(Ctl()->ShuffleWhenStuck());
  Run(1.f);
  EXPECT_TRUE(Ctl()->HasAnyChain());
  EXPECT_EQ(At(3, 1), wall);
  EXPECT_EQ(At(1, 0), iced);
  // Every cell still holds exactly one object, standing where its record says.
  std::set<std::pair<int, int>> seen;
  for (auto& [obj, rec] : Board()->MappingTable) {
    EXPECT_TRUE(seen.insert({rec->Col, rec->Row}).second) << rec->Col << "," << rec->Row;
    engine::Vector3 want = Board()->CellPosition(rec->Col, rec->Row);
    EXPECT_NEAR(obj->transform().position().x, want.x, 1e-3);
    EXPECT_NEAR(obj->transform().position().y, want.y, 1e-3);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_TRUE(Ctl()->_Cubelist.empty());
}

TEST_F(StuckBoardTest, ChainSearchFollowsTheLinkingRules) {
  struct Case { std::vector<std::string> rows; bool chain; };
  for (const Case& c : {Case{{"R R R", "G B Y"}, true},
                        Case{{"R R G", "B Y B"}, false},           // a pair is not a chain
                        Case{{"R A G", "B Y B"}, true},            // blue, any-colour, blue
                        Case{{"R A", "G B"}, false},               // any-colour between three colours
                        Case{{"R W R", "G R B"}, true},            // around the wall, diagonally
                        Case{{"T T T", "G R B"}, false}}) {        // lightning never links
    Start(MakeLevel(c.rows, 5, {{"e_red", 30}}), 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Ctl()->HasAnyChain(), c.chain) << c.rows[0] << " / " << c.rows[1];
    // A board that has a chain is not shuffled.
    std::vector<std::pair<int, int>> before;
    for (auto& [obj, rec] : Board()->MappingTable) before.emplace_back(rec->Col, rec->Row);
    if (c.chain) {
      Ctl()->StartCoroutine(Ctl()->ShuffleWhenStuck());
      Run(0.5f);
      std::vector<std::pair<int, int>> after;
      for (auto& [obj, rec] : Board()->MappingTable) after.emplace_back(rec->Col, rec->Row);
      EXPECT_EQ(before, after);
    }
  }
}

}  // namespace
}  // namespace boardtest
