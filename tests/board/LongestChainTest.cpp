// The longest-chain search the hint uses: against the full chain search on boards small enough
// to search to the end, and within its budget on boards that are not.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "RulesRows.h"
#include "board/BoardRules.h"

namespace {

using rules::Board;
using rules::Cell;
using rules::Kind;
using rulestest::Rows;

// Every ball links after the one before it, by the rules' own check, and none comes twice.
void ExpectLegal(const Board& b, std::span<const int> chain) {
  std::set<int> seen;
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_TRUE(rules::CanLink(b, chain.first(i), chain[i])) << "ball " << i << " does not link";
    EXPECT_TRUE(seen.insert(chain[i]).second);
  }
}

// Cells of every kind, the colourless plain ball an unknown colour name leaves included.
Board RandomBoard(std::mt19937& rng, int w, int h, int colours) {
  Board b;
  b.Reset(w, h);
  for (Cell& c : b.cells) {
    const int r = int(rng() % 100);
    const CubeColor colour = CubeColor(int(rng() % uint32_t(colours)));
    if (r < 6) c = {Kind::Any};
    else if (r < 10) c = {Kind::Wall};
    else if (r < 12) c = {Kind::Thunder};
    else if (r < 14) c = {};
    else if (r < 16) c = {Kind::Plain, CubeColor::none};
    else c = {r < 22 ? Kind::Cross : Kind::Plain, colour};
  }
  return b;
}

TEST(LongestChain, FindsWhatTheFullSearchFindsOnSmallBoards) {
  struct Size { int w, h, colours; };
  rules::LongestChain longest;
  rules::ChainSearch all;
  int withChain = 0;
  for (const Size& s : {Size{4, 4, 2}, Size{5, 4, 2}, Size{5, 5, 3}, Size{6, 5, 3}, Size{6, 6, 4}, Size{3, 8, 2}}) {
    std::mt19937 rng(uint32_t(s.w * 100 + s.h * 10 + s.colours));
    for (int k = 0; k < 40; ++k) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " colours " + std::to_string(s.colours) +
                   " board " + std::to_string(k));
      const Board b = RandomBoard(rng, s.w, s.h, s.colours);
      // Unlimited. `size_t(1) << 40` overflows where size_t has 32 bits (the wasm build): at
      // -O0 it came out as 256 steps there, and both searches stopped early.
      constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();
      all.Enumerate(b, kUnlimited);
      const std::span<const int> found = longest.Find(b, kUnlimited);
      EXPECT_TRUE(longest.proven());
      ASSERT_EQ(found.size(), all.Longest().size());
      ExpectLegal(b, found);
      withChain += !found.empty();
    }
  }
  EXPECT_GT(withChain, 150) << "the boards should mostly hold chains";
}

TEST(LongestChain, BoardsWithoutAChainAndTheSmallestChains) {
  struct Case { std::vector<std::string> rows; size_t length; };
  rules::LongestChain longest;
  for (const Case& c : {Case{{"r r g", "b y b"}, 0},  // pairs only
                        Case{{"! ! !", "# # #"}, 0},  // lightning and walls never link
                        Case{{"* *", "? ?"}, 0},      // unknown cells do not either
                        Case{{"* * *"}, 3},           // any-colour balls alone
                        Case{{"r * b", "g y g"}, 3},  // the any-colour ball takes one colour
                        Case{{"r # r", "g r b"}, 3}}) {
    SCOPED_TRACE(c.rows[0]);
    const Board b = Rows(c.rows);
    const std::span<const int> found = longest.Find(b, 1000);
    EXPECT_EQ(found.size(), c.length);
    EXPECT_TRUE(longest.proven());
    ExpectLegal(b, found);
  }
}

TEST(LongestChain, LargeBoardsWithinTheBudget) {
  rules::LongestChain longest;
  // One colour everywhere: a chain through every ball is the end of the search.
  const Board full = Rows(std::vector<std::string>(9, "r r r r r r r r r"));
  EXPECT_EQ(longest.Find(full, 3000).size(), 81u);
  EXPECT_TRUE(longest.proven());
  EXPECT_LT(longest.steps(), 3000u);
  ExpectLegal(full, longest.Find(full, 3000));

  // Two colours in long runs: the budget ends it, and what it found is still a long chain.
  Board runs;
  runs.Reset(9, 9);
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) runs.At(col, row) = {Kind::Plain, (col + row / 3) % 2 ? CubeColor::Red : CubeColor::Blue};
  runs.At(3, 3) = {Kind::Any};
  struct Budget { size_t steps, least; };
  for (const Budget& c : {Budget{100, 15}, Budget{3000, 25}}) {
    SCOPED_TRACE(c.steps);
    const std::span<const int> found = longest.Find(runs, c.steps);
    EXPECT_FALSE(longest.proven());
    EXPECT_LE(longest.steps(), c.steps);
    EXPECT_GE(found.size(), c.least);
    ExpectLegal(runs, found);
  }

  // The same object serves the next board without leftovers.
  EXPECT_TRUE(longest.Find(Rows({"r r g", "b y b"}), 3000).empty());
  EXPECT_TRUE(longest.proven());
}

}  // namespace
