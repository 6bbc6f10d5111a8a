// The board's rules on small hand-made boards: linking, what a chain, a booster or a strike
// clears, what it reports, and where the balls land.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RulesRows.h"
#include "board/BoardRules.h"

namespace {

using rules::Board;
using rules::Cell;
using rules::Kind;
using rulestest::Rows;

std::set<int> AsSet(std::span<const int> v) { return {v.begin(), v.end()}; }
std::set<int> Cells(const Board& b, std::initializer_list<std::pair<int, int>> at) {
  std::set<int> s;
  for (auto [c, r] : at) s.insert(b.Index(c, r));
  return s;
}

TEST(BoardRules, WhoMayLink) {
  const Board b = Rows({
      "r b r y",  // row 3
      "* r ! r",  // row 2
      "r # b *",  // row 1
      "b b r r",  // row 0
  });
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> chain;
    std::pair<int, int> next;
    bool ok;
  };
  const Case cases[] = {
      {"any ball starts a chain", {}, {0, 2}, true},
      {"lightning never starts one", {}, {2, 2}, false},
      {"a wall never starts one", {}, {1, 1}, false},
      {"same colour sideways", {{0, 0}}, {1, 0}, true},
      {"same colour diagonally", {{0, 3}}, {1, 2}, true},
      {"other colour refused", {{1, 0}}, {2, 0}, false},
      {"two cells away refused", {{0, 0}}, {2, 0}, false},
      {"the same cell twice refused", {{0, 0}, {1, 0}}, {0, 0}, false},
      {"any-colour joins a red chain", {{0, 1}}, {0, 2}, true},
      {"red after red, any", {{0, 1}, {0, 2}}, {1, 2}, true},
      {"blue after red, any: the chain is red", {{0, 1}, {0, 2}}, {1, 3}, false},
      {"a chain of only any-colour takes any colour", {{3, 1}}, {2, 0}, true},
      {"lightning between two reds breaks the chain", {{3, 2}}, {2, 2}, false},
      {"a wall never joins after any-colour", {{0, 2}}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    std::vector<int> chain;
    for (auto [col, row] : c.chain) chain.push_back(b.Index(col, row));
    EXPECT_EQ(rules::CanLink(b, chain, b.Index(c.next.first, c.next.second)), c.ok) << c.what;
  }
  // Any, any, blue, blue: allowed, and the chain is blue from the third ball on.
  const Board a = Rows({"* * b", "r r b", "r r r"});
  std::vector<int> chain = {a.Index(0, 2), a.Index(1, 2)};
  EXPECT_TRUE(rules::CanLink(a, chain, a.Index(2, 2)));
  chain.push_back(a.Index(2, 2));
  EXPECT_TRUE(rules::CanLink(a, chain, a.Index(2, 1)));
  chain.push_back(a.Index(2, 1));
  EXPECT_FALSE(rules::CanLink(a, chain, a.Index(1, 1)));
}

TEST(BoardRules, AnyChainAndTheChainsThemselves) {
  struct Case { std::vector<std::string> rows; bool chain; };
  for (const Case& c : {Case{{"r r r", "g b y"}, true},
                        Case{{"r r g", "b y b"}, false},  // a pair is not a chain
                        Case{{"r * g", "b y b"}, true},   // blue, any-colour, blue
                        Case{{"r *", "g b"}, false},      // any-colour between three colours
                        Case{{"r # r", "g r b"}, true},   // around the wall, diagonally
                        Case{{"! ! !", "g r b"}, false},  // lightning never links
                        Case{{"* * *"}, true}}) {
    const Board b = Rows(c.rows);
    EXPECT_EQ(rules::HasAnyChain(b), c.chain) << c.rows[0];
    rules::ChainSearch s;
    s.Enumerate(b);
    EXPECT_EQ(s.count() > 0, c.chain) << c.rows[0];
  }

  // Every set of balls once, nothing illegal: reds (0,2) (1,2) (1,1); blues (0,1) (1,0) (2,0)
  // diagonally; the blue at (2,2) is cut off.
  const Board b = Rows({"r r b", "b r !", "# b b"});
  rules::ChainSearch s;
  s.Enumerate(b);
  std::set<std::set<int>> sets;
  for (size_t k = 0; k < s.count(); ++k) {
    std::span<const int> c = s.chain(k);
    ASSERT_GE(c.size(), 3u);
    for (size_t i = 1; i < c.size(); ++i) EXPECT_TRUE(rules::CanLink(b, c.first(i), c[i]));
    EXPECT_TRUE(sets.insert(AsSet(c)).second) << "a set of balls listed twice";
  }
  EXPECT_EQ(sets, (std::set<std::set<int>>{Cells(b, {{0, 2}, {1, 2}, {1, 1}}), Cells(b, {{0, 1}, {1, 0}, {2, 0}})}));

  // One any-colour ball bridges two colours into chains of either colour, never both.
  s.Enumerate(Rows({"r r * b b"}));
  std::set<std::set<int>> bs;
  for (size_t k = 0; k < s.count(); ++k) bs.insert(AsSet(s.chain(k)));
  EXPECT_TRUE(bs.count({0, 1, 2}));
  EXPECT_TRUE(bs.count({2, 3, 4}));
  EXPECT_FALSE(bs.count({1, 2, 3}));

  // A one-colour board stops at the budget, with long chains among the first found; the
  // same search object serves the next board without leftovers.
  const Board full = Rows(std::vector<std::string>(9, "r r r r r r r r r"));
  s.Enumerate(full, 5000);
  EXPECT_GE(s.Longest().size(), 20u);
  s.Enumerate(Rows({"r r g", "b y b"}));
  EXPECT_EQ(s.count(), 0u);
  EXPECT_TRUE(s.Longest().empty());
}

TEST(BoardRules, WhatAChainOrABoosterClears) {
  // Two crosses whose lines cross, walls in both lines.
  const Board b = Rows({
      "g g # g",  // row 2
      "b R r R",  // row 1
      "y # g y",  // row 0
  });
  std::vector<int> out;
  const std::vector<int> chain = {b.Index(1, 1), b.Index(2, 1), b.Index(3, 1)};
  rules::ClearedBy(b, chain, out);
  EXPECT_TRUE(std::equal(chain.begin(), chain.end(), out.begin())) << "the chain comes first, in link order";
  EXPECT_EQ(out.size(), AsSet(out).size()) << "each cell once";
  EXPECT_EQ(AsSet(out), Cells(b, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {3, 0}}));

