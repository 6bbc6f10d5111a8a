#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/App.h"
#include "app/common/BotPlayer.h"
#include "app/common/BotStrategy.h"
#include "platform/Input.h"
#include "platform/World.h"

using namespace bot;

namespace {

// Cell index of (col, row) on board b.
int At(const Board& b, int col, int row) { return b.Index(col, row); }

std::set<int> AsSet(const std::vector<int>& v) { return {v.begin(), v.end()}; }

// Rows are written top row first, so row 0 is the last line.
const std::vector<std::string> kLinkBoard = {
    "r b r y",  // row 3
    "* r ! r",  // row 2
    "r # b *",  // row 1
    "b b r r",  // row 0
};

}  // namespace

TEST(BotChainRules, ColourAdjacencyWallsAndLightning) {
  const Board b = BoardFromRows(kLinkBoard);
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
    Chain chain;
    for (auto [col, row] : c.chain) chain.push_back(At(b, col, row));
    EXPECT_EQ(CanLink(b, chain, At(b, c.next.first, c.next.second)), c.ok) << c.what;
  }
  // Any, any, blue, blue: allowed, and the chain is blue from the third ball on.
  const Board a = BoardFromRows({"* * b", "r r b", "r r r"});
  Chain chain = {At(a, 0, 2), At(a, 1, 2)};
  EXPECT_TRUE(CanLink(a, chain, At(a, 2, 2)));
  chain.push_back(At(a, 2, 2));
  EXPECT_TRUE(CanLink(a, chain, At(a, 2, 1)));
  chain.push_back(At(a, 2, 1));
  EXPECT_FALSE(CanLink(a, chain, At(a, 1, 1)));
}

TEST(BotChainRules, EnumerationFindsEverySetOnceAndNothingIllegal) {
  // Reds: (0,2) (1,2) (1,1); blues (0,1) (1,0) (2,0) link diagonally; the blue at (2,2) is cut
  // off by the lightning ball and the reds; the wall and lightning link with nothing.
  const Board b = BoardFromRows({"r r b", "b r !", "# b b"});
  std::vector<Chain> chains = EnumerateChains(b);
  std::set<std::set<int>> sets;
  for (const Chain& c : chains) {
    EXPECT_GE(c.size(), 3u);
    for (size_t i = 1; i < c.size(); ++i)
      EXPECT_TRUE(CanLink(b, Chain(c.begin(), c.begin() + long(i)), c[i]));
    EXPECT_TRUE(sets.insert(AsSet(c)).second) << "a set of balls listed twice";
  }
  const std::set<std::set<int>> want = {{At(b, 0, 2), At(b, 1, 2), At(b, 1, 1)},
                                        {At(b, 0, 1), At(b, 1, 0), At(b, 2, 0)}};
  EXPECT_EQ(sets, want);

  // One any-colour ball bridges two colours into chains of either colour, never both.
  const Board bridge = BoardFromRows({"r r * b b"});
  std::set<std::set<int>> bs;
  for (const Chain& c : EnumerateChains(bridge)) bs.insert(AsSet(c));
  // r * b is not one colour: it must not be there.
  EXPECT_TRUE(bs.count({0, 1, 2}));
  EXPECT_TRUE(bs.count({2, 3, 4}));
  EXPECT_FALSE(bs.count({1, 2, 3}));
  EXPECT_FALSE(bs.count({0, 1, 2, 3}));
}

TEST(BotChainRules, EnumerationStopsAtItsBudgetOnAOneColourBoard) {
  std::vector<std::string> rows(9, "r r r r r r r");
  const Board b = BoardFromRows(rows);
  std::vector<Chain> chains = EnumerateChains(b, 5000);
  EXPECT_FALSE(chains.empty());
  // Depth first: chains far longer than three are among the first found.
  size_t longest = 0;
  for (const Chain& c : chains) longest = std::max(longest, c.size());
  EXPECT_GE(longest, 20u);
}

