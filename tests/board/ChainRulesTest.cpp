// The linking rules of the board controller on a hand-made table of records: which ball may
// join a chain, whatever the scene around it looks like.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/GameControl.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

using engine::GameObject;

struct Cell {
  const char* kind;  // "R" "B" plain red/blue, "A" any-colour, "T" lightning, "W" wall, "X" red cross
  int col, row;
};

class ChainRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    ctl_ = GameObject::Create("Board")->AddComponent<GameControl>();
    ctl_->Map = &table_;
  }
  void TearDown() override { engine::World::Get().Reset(); }

  GameObject* Put(const Cell& c) {
    auto rec = std::make_shared<CubeInfo>();
    rec->Col = c.col;
    rec->Row = c.row;
    std::string k = c.kind;
    rec->gridType = k == "W" ? "e_obstruct" : "e_common";
    rec->ballType = k == "A" ? "e_change" : k == "T" ? "e_thunder" : k == "X" ? "e_cross" : "e_colour";
    rec->CubeColor = (k == "R" || k == "X") ? CubeColor::Red : k == "B" ? CubeColor::Blue : CubeColor::none;
    GameObject* o = GameObject::Create(k);
    table_.emplace(o, rec);
    return o;
  }

  // Tries to link the cells in order, as the pointer would; returns how many joined.
  int Link(const std::vector<Cell>& cells) {
    ctl_->_Cubelist.clear();
    int joined = 0;
    for (const Cell& c : cells) {
      GameObject* o = Put(c);
      if (!ctl_->CheckConnect(o)) break;
      ctl_->_Cubelist.push_back(o);
      ++joined;
    }
    return joined;
  }

  GameControl* ctl_ = nullptr;
  CubeMappingTable table_;
};

TEST_F(ChainRulesTest, WhichBallsJoin) {
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    int joined;
  };
  const std::vector<Case> cases = {
      {"red chain turning diagonally", {{"R", 0, 0}, {"R", 1, 1}, {"R", 2, 0}, {"R", 2, 1}}, 4},
      {"two cells away never joins", {{"R", 0, 0}, {"R", 2, 0}}, 1},
      {"same cell is no neighbour", {{"R", 3, 3}, {"R", 3, 3}}, 1},
      {"lightning first starts nothing", {{"T", 0, 0}, {"R", 1, 0}}, 0},
      {"lightning between reds breaks the chain", {{"R", 0, 0}, {"T", 1, 0}, {"R", 2, 0}}, 1},
      {"red any red", {{"R", 0, 0}, {"A", 1, 0}, {"R", 2, 0}}, 3},
      {"red any blue refused at blue", {{"R", 0, 0}, {"A", 1, 0}, {"B", 2, 0}}, 2},
      {"any any blue blue", {{"A", 0, 0}, {"A", 1, 0}, {"B", 2, 0}, {"B", 3, 0}}, 4},
      {"any any blue red refused at red", {{"A", 0, 0}, {"A", 1, 0}, {"B", 2, 0}, {"R", 3, 0}}, 3},
      {"red blue refused", {{"R", 0, 0}, {"B", 0, 1}}, 1},
      {"cross ball links by its colour", {{"R", 0, 0}, {"X", 1, 0}, {"R", 2, 1}}, 3},
      {"wall first starts nothing", {{"W", 0, 0}, {"R", 1, 0}}, 0},
      {"wall after any-colour is refused", {{"A", 0, 0}, {"W", 1, 0}}, 1},
      {"wall in a red chain is refused", {{"R", 0, 0}, {"W", 1, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Link(c.cells), c.joined);
  }
}

TEST_F(ChainRulesTest, NeighboursIncludeDiagonals) {
  CubeInfo a;
  a.Col = 3;
  a.Row = 4;
  int n = 0;
  for (int dc = -2; dc <= 2; ++dc)
    for (int dr = -2; dr <= 2; ++dr) {
      CubeInfo b;
      b.Col = a.Col + dc;
      b.Row = a.Row + dr;
      bool expect = std::abs(dc) <= 1 && std::abs(dr) <= 1 && (dc || dr);
      EXPECT_EQ(GameControl::ChectAdjacent(a, b), expect) << dc << "," << dr;
      n += expect;
    }
  EXPECT_EQ(n, 8);
}

// An object the board does not hold (say a pooled effect left on the ray's layer) is ignored.
TEST_F(ChainRulesTest, UnknownObjectNeverJoins) {
  GameObject* stray = GameObject::Create("stray");
  EXPECT_FALSE(ctl_->CheckConnect(stray));
  EXPECT_FALSE(ctl_->CheckConnect(nullptr));
}

}  // namespace
