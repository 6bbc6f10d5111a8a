#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/App.h"
#include "app/common/BotPlayer.h"
#include "app/common/BotStrategy.h"
#include "board/GameControl.h"
#include "flow/LevelTargetManager.h"
#include "../board/RulesRows.h"
#include "platform/Input.h"
#include "platform/World.h"

using namespace bot;

namespace {

// Cell index of (col, row) on board b.
int At(const Board& b, int col, int row) { return b.Index(col, row); }

std::set<int> AsSet(const std::vector<int>& v) { return {v.begin(), v.end()}; }

Board FromRows(const std::vector<std::string>& rows) {
  Board b;
  static_cast<rules::Board&>(b) = rulestest::Rows(rows);
  return b;
}

}  // namespace

TEST(BotModel, AMoveCountsTowardsTargetsAndStrikesWhatTheFallLinesUp) {
  // Clearing the reds of row 1 drops the left lightning ball onto row 1, beside the right
  // one: the strike clears row 1 from column 0 to 3 and both lightning balls count; counting
  // stops at what each target still needs.
  Board b = FromRows({
      "! g g b",  // row 2
      "r r r !",  // row 1
      "y b y y",  // row 0
  });
  b.targets = {{TargetType::Thunder, 0, 2}, {TargetType::Green, 0, 20}, {TargetType::Red, 0, 2}};
  b.movesLeft = 5;
  MoveResult r = Apply(b, std::vector<int>{b.Index(0, 1), b.Index(1, 1), b.Index(2, 1)});
  EXPECT_EQ(r.after.movesLeft, 4);
  EXPECT_EQ(r.strikes, 1);
  EXPECT_EQ(r.progress[size_t(TargetType::Thunder)], 2);
  EXPECT_EQ(r.progress[size_t(TargetType::Green)], 2);
  EXPECT_EQ(r.progress[size_t(TargetType::Red)], 2);
  EXPECT_EQ(r.after.At(3, 1), (Cell{Kind::Plain, CubeColor::Blue}));  // the blue fell into the struck row
  for (int col = 0; col < 4; ++col) EXPECT_NE(r.after.At(col, 1).kind, Kind::Thunder);
  EXPECT_TRUE(r.after.targets[2].Remaining() == 0);
}

TEST(BotChoice, TakesTheChainThatWinsAndPrefersUnmetTargets) {
  Board b = FromRows({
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
  EXPECT_FALSE(ChooseMove(FromRows({"r b r", "g ! g", "# y #"}), Strategy::Greedy));
}

TEST(BotChoice, TheGreedyChoiceIsTheBestOfEveryChainPlayedOutInFull) {
  // Random boards with every kind of ball, walls and ice, two to four lightning balls on
  // most (some already sharing a row), and targets of every type small enough to be met: the
  // scores the choice takes without playing each chain out must be those of playing it out,
  // to the bit, and ties go to the chain found first.
  std::mt19937 rng(11);
  rules::ChainSearch search;
  int struck = 0, won = 0, crossed = 0;
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE("board " + std::to_string(n));
    Board b;
    b.Reset(int(5 + rng() % 5), int(5 + rng() % 5));
    for (int i = 0; i < b.size(); ++i) {
      const uint32_t roll = rng() % 100;
      const CubeColor colour = CubeColor(rng() % 3);
      rules::Cell& c = b.cells[size_t(i)];
      if (roll < 5) c = {Kind::Wall};
      else if (roll < 10) c = {Kind::Any};
      else if (roll < 18) c = {Kind::Cross, colour};
      else c = {Kind::Plain, colour};
      if (c.kind != Kind::Wall && rng() % 8 == 0) b.ice[size_t(i)] = int8_t(1 + rng() % 3);
    }
    for (int k = int(n % 5); k > 0; --k) b.cells[rng() % uint32_t(b.size())] = {Kind::Thunder};
    for (TargetType t : {TargetType::Red, TargetType::Thunder, TargetType::Ice, TargetType::Change, TargetType::Green})
      if (rng() % 2) b.targets.push_back({t, int(rng() % 3), int(1 + rng() % 8)});
    if (b.targets.empty()) b.targets.push_back({TargetType::Blue, 0, 6});
    b.movesLeft = int(1 + rng() % 9);

    search.Enumerate(b);
    if (search.count() == 0) continue;
    size_t best = 0;
    double bestScore = 0;
    for (size_t k = 0; k < search.count(); ++k) {
      const MoveResult r = Apply(b, search.chain(k));
      const double score = ScoreMove(b, r, search.chain(k));
      if (k == 0 || score > bestScore) best = k, bestScore = score;
      struck += r.strikes > 0;
      for (int i : search.chain(k)) crossed += b.cells[size_t(i)].kind == Kind::Cross;
    }
    const std::optional<Choice> c = ChooseMove(b, Strategy::Greedy);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->score, bestScore);
    EXPECT_EQ(c->chain, Chain(search.chain(best).begin(), search.chain(best).end()));
    won += bestScore >= 1000.0;
  }
  EXPECT_GT(struck, 0);
  EXPECT_GT(won, 0);
  EXPECT_GT(crossed, 0);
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

// The plays are shared between worker processes as each finishes one; whichever worker plays
// which, the report is the one a single process gives, level by level in order.
TEST(BotRun, TheReportIsTheSameForAnyNumberOfJobs) {
  auto run = [](int jobs, int& exitCode) {
    std::string cmd = std::string(ORBLINK_BINARY_DIR) + "/orblink-bot --levels 3-7 --plays 3 --seed 5 --jobs " +
                      std::to_string(jobs) + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  };
  int rc1 = -1, rc4 = -1;
  const std::string one = run(1, rc1), four = run(4, rc4);
  EXPECT_EQ(rc1, 0);
  EXPECT_EQ(rc4, 0);
  EXPECT_EQ(four, one);
  std::istringstream lines(one);
  int expected = 3;
  for (std::string line; std::getline(lines, line); ++expected)
    EXPECT_EQ(line.rfind("level " + std::string(expected < 10 ? "  " : " ") + std::to_string(expected) + ":", 0), 0u) << line;
  EXPECT_EQ(expected, 8) << one;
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
    EXPECT_NE(state.find("\"levelFile\":" + std::to_string(level) + ","), std::string::npos);
    const rules::Board& b = GameControl::instance()->ReadBoard();
    int known = 0;
    for (const Cell& c : b.cells) known += c.kind != Kind::Empty;
    EXPECT_EQ(known, b.w * b.h);
    // A tutorial or a booster's first introduction holds the level, and with it the hand-over
    // of targets and moves, until it is closed; the other levels have them from the start.
    const bool tutorial = level == 1 || level == 6 || level == 10 || level == 17 || level == 22 ||
                          level == 30 || level == 8 || level == 15 || level == 25;
    if (!tutorial) {
      EXPECT_FALSE(LevelTargetManager::instance()->BallTargetNumber.empty());
      EXPECT_GT(LevelTargetManager::instance()->step, 0);
    }
    EXPECT_TRUE(rules::HasAnyChain(b));
  }
}
