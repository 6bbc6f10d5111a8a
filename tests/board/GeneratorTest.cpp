// The random cell generator's rules, run on its scene-free core with a seeded random source.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/InstanceAlgorithm.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"

namespace {

using engine::PlayerPrefs;
using engine::Random;
using Counts = InstanceAlgorithm::BoardCounts;

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemory();
    Random::InitState(12345);
    gen().IsEnter = true;
    gen().EnterCount = 0;
  }
  static InstanceAlgorithm& gen() { return InstanceAlgorithm::instance(); }
  static void SetLevel(int level) { PlayerPrefs::SetInt("Level", level); }

  struct Tally {
    int batches = 0, balls = 0;
    std::map<std::string, int> kinds;      // by ballType, over all batches
    std::map<std::string, int> maxInBatch;  // most of one kind in a single batch
  };
  // `batches` batches of `size` balls; the window is reopened before each when `open`.
  static Tally Run(int batches, int size, Counts counts, bool thunderDone, int got, bool open) {
    Tally t;
    for (int b = 0; b < batches; ++b) {
      gen().IsEnter = open;
      auto out = gen().MakeGridData(size, counts, thunderDone, got);
      EXPECT_EQ(int(out.size()), size);
      std::map<std::string, int> here;
      for (const GridData& g : out) {
        EXPECT_EQ(g.gridType, "e_common");
        if (g.ballType == "e_change" || g.ballType == "e_thunder")
          EXPECT_EQ(g.ballColor, "None");
        else
          EXPECT_TRUE(g.ballColor == "e_red" || g.ballColor == "e_blue" ||
                      g.ballColor == "e_green" || g.ballColor == "e_yellow")
              << g.ballColor;
        ++here[g.ballType];
        ++t.kinds[g.ballType];
      }
      for (auto& [k, n] : here) t.maxInBatch[k] = std::max(t.maxInBatch[k], n);
      ++t.batches;
      t.balls += size;
    }
    return t;
  }
};