  const Board open = Rows(std::vector<std::string>(9, "r g b y r g b"));  // 7 x 9
  struct Case {
    const char* what;
    const Board& board;
    void (*fn)(const Board&, int, std::vector<int>&);
    std::pair<int, int> at;
    size_t cells;
  };
  const Board walled = Rows({"r # r", "r r r", "r r r"});
  const Case cases[] = {
      {"bomb in a corner", open, rules::BombCells, {0, 0}, 4},
      {"bomb in the middle", open, rules::BombCells, {3, 4}, 9},
      {"bomb beside a wall", walled, rules::BombCells, {1, 1}, 8},
      {"bomb on a wall", walled, rules::BombCells, {1, 2}, 5},
      {"rocket on 7 x 9", open, rules::RocketCells, {3, 4}, 15},
      {"rocket on a wall", walled, rules::RocketCells, {1, 2}, 4},
      {"single ball", open, rules::SingleCells, {2, 2}, 1},
      {"single on a wall", walled, rules::SingleCells, {1, 2}, 0},
  };
  for (const Case& c : cases) {
    c.fn(c.board, c.board.Index(c.at.first, c.at.second), out);
    EXPECT_EQ(out.size(), c.cells) << c.what;
    EXPECT_EQ(AsSet(out).size(), out.size()) << c.what;
    for (int i : out) EXPECT_NE(c.board.cells[size_t(i)].kind, Kind::Wall) << c.what;
  }
}

TEST(BoardRules, ReportsAndIce) {
  // A ball built inside ice never counts; its cell's ice breaks on the third clear there and
  // reports once.
  Board b = Rows({"b~ b * ! R"});
  rules::Tally t;
  rules::Count(b, std::vector<int>{0, 1, 2, 3, 4}, t);
  EXPECT_EQ(t.reports[size_t(rules::Report::Blue)], 1);
  EXPECT_EQ(t.reports[size_t(rules::Report::Red)], 1);
  EXPECT_EQ(t.reports[size_t(rules::Report::Change)], 1);
  EXPECT_EQ(t.reports[size_t(rules::Report::Thunder)], 1);
  EXPECT_EQ(t.iceHits, 1);
  EXPECT_EQ(t.reports[size_t(rules::Report::Ice)], 0);
  EXPECT_EQ(rules::HitIce(b, 0), 2);
  EXPECT_EQ(rules::HitIce(b, 0), 1);
  rules::Tally last;
  rules::Count(b, std::vector<int>{0}, last);
  EXPECT_EQ(last.reports[size_t(rules::Report::Ice)], 1);
  EXPECT_EQ(rules::HitIce(b, 0), 0);
  EXPECT_EQ(rules::HitIce(b, 0), -1) << "broken ice takes no more hits";
  EXPECT_EQ(rules::ReportName(rules::Report::Red), "e_red");
  EXPECT_EQ(rules::ReportName(rules::Report::Ice), "e_ice");
}

