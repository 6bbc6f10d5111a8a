// The rules against the game: on seeded random boards, chains dragged through the real game
// scene end, once the board has settled, where the board rules said they would. Refilled cells
// are nobody's to predict and are left out; so is a move after which the board was mended or
// a refilled lightning ball took part in a strike.
#include <random>

#include "BoardSceneFixture.h"
#include "board/BoardRules.h"

namespace boardtest {
namespace {

struct Prediction {
  rules::Board board;
  rules::Tally tally;
  int strikes = 0;
};

Prediction Predict(const rules::Board& before, std::span<const int> chain) {
  Prediction p{before, {}, 0};
  std::vector<int> cleared;
  rules::ClearedBy(before, chain, cleared);
  rules::FallPlan plan;
  rules::Strike strike;
  for (int k = 0; k < 9; ++k) {
    rules::Resolve(p.board, cleared, p.tally, plan);
    rules::StrikeOf(p.board, strike);
    if (!strike) break;
    ++p.strikes;
    cleared = strike.cells;
  }
  return p;
}

// A level of random size and content: every kind of ball, walls, ice.
Root RandomLevel(std::mt19937& rng) {
  std::uniform_int_distribution<int> side(4, 9), pct(0, 99), colour(0, 3);
  const char* kColours[] = {"R", "G", "B", "Y"};
  std::vector<std::string> rows;
  const int w = side(rng), h = side(rng);
  for (int r = 0; r < h; ++r) {
    std::string row;
    for (int c = 0; c < w; ++c) {
      const int p = pct(rng);
      std::string cell = kColours[colour(rng)];
      if (p < 6) cell = "W";
      else if (p < 11) cell = "T";
      else if (p < 15) cell = "A";
      else if (p < 22) cell += "x";
      else if (p < 30) cell += "i";
      row += (row.empty() ? "" : " ") + cell;
    }
    rows.push_back(row);
  }
  // Big targets, and none for ice or lightning: no target is met and nothing new is laid or
  // sent for, so what the rules cannot see stays out of the way.
  return MakeLevel(rows, 50, {{"e_red", 999}, {"e_green", 999}, {"e_blue", 999}, {"e_yellow", 999}, {"e_change", 999}});
}

class RulesOracleTest : public BoardSceneTest {};

TEST_F(RulesOracleTest, TheSceneEndsWhereTheRulesSay) {
  int compared = 0, moves = 0, struck = 0, crossed = 0;
  rules::ChainSearch search;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng{uint32_t(seed)};
    Start(RandomLevel(rng), 40, seed);
    ASSERT_TRUE(Settle());
    for (int move = 0; move < 6; ++move) {
      SCOPED_TRACE("move " + std::to_string(move));
      const rules::Board before = Ctl()->ReadBoard();
      search.Enumerate(before, 4000);
      ASSERT_GT(search.count(), 0u) << "a settled board always offers a chain";
      const std::span<const int> chain = search.chain(std::uniform_int_distribution<size_t>(0, search.count() - 1)(rng));
      const Prediction want = Predict(before, chain);
      std::vector<std::pair<int, int>> cells;
      for (int i : chain) {
        cells.emplace_back(before.ColOf(i), before.RowOf(i));
        crossed += before.cells[size_t(i)].kind == rules::Kind::Cross;
      }
      std::map<std::string, int> got;
      for (auto& [type, n] : Ref()->BallTargetNumber) got[type] = n[0];
      const int step = Ref()->step, rescues = Ctl()->RescueCount(), strikes = Ctl()->StrikeCount();

      Drag(cells);
      ASSERT_TRUE(Settle());
      ++moves;
      ASSERT_EQ(Ref()->step, step - 1) << "the game took the chain the rules allowed";
      const rules::Board& now = Ctl()->ReadBoard();
      bool unknowable = Ctl()->RescueCount() != rescues || Ctl()->StrikeCount() - strikes != want.strikes;
      for (int i = 0; i < now.size() && !unknowable; ++i)
        unknowable = want.strikes > 0 && want.board.cells[size_t(i)].kind == rules::Kind::Empty &&
                     now.cells[size_t(i)].kind == rules::Kind::Thunder;
      if (unknowable) continue;
      ++compared;
      struck += want.strikes > 0;
      for (int i = 0; i < now.size(); ++i) {
        const rules::Cell& p = want.board.cells[size_t(i)];
        if (p.kind != rules::Kind::Empty) {
          EXPECT_EQ(now.cells[size_t(i)], p) << "cell " << now.ColOf(i) << "," << now.RowOf(i);
        }
        EXPECT_EQ(now.ice[size_t(i)], want.board.ice[size_t(i)]) << "ice at " << now.ColOf(i) << "," << now.RowOf(i);
      }
      // Strikes may cross refilled cells, whose reports nobody can know.
      if (want.strikes == 0)
        for (int t = 0; t < 5; ++t) {
          const std::string type(rules::ReportName(rules::Report(t)));
          EXPECT_EQ(TargetGot(type) - got[type], want.tally.reports[size_t(t)]) << type;
        }
    }
  }
  // Most moves must have been held against the rules, strikes and crosses among them.
  EXPECT_GE(compared * 10, moves * 8) << compared << " of " << moves;
  EXPECT_GT(struck, 0);
  EXPECT_GT(crossed, 0);
}

}  // namespace
}  // namespace boardtest