// Cross balls come with level 6, any-colour balls with level 22; the window is kept open.
TEST_F(GeneratorTest, LevelGatesForSpecialBalls) {
  struct Case { int level; bool cross, change; };
  for (Case c : {Case{5, false, false}, Case{6, true, false}, Case{21, true, false},
                 Case{22, true, true}, Case{60, true, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SetLevel(c.level);
    Tally t = Run(400, 8, {}, /*thunderDone=*/true, 0, /*open=*/true);
    EXPECT_EQ(t.kinds["e_cross"] > 0, c.cross);
    EXPECT_EQ(t.kinds["e_change"] > 0, c.change);
    EXPECT_EQ(t.kinds["e_thunder"], 0);
  }
}

// At most one cross and one any-colour ball per batch, none of a kind the board already holds
// twice; and the window closes after a batch that made one.
TEST_F(GeneratorTest, SpecialBallLimitsAndWindow) {
  SetLevel(30);
  struct Case { Counts counts; int maxCross, maxChange; };
  for (Case c : {Case{{0, 0, 0}, 1, 1}, Case{{1, 0, 1}, 1, 1}, Case{{2, 0, 0}, 0, 1},
                 Case{{0, 0, 2}, 1, 0}, Case{{5, 0, 3}, 0, 0}}) {
    SCOPED_TRACE("cross " + std::to_string(c.counts.cross) + " change " +
                 std::to_string(c.counts.change));
    Tally t = Run(600, 20, c.counts, true, 0, true);
    EXPECT_EQ(t.maxInBatch["e_cross"], c.maxCross);
    EXPECT_EQ(t.maxInBatch["e_change"], c.maxChange);
  }

  // With the window shut nothing special is made at all.
  Tally shut = Run(300, 20, {}, true, 0, /*open=*/false);
  EXPECT_EQ(shut.kinds["e_cross"] + shut.kinds["e_change"], 0);

  // A batch that makes a special ball closes the window; four refills reopen it on the next
  // batch, even an empty one.
  gen().IsEnter = true;
  for (int i = 0; i < 200 && gen().IsEnter; ++i) gen().MakeGridData(10, {}, true, 0);
  ASSERT_FALSE(gen().IsEnter);
  for (int i = 0; i < 3; ++i) gen().PickIce(true, 0, 0, {});
  gen().MakeGridData(0, {}, true, 0);
  EXPECT_FALSE(gen().IsEnter);
  gen().PickIce(true, 0, 0, {});
  EXPECT_EQ(gen().EnterCount, 4);
  EXPECT_TRUE(gen().MakeGridData(0, {}, true, 0).empty());
  EXPECT_TRUE(gen().IsEnter);
  EXPECT_EQ(gen().EnterCount, 0);
}

// A special draw prefers the any-colour ball 7 to 5 over the cross ball.
TEST_F(GeneratorTest, SpecialDrawPrefersAnyColour) {
  SetLevel(40);
  Tally t = Run(20000, 1, {}, true, 0, true);
  int specials = t.kinds["e_cross"] + t.kinds["e_change"];
  ASSERT_GT(specials, 1500);  // about one draw in ten
  EXPECT_NEAR(double(t.kinds["e_change"]) / specials, 7.0 / 12.0, 0.03);
  EXPECT_NEAR(double(specials) / t.balls, 0.1, 0.01);
}

// Lightning: while the level's lightning target is unmet, one in (got + 5) regular draws, at
// most one per batch, none while two are on the board; once it is met (or there is none), only
// as the partner of a lone lightning ball, one in five.
TEST_F(GeneratorTest, LightningRules) {
  SetLevel(3);  // no special window effects below level 6
  struct Case {
    const char* name;
    int onBoard;
    bool done;
    int got;
    int size;
    double perBall;  // expected share of lightning balls among single-ball batches
    int maxPerBatch;
  };
  for (Case c : {Case{"target open, none on board", 0, false, 0, 1, 0.2, 1},
                 Case{"target open, got 3", 1, false, 3, 1, 0.125, 1},
                 Case{"target open, two on board", 2, false, 0, 1, 0.0, 0},
                 Case{"no target, lone ball", 1, true, 0, 1, 0.2, 1},
                 Case{"no target, none on board", 0, true, 0, 1, 0.0, 0},
                 Case{"no target, pair on board", 2, true, 0, 1, 0.0, 0}}) {
    SCOPED_TRACE(c.name);
    Tally single = Run(20000, 1, {0, c.onBoard, 0}, c.done, c.got, false);
    EXPECT_NEAR(double(single.kinds["e_thunder"]) / single.balls, c.perBall, 0.012);
    Tally big = Run(500, 12, {0, c.onBoard, 0}, c.done, c.got, false);
    EXPECT_EQ(big.maxInBatch["e_thunder"], c.maxPerBatch);
  }
}

// New ice: every refill counts; only while the ice target is open, with at most two ice
// cells on the board, one in (got + 2), on one of the offered cells.
TEST_F(GeneratorTest, IcePick) {
  std::vector<InstanceAlgorithm::IceCandidate> cells = {{1, 1}, {2, 1}, {1, 2}};
  struct Case { const char* name; bool done; int got; int iceCells; bool anyCells; double share; };
  for (Case c : {Case{"target open", false, 0, 0, true, 0.5},
                 Case{"one broken", false, 1, 2, true, 1.0 / 3.0},
                 Case{"three ice cells", false, 0, 3, true, 0.0},
                 Case{"target met", true, 0, 0, true, 0.0},
                 Case{"no candidate", false, 0, 0, false, 0.0}}) {
    SCOPED_TRACE(c.name);
    int laid = 0;
    std::map<int, int> where;
    const int runs = 6000;
    int before = gen().EnterCount;
    for (int i = 0; i < runs; ++i) {
      int pick = gen().PickIce(c.done, c.got, c.iceCells,
                               c.anyCells ? cells : std::vector<InstanceAlgorithm::IceCandidate>{});
      if (pick >= 0) {
        ASSERT_LT(pick, int(cells.size()));
        ++laid;
        ++where[pick];
      }
    }
    EXPECT_EQ(gen().EnterCount, before + runs);
    EXPECT_NEAR(double(laid) / runs, c.share, 0.025);
    if (laid) {
      EXPECT_EQ(where.size(), cells.size());  // every candidate can be chosen
    }
    gen().EnterCount = 0;
  }
}

// The same seed makes the same batches.
TEST_F(GeneratorTest, SeededBatchesRepeat) {
  SetLevel(25);
  auto draw = [] {
    Random::InitState(99);
    InstanceAlgorithm::instance().IsEnter = true;
    std::vector<GridData> all;
    for (int i = 0; i < 50; ++i) {
      auto b = InstanceAlgorithm::instance().MakeGridData(7, {0, 1, 0}, false, 0);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  };
  EXPECT_EQ(draw(), draw());
}

}  // namespace