TEST(BotModel, CrossClearsRowAndColumnButNoWalls) {
  const Board b = BoardFromRows({
      "g g # g",
      "b R r r",
      "y # g y",
  });
  Chain chain = {At(b, 1, 1), At(b, 2, 1), At(b, 3, 1)};
  std::set<int> got = AsSet(ClearedBy(b, chain));
  std::set<int> want = {At(b, 0, 1), At(b, 1, 1), At(b, 2, 1), At(b, 3, 1), At(b, 1, 2)};
  EXPECT_EQ(got, want);
}

TEST(BotModel, FallHoldsUnderWallsAndCountsOnlyCommonBalls) {
  // Column 0: a wall at row 3 holds the green above it; clearing rows 0 and 2 lets the ball
  // of row 1 fall to row 0, and the two cells under the wall refill with unknown balls.
  Board b = BoardFromRows({
      "g b b",  // row 4
      "# y y",  // row 3
      "r r y",  // row 2
      "b~ g g", // row 1: the blue sits under ice and was built there
      "r r y",  // row 0
  });
  b.targets = {{TargetType::Red, 0, 10}, {TargetType::Blue, 0, 5}, {TargetType::Ice, 0, 1}};
  b.movesLeft = 5;
  Chain chain = {At(b, 0, 0), At(b, 1, 0), At(b, 1, 2), At(b, 0, 2)};
  MoveResult r = Apply(b, chain);
  EXPECT_EQ(r.after.movesLeft, 4);
  EXPECT_EQ(r.progress[size_t(TargetType::Red)], 4);
  EXPECT_EQ(r.after.At(0, 0), (Cell{Kind::Plain, 0, true}));  // the ice-built blue fell
  EXPECT_EQ(r.after.At(0, 1).kind, Kind::Empty);
  EXPECT_EQ(r.after.At(0, 2).kind, Kind::Empty);
  EXPECT_EQ(r.after.At(0, 3).kind, Kind::Wall);
  EXPECT_EQ(r.after.At(0, 4), (Cell{Kind::Plain, 1}));
  // Column 1 is open: green from row 1 to 0, y to 1, b to 2, unknown on top.
  EXPECT_EQ(r.after.At(1, 0), (Cell{Kind::Plain, 1}));
  EXPECT_EQ(r.after.At(1, 2), (Cell{Kind::Plain, 0}));
  EXPECT_EQ(r.after.At(1, 3).kind, Kind::Empty);
  EXPECT_EQ(r.after.At(1, 4).kind, Kind::Empty);
  // Ice belongs to the cell: nothing was cleared at (0,1), so it still has its 3 hits.
  EXPECT_EQ(r.after.ice[size_t(r.after.Index(0, 1))], 3);

  // Clearing the ice-built blue hits its ice and counts for no blue target.
  Board c = BoardFromRows({"b~ b b"});
  c.targets = {{TargetType::Blue, 0, 5}, {TargetType::Ice, 0, 1}};
  MoveResult rc = Apply(c, {0, 1, 2});
  EXPECT_EQ(rc.progress[size_t(TargetType::Blue)], 2);
  EXPECT_EQ(rc.iceHits, 1);
  EXPECT_EQ(rc.after.ice[0], 2);
}