TEST(BoardRules, WallsHoldUpWhatIsAboveThem) {
  // Column 0: a wall at row 4; cleared rows 0 and 2, balls at rows 1 and 3: the ball of row 1
  // falls one row, the ball of row 3 two, and the new balls grow at rows 2 and 3 under the
  // wall; nothing above the wall moves. Column 1 is open: its refill comes in at the top.
  Board b = Rows({
      "g b",   // row 5
      "# y",   // row 4
      "y~ b",  // row 3: the yellow was built inside ice; ice stays with the cell
      "r r",   // row 2
      "b g",   // row 1
      "r r",   // row 0
  });
  const std::vector<int> cleared = {b.Index(0, 0), b.Index(1, 0), b.Index(0, 2)};
  rules::FallPlan plan;
  rules::PlanFall(b, cleared, plan);
  EXPECT_EQ(plan.drop[size_t(b.Index(0, 1))], 1);
  EXPECT_EQ(plan.drop[size_t(b.Index(0, 3))], 2);
  EXPECT_EQ(plan.drop[size_t(b.Index(0, 5))], 0);
  EXPECT_EQ(plan.drop[size_t(b.Index(1, 5))], 1);
  EXPECT_EQ(plan.fromTop[0], 0);
  EXPECT_EQ(plan.fromTop[1], 1);
  EXPECT_EQ(AsSet(std::vector<int>{plan.underWall[0], plan.underWall[2]}), Cells(b, {{0, 2}, {0, 3}}));
  EXPECT_EQ(plan.underWall[1], -1);

  rules::Tally t;
  rules::Resolve(b, cleared, t, plan);
  EXPECT_EQ(b.At(0, 0), (Cell{Kind::Plain, CubeColor::Blue}));
  EXPECT_EQ(b.At(0, 1), (Cell{Kind::Plain, CubeColor::Yellow, true}));
  EXPECT_EQ(b.At(0, 2).kind, Kind::Empty);
  EXPECT_EQ(b.At(0, 3).kind, Kind::Empty);
  EXPECT_EQ(b.At(0, 4).kind, Kind::Wall);
  EXPECT_EQ(b.At(0, 5), (Cell{Kind::Plain, CubeColor::Green}));
  EXPECT_EQ(b.At(1, 0), (Cell{Kind::Plain, CubeColor::Green}));
  EXPECT_EQ(b.At(1, 4), (Cell{Kind::Plain, CubeColor::Blue}));
  EXPECT_EQ(b.At(1, 5).kind, Kind::Empty);
  EXPECT_EQ(b.ice[size_t(b.Index(0, 3))], 3);
  EXPECT_EQ(t.reports[size_t(rules::Report::Red)], 3);
}

TEST(BoardRules, LightningStrikes) {
  rules::Strike s;
  // One pair: its row from the left one to the right one, walls excepted.
  const Board one = Rows({"g g g g g", "! r # b !", "y b y y b"});
  rules::StrikeOf(one, s);
  ASSERT_TRUE(s);
  EXPECT_EQ(s.row, 1);
  EXPECT_EQ(AsSet(s.cells), Cells(one, {{0, 1}, {1, 1}, {3, 1}, {4, 1}}));

  // Pairs on two rows: the segment runs on the leftmost lightning ball's row out to the
  // rightmost one's column, and the first two lightning balls in reading order go with it.
  const Board two = Rows({
      "g g ! y ! r",  // row 2
      "! b b ! b r",  // row 1
      "b g g y y r",  // row 0
  });
  rules::StrikeOf(two, s);
  ASSERT_TRUE(s);
  EXPECT_EQ(s.row, 1);
  EXPECT_EQ(AsSet(s.cells), Cells(two, {{2, 2}, {4, 2}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));

  // A lone pair in one column, or a single lightning ball, never strikes.
  for (const Board& none : {Rows({"! r", "! r", "r r"}), Rows({"! r r"})}) {
    rules::StrikeOf(none, s);
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.cells.empty());
  }
}

}  // namespace
