// A long seeded run of random legal drags on random boards with walls, ice and every kind of
// ball: after every settled move the board must be whole and the controller idle.
#include <map>
#include <random>
#include <set>

#include "BoardSceneFixture.h"
#include "board/CellVocabulary.h"

namespace boardtest {
namespace {

using engine::GameObject;
using Cell = std::pair<int, int>;

Root RandomLevel(std::mt19937& rng) {
  std::uniform_int_distribution<int> W(4, 8), H(4, 9), pct(0, 99), colour(0, 3);
  const char* colours = "RGBY";
  int w = W(rng), h = H(rng);
  std::vector<std::string> rows;
  for (int r = 0; r < h; ++r) {
    std::string row;
    for (int c = 0; c < w; ++c) {
      int p = pct(rng);
      std::string tok(1, colours[colour(rng)]);
      if (p < 8) tok = "W";
      else if (p < 16) tok += "i";
      else if (p < 21) tok += "x";
      else if (p < 25) tok = "A";
      else if (p < 28) tok = "T";
      row += tok + " ";
    }
    rows.push_back(row);
  }
  // Targets that are never met, so the level runs on; the open lightning and ice targets keep
  // the generator making lightning balls and laying ice.
  return MakeLevel(rows, 10000,
                   {{"e_red", 100000}, {"e_thunder", 100000}, {"e_ice", 100000}, {"e_change", 100000}});
}

class SoakTest : public BoardSceneTest {
 protected:
  // A chain the linking rules allow, grown at random from a random ball.
  std::vector<Cell> RandomChain(std::mt19937& rng, int wanted) {
    std::map<Cell, CubeInfo*> grid;
    for (auto& [obj, rec] : Board()->MappingTable) grid[{rec->Col, rec->Row}] = rec.get();
    std::vector<Cell> starts;
    for (auto& [cell, rec] : grid)
      if (rec->gridType != CellVocabulary::Obstruct && rec->ballType != CellVocabulary::Thunder)
        starts.push_back(cell);
    if (starts.empty()) return {};
    std::vector<Cell> chain = {starts[std::uniform_int_distribution<size_t>(0, starts.size() - 1)(rng)]};
    while (int(chain.size()) < wanted) {
      CubeColor chainColour = CubeColor::none;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (grid[*it]->CubeColor != CubeColor::none) {
          chainColour = grid[*it]->CubeColor;
          break;
        }
      const CubeInfo* pre = grid[chain.back()];
      std::vector<Cell> next;
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          Cell n{chain.back().first + dc, chain.back().second + dr};
          auto it = grid.find(n);
          if ((!dc && !dr) || it == grid.end()) continue;
          if (std::find(chain.begin(), chain.end(), n) != chain.end()) continue;
          const CubeInfo* cur = it->second;
          if (cur->gridType == CellVocabulary::Obstruct || cur->ballType == CellVocabulary::Thunder) continue;
          bool preAny = pre->ballType == CellVocabulary::Change;
          bool ok = (preAny && chainColour == CubeColor::none) ||
                    (preAny && cur->CubeColor == chainColour) || cur->ballType == CellVocabulary::Change ||
                    cur->CubeColor == pre->CubeColor;
          if (ok) next.push_back(n);
        }
      if (next.empty()) break;
      chain.push_back(next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)]);
    }
    return chain;
  }

  void ExpectIdleAndWhole(int move) {
    SCOPED_TRACE("move " + std::to_string(move));
    CreateCube* b = Board();
    std::set<Cell> seen;
    int balls = 0;
    for (auto& [obj, rec] : b->MappingTable) {
      ASSERT_TRUE(seen.insert({rec->Col, rec->Row}).second) << "two objects at " << rec->Col << "," << rec->Row;
      ASSERT_GE(rec->Col, 0);
      ASSERT_LT(rec->Col, b->MaxCol);
      ASSERT_GE(rec->Row, 0);
      ASSERT_LT(rec->Row, b->MaxRow);
      engine::Vector3 p = obj->transform().position(), want = b->CellPosition(rec->Col, rec->Row);
      ASSERT_NEAR(p.x, want.x, 2e-3) << rec->Col << "," << rec->Row;
      ASSERT_NEAR(p.y, want.y, 2e-3) << rec->Col << "," << rec->Row;
      ASSERT_TRUE(obj->activeInHierarchy());
      ASSERT_EQ(rec->DownCount, 0);
      if (rec->gridType != CellVocabulary::Obstruct) {
        ++balls;
        ASSERT_NEAR(obj->transform().localScale().x, 2.f, 1e-3);
      }
    }
    const size_t cells = size_t(b->MaxCol * b->MaxRow);
    ASSERT_EQ(seen.size(), cells);
    ASSERT_EQ(b->CubeList.size(), cells);
    ASSERT_EQ(b->CubeInfolist.size(), cells);
    ASSERT_EQ(b->IceInfoList.size(), b->IceObjList.size());
    for (auto& [cell, hits] : b->IceInfoList) {
      ASSERT_TRUE(hits >= 1 && hits <= 3);
      ASSERT_TRUE(b->IceObjList.at(cell)->activeSelf());
    }

    GameControl* c = Ctl();
    ASSERT_TRUE(c->IsClick);
    ASSERT_TRUE(c->_Cubelist.empty());
    ASSERT_TRUE(c->Linelist.empty());
    ASSERT_TRUE(c->ClearList.empty());
    ASSERT_TRUE(c->actionlist.empty());
    ASSERT_TRUE(c->gridDatas.empty());
    ASSERT_TRUE(c->NovaPos.empty());
    ASSERT_TRUE(c->CrossCubeList.empty());
    ASSERT_TRUE(c->BlackBGlist.empty());
    ASSERT_TRUE(c->Sequenceslist.empty());
    ASSERT_TRUE(c->MeshRenderers.empty());
    ASSERT_FLOAT_EQ(c->ConnectTime, 0.15f);

    ASSERT_EQ(ActiveInPool("Nova"), 0);
    ASSERT_EQ(ActiveInPool("_Line"), 0);
    ASSERT_EQ(ActiveInPool("_blackBG"), 0);
    ASSERT_EQ(ActiveInPool("LighttingEffect"), 0);
    ASSERT_EQ(ActiveInPool("e_ice"), int(b->IceObjList.size()));
    int activeBalls = 0;
    size_t pooled = 0;
    for (auto& [key, list] : EffectPool::instance()->cache) {
      pooled += list.size();
      if (key == "Blue" || key == "Green" || key == "Red" || key == "Yellow" || key == "Any" || key == "Linght")
        activeBalls += ActiveInPool(key);
    }
    ASSERT_EQ(activeBalls, balls);
    // A hidden object is reused before a new one is made: the pool never holds much more than
    // the board shows at once.
    ASSERT_LE(pooled, 4 * cells + 40);
  }
};

