// The chain search's exact answer, held against a plain walk written straight from its
// contract: the same chains, the same path for each set, in the same order, and the same cut
// where the budget runs out. The bot's choices (ties go to the chain found first) and so its
// reports rest on that order, while the search itself is tuned for speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "board/BoardRules.h"

namespace {

using rules::Board;
using rules::Cell;
using rules::Kind;

// Depth first from every linkable ball in cell order, each start with its share of the
// budget; a state (the set of the path's balls and its last ball) is entered once per search;
// the ways on from a ball are tried by how many ways on they have in turn, then by cell.
class PlainWalk {
 public:
  PlainWalk(const Board& b, size_t budget) : b_(b) {
    int linkable = 0;
    for (const Cell& c : b.cells) linkable += rules::Linkable(c);
    if (linkable == 0) return;
    const size_t perStart = std::max<size_t>(64, budget / size_t(linkable));
    for (int s = 0; s < b.size(); ++s) {
      if (!rules::Linkable(b.cells[size_t(s)])) continue;
      path_ = {s};
      states_.insert({Key(), s});
      Walk(rules::ChainColourAfter(CubeColor::none, b.cells[size_t(s)]), steps_ + perStart);
    }
  }
  std::vector<std::vector<int>> chains;
  bool cut = false;  // some walk ran out of its share

 private:
  std::set<int> Key() const { return {path_.begin(), path_.end()}; }
  bool InPath(int i) const { return std::find(path_.begin(), path_.end(), i) != path_.end(); }
  std::vector<int> Around(int i) const {
    std::vector<int> out;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int c = b_.ColOf(i) + dc, r = b_.RowOf(i) + dr;
        if (b_.Inside(c, r) && rules::Adjacent(b_.ColOf(i), b_.RowOf(i), c, r)) out.push_back(b_.Index(c, r));
      }
    return out;
  }
  std::vector<int> WaysOn(int from, CubeColor colour) const {
    std::vector<int> out;
    for (int j : Around(from))
      if (!InPath(j) && rules::MayFollow(&b_.cells[size_t(from)], colour, b_.cells[size_t(j)])) out.push_back(j);
    return out;
  }
  void Walk(CubeColor colour, size_t limit) {
    if (steps_ >= limit) {
      cut = true;
      return;
    }
    ++steps_;
    if (path_.size() >= 3 && chained_.insert(Key()).second) chains.push_back(path_);
    std::vector<std::pair<size_t, int>> ways;
    for (int j : WaysOn(path_.back(), colour))
      ways.push_back({WaysOn(j, rules::ChainColourAfter(colour, b_.cells[size_t(j)])).size(), j});
    std::sort(ways.begin(), ways.end());
    for (auto [onward, j] : ways) {
      path_.push_back(j);
      if (states_.insert({Key(), j}).second) Walk(rules::ChainColourAfter(colour, b_.cells[size_t(j)]), limit);
      path_.pop_back();
      if (steps_ >= limit) return;
    }
  }

  const Board& b_;
  std::vector<int> path_;
  std::set<std::pair<std::set<int>, int>> states_;
  std::set<std::set<int>> chained_;
  size_t steps_ = 0;
};

// Every kind of cell, and few colours so that regions grow large enough to run out of budget.
Board RandomBoard(std::mt19937& rng, int w, int h, int colours) {
  Board b;
  b.Reset(w, h);
  for (Cell& c : b.cells) {
    const uint32_t roll = rng() % 100;
    const CubeColor colour = CubeColor(rng() % uint32_t(colours));
    if (roll < 5) c = {Kind::Wall};
    else if (roll < 9) c = {Kind::Any};
    else if (roll < 12) c = {Kind::Thunder};
    else if (roll < 14) c = {};
    else c = {roll < 20 ? Kind::Cross : Kind::Plain, colour};
  }
  return b;
}

TEST(ChainSearchOrder, SameChainsInTheSameOrderAsAPlainWalk) {
  struct Case {
    int w, h, colours;
    size_t budget;
  };
  // Small budgets cut the walk inside large regions, at every start; the largest lets a
  // board of several colours finish.
  const Case cases[] = {{9, 9, 2, 300}, {9, 9, 3, 2000}, {9, 9, 4, 40000}, {8, 9, 1, 700},
                        {7, 5, 2, 6000}, {9, 9, 5, 40000}, {3, 9, 1, 5000}};
  rules::ChainSearch search;  // one object for every board: nothing may carry over
  std::mt19937 rng(7);
  size_t cutShort = 0;
  for (const Case& c : cases)
    for (int n = 0; n < 4; ++n) {
      const Board b = RandomBoard(rng, c.w, c.h, c.colours);
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << ", " << c.colours << " colours, budget "
                                        << c.budget << ", board " << n);
      const PlainWalk want(b, c.budget);
      // With the processor's popcount instruction, where it has one, and without.
      for (bool instruction : {true, false}) {
        SCOPED_TRACE(instruction ? "popcount instruction" : "word-parallel count");
        const bool was = rules::UsePopcountInstruction(instruction);
        search.Enumerate(b, c.budget);
        rules::UsePopcountInstruction(was);
        ASSERT_EQ(search.count(), want.chains.size());
        for (size_t k = 0; k < search.count(); ++k) {
          const std::span<const int> got = search.chain(k);
          ASSERT_TRUE(std::equal(got.begin(), got.end(), want.chains[k].begin(), want.chains[k].end())) << "chain " << k;
        }
      }
      cutShort += want.cut;
    }
  EXPECT_GT(cutShort, 4u) << "the budget must have cut some of the walks";
}

}  // namespace
