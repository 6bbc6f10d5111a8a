// A settled board without a chain of three is mended, so the player always has a move: at the
// level's start and after every move, on boards too small for a shuffle to help.
#include <random>
#include <set>

#include "BoardSceneFixture.h"
#include "board/BoardRules.h"

namespace boardtest {
namespace {

class StuckBoardTest : public BoardSceneTest {
 protected:
  // Past the level's first frame, when the board is checked, and settled.
  void StartSettled(const Root& level, uint64_t seed = 1) {
    Start(level, 2, seed);
    Step();
    ASSERT_TRUE(Settle());
  }
  // Every cell holds exactly one object, standing where its record says.
  void ExpectWholeBoard() {
    std::set<std::pair<int, int>> seen;
    for (auto& [obj, rec] : Board()->MappingTable) {
      EXPECT_TRUE(seen.insert({rec->Col, rec->Row}).second) << rec->Col << "," << rec->Row;
      engine::Vector3 want = Board()->CellPosition(rec->Col, rec->Row);
      EXPECT_NEAR(obj->transform().position().x, want.x, 1e-3);
      EXPECT_NEAR(obj->transform().position().y, want.y, 1e-3);
      EXPECT_TRUE(obj->activeSelf());
    }
    EXPECT_EQ(int(seen.size()), Board()->MaxCol * Board()->MaxRow);
  }
};

TEST_F(StuckBoardTest, AStartWithoutAChainIsShuffledLeavingWallsAndIceInPlace) {
  // Pairs only (diagonals included): nothing can be linked. Three blues exist, so a shuffle can
  // make a chain.
  const Root level = MakeLevel({"R G B W Y", "B Yi R G B"}, 5, {{"e_red", 30}});
  Start(level, 2);
  engine::GameObject* wall = At(3, 1);
  engine::GameObject* iced = At(1, 0);
  EXPECT_FALSE(Ctl()->HasAnyChain());
  Step();
  ASSERT_TRUE(Settle());
  Run(0.3f);
  EXPECT_TRUE(Ctl()->HasAnyChain());
  EXPECT_EQ(Ctl()->RescueCount(), 1);
  EXPECT_EQ(At(3, 1), wall);
  EXPECT_EQ(At(1, 0), iced);
  ExpectWholeBoard();
  EXPECT_TRUE(Ctl()->_Cubelist.empty());
  EXPECT_EQ(Ref()->step, 5) << "mending costs no move";

  // A board that has a chain is left alone.
  StartSettled(MakeLevel({"R R R", "G B Y"}, 5, {{"e_red", 30}}));
  EXPECT_EQ(Ctl()->RescueCount(), 0);
  EXPECT_EQ(Board()->MappingTable.at(At(0, 1))->CubeColor, CubeColor::Red);
}

TEST_F(StuckBoardTest, TinyBoardsAlwaysOfferAChain) {
  // Boards no shuffle can mend (no colour three times) and boards whose refills often leave
  // nothing to link: after the start and after every move there is a chain.
  const std::vector<std::vector<std::string>> boards = {
      {"R G B"}, {"R G", "B Y"}, {"R W G", "B Y B"}, {"T R G", "B W Y"}, {"Ri G B", "Y R G"}};
  rules::ChainSearch search;
  for (size_t k = 0; k < boards.size(); ++k)
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("board " + std::to_string(k) + " seed " + std::to_string(seed));
      StartSettled(MakeLevel(boards[k], 30, {{"e_red", 999}}), seed);
      std::mt19937 rng{uint32_t(seed)};
      for (int move = 0; move < 8; ++move) {
        const rules::Board& b = Ctl()->ReadBoard();
        ASSERT_TRUE(rules::HasAnyChain(b)) << "move " << move;
        search.Enumerate(b);
        ASSERT_GT(search.count(), 0u);
        std::span<const int> chain = search.chain(rng() % search.count());
        std::vector<std::pair<int, int>> cells;
        for (int i : chain) cells.emplace_back(b.ColOf(i), b.RowOf(i));
        const int step = Ref()->step;
        Drag(cells);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Ref()->step, step - 1);
      }
      Run(0.3f);
      ExpectWholeBoard();
    }
}

}  // namespace
}  // namespace boardtest