TEST_F(SoakTest, RandomDragsKeepTheBoardWhole) {
  std::mt19937 rng(20240611);
  int moves = 0, resolved = 0, strikes = 0, iceBroken = 0, crosses = 0;
  for (int board = 0; board < 10; ++board) {
    SCOPED_TRACE("board " + std::to_string(board));
    Start(RandomLevel(rng), 40, 1000 + uint64_t(board));
    if (HasFatalFailure()) return;
    const size_t baseObjects = engine::World::Get().objectCount();
    TakeSounds();
    for (int m = 0; m < 50; ++m, ++moves) {
      int wanted = std::uniform_int_distribution<int>(1, 9)(rng);
      std::vector<Cell> chain = RandomChain(rng, wanted);
      ASSERT_FALSE(chain.empty());
      int before = Ref()->step;
      for (const Cell& c : chain)
        if (RecAt(c.first, c.second)->ballType == CellVocabulary::Cross) ++crosses;
      Drag(chain);
      ASSERT_TRUE(Settle()) << "the board never took input back after move " << moves;
      // The last bounce ends shortly after input returns, and a dropped short chain's balls
      // take 0.3 s back to rest.
      Run(0.35f);
      ExpectIdleAndWhole(moves);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Ref()->step, chain.size() >= 3 ? before - 1 : before);
      resolved += chain.size() >= 3;
      std::vector<std::string> s = TakeSounds();
      strikes += Count(s, "game_thunder_ball");
      iceBroken += Count(s, "game_ice_ball_break");
    }
    // Shatter pieces are made anew and go after 2 s; nothing else is made during play but what
    // the pool keeps.
    Run(2.1f);
    EXPECT_LE(engine::World::Get().objectCount(), baseObjects + 4 * Board()->CubeList.size() * 8);
  }
  EXPECT_EQ(moves, 500);
  // The run went through the paths it is meant to cover.
  EXPECT_GT(resolved, 150);
  EXPECT_GT(strikes, 0);
  EXPECT_GT(iceBroken, 0);
  EXPECT_GT(crosses, 0);
}

}  // namespace
}  // namespace boardtest