TEST(BotModel, AFallThatLinesUpLightningStrikesTheRow) {
  // Clearing the reds of row 1 drops the left lightning ball onto row 1, beside the right
  // one: the strike clears row 1 from column 0 to 3 and both lightning balls count.
  Board b = BoardFromRows({
      "! g g b",  // row 2
      "r r r !",  // row 1
      "y b y y",  // row 0
  });
  b.targets = {{TargetType::Thunder, 0, 2}, {TargetType::Green, 0, 20}, {TargetType::Red, 0, 3}};
  MoveResult r = Apply(b, {At(b, 0, 1), At(b, 1, 1), At(b, 2, 1)});
  EXPECT_EQ(r.strikes, 1);
  EXPECT_EQ(r.progress[size_t(TargetType::Thunder)], 2);
  EXPECT_EQ(r.progress[size_t(TargetType::Green)], 2);
  EXPECT_EQ(r.progress[size_t(TargetType::Red)], 3);
  EXPECT_EQ(r.after.At(3, 1), (Cell{Kind::Plain, 0}));  // the blue fell into the struck row
  for (int col = 0; col < 4; ++col) EXPECT_NE(r.after.At(col, 1).kind, Kind::Thunder);

  // Pairs on two rows: the segment runs on the leftmost lightning ball's row, out to the
  // rightmost one, and the board's first two lightning balls (top row first) go with it, so
  // the upper pair vanishes without clearing the yellow between them.
  Board two = BoardFromRows({
      "g g ! y ! r",  // row 2
      "! b b ! b r",  // row 1
      "b g g y y r",  // row 0
  });
  two.targets = {{TargetType::Thunder, 0, 10}, {TargetType::Blue, 0, 10}, {TargetType::Yellow, 0, 10}};
  MoveResult t = Apply(two, {At(two, 5, 0), At(two, 5, 1), At(two, 5, 2)});
  EXPECT_EQ(t.strikes, 1);
  EXPECT_EQ(t.progress[size_t(TargetType::Thunder)], 4);
  EXPECT_EQ(t.progress[size_t(TargetType::Blue)], 3);
  EXPECT_EQ(t.progress[size_t(TargetType::Yellow)], 0);
  EXPECT_EQ(t.after.At(3, 1), (Cell{Kind::Plain, 3}));

  // Two lightning balls in one column never strike.
  Board c = BoardFromRows({"! r", "! r", "r r"});
  c.targets = {{TargetType::Thunder, 0, 2}};
  EXPECT_EQ(Apply(c, {At(c, 0, 0), At(c, 1, 0), At(c, 1, 1)}).strikes, 0);
}

TEST(BotModel, StateJsonIsReadAsTheBoard) {
  const std::string state =
      R"({"level":3,"step":7,"targets":[{"type":"e_red","got":2,"need":9,"done":false},)"
      R"({"type":"e_ice","got":0,"need":1,"done":false}],)"
      R"("cells":[{"col":0,"row":1,"ballType":"e_cross","color":"e_red","gridType":"e_common"},)"
      R"({"col":1,"row":1,"ballType":"e_colour","color":"none","gridType":"e_obstruct"},)"
      R"({"col":0,"row":0,"ballType":"e_colour","color":"e_blue","gridType":"e_ice"},)"
      R"({"col":1,"row":0,"ballType":"e_thunder","color":"none","gridType":"e_common"}],)"
      R"("ice":[{"col":0,"row":0,"hits":2}]})";
  std::string err;
  std::optional<Board> b = BoardFromState(state, &err);
  ASSERT_TRUE(b) << err;
  EXPECT_EQ(b->w, 2);
  EXPECT_EQ(b->h, 2);
  EXPECT_EQ(b->movesLeft, 7);
  EXPECT_EQ(b->At(0, 1), (Cell{Kind::Cross, 2}));
  EXPECT_EQ(b->At(1, 1).kind, Kind::Wall);
  EXPECT_EQ(b->At(0, 0), (Cell{Kind::Plain, 0, true}));
  EXPECT_EQ(b->At(1, 0).kind, Kind::Thunder);
  EXPECT_EQ(b->ice[size_t(b->Index(0, 0))], 2);
  EXPECT_EQ(b->Remaining(TargetType::Red), 7);
  EXPECT_FALSE(BoardFromState("not json", &err));
  EXPECT_FALSE(BoardFromState(R"({"cells":[{"col":12,"row":0}]})", &err));
}

TEST(BotChoice, TakesTheChainThatWinsAndPrefersUnmetTargets) {
  Board b = BoardFromRows({
      "r r r y",
      "b b b y",
      "g y g y",
  });
  b.targets = {{TargetType::Blue, 0, 3}, {TargetType::Red, 0, 30}};
  b.movesLeft = 3;
  for (Strategy s : {Strategy::Greedy, Strategy::Lookahead}) {
    std::optional<Choice> c = ChooseMove(b, s);
    ASSERT_TRUE(c);
    EXPECT_EQ(AsSet(c->chain), (std::set<int>{At(b, 0, 1), At(b, 1, 1), At(b, 2, 1)}))
        << StrategyName(s);
  }
  // Nothing to link: no choice.
  EXPECT_FALSE(ChooseMove(BoardFromRows({"r b r", "g ! g", "# y #"}), Strategy::Greedy));
}

// ---- plays through the real game scene ----

TEST(BotPlays, WinsChosenLevelsWithinAFewSeededPlays) {
  // The introductions of linking, cross balls, ice, walls, any-colour and lightning.
  for (int level : {1, 6, 10, 17, 22, 30}) {
    int wins = 0;
    std::string errors;
    for (int k = 0; k < 4 && wins == 0; ++k) {
      PlayConfig c;
      c.level = level;
      c.seed = PlaySeed(11, level, k);
      PlayResult r = PlayLevel(c);
      wins += r.won;
      if (!r.error.empty()) errors += r.error + "; ";
    }
    EXPECT_GT(wins, 0) << "level " << level << " " << errors;
  }
}

TEST(BotPlays, TheSameSeedReplaysTheSamePlay) {
  for (Strategy s : {Strategy::Greedy, Strategy::Lookahead}) {
    PlayConfig c;
    c.level = 34;
    c.seed = 77;
    c.strategy = s;
    PlayResult a = PlayLevel(c), b = PlayLevel(c);
    EXPECT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.movesPlayed, b.movesPlayed);
    EXPECT_EQ(a.movesLeft, b.movesLeft);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_DOUBLE_EQ(a.completion, b.completion);
  }
}

TEST(BotPlays, TheModelPredictsTheRealBoardAfterEveryMove) {
  // Walls, ice, cross balls, any-colour and lightning between them: after each move every cell
  // the model could predict (all but refills) matches the scene, and so do the targets.
  for (int level : {17, 26, 38, 57, 77}) {
    PlayConfig c;
    c.level = level;
    c.seed = 3;
    c.checkModel = true;
    PlayResult r = PlayLevel(c);
    EXPECT_TRUE(r.error.empty()) << "level " << level << ": " << r.error;
    EXPECT_GT(r.movesPlayed, 0);
    EXPECT_EQ(r.modelMismatches, 0) << "level " << level << ": " << r.firstMismatch;
  }
}

TEST(BotPlays, EveryShippedLevelBuildsInTheGameScene) {
  // The bot reads each level through the scene, so every level has to build there whole: its
  // own file, every cell, every target, and at least one chain to start on.
  for (int level = 1; level <= 120; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.seed = 1;
    o.prefs = {{"Level", std::to_string(level)}};
    ASSERT_TRUE(app::Boot(o));
    for (int f = 0; f < 3; ++f) app::StepFrame(0.1f);
    const std::string state = app::StateJson();
    std::string err;
    std::optional<Board> b = BoardFromState(state, &err);
    ASSERT_TRUE(b) << err;
    EXPECT_NE(state.find("\"levelFile\":" + std::to_string(level) + ","), std::string::npos);
    int known = 0;
    for (const Cell& c : b->cells) known += c.kind != Kind::Empty;
    EXPECT_EQ(known, b->w * b->h);
    // A tutorial holds the level, and with it the hand-over of targets and moves, until it is
    // closed; the other levels have them from the start.
    const bool tutorial = level == 1 || level == 6 || level == 10 || level == 17 || level == 22 || level == 30;
    if (!tutorial) {
      EXPECT_FALSE(b->targets.empty());
      EXPECT_GT(b->movesLeft, 0);
    }
    EXPECT_FALSE(EnumerateChains(*b, 2000).empty());
  }
}
