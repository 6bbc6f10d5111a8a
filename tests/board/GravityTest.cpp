// Falling, refilling and lightning on the real game scene.
#include <algorithm>
#include <map>
#include <set>

#include "BoardSceneFixture.h"
#include "board/AssetConfig.h"
#include "platform/Renderer.h"

namespace boardtest {
namespace {

using engine::GameObject;
using Cell = std::pair<int, int>;

std::vector<LevelTarget> AllColours(int n = 99) {
  return {{"e_red", n}, {"e_green", n}, {"e_blue", n}, {"e_yellow", n}};
}

class GravityTest : public BoardSceneTest {
 protected:
  std::map<Cell, GameObject*> Snapshot() {
    std::map<Cell, GameObject*> m;
    for (auto& [obj, rec] : Board()->MappingTable) m[{rec->Col, rec->Row}] = obj;
    return m;
  }
  // Every cell holds one record, and its object stands at the cell's centre once the last
  // bounce is over (input comes back up to 0.07 s before it ends).
  void ExpectWholeBoard() {
    Run(0.25f);
    std::set<Cell> seen;
    for (auto& [obj, rec] : Board()->MappingTable) {
      EXPECT_TRUE(seen.insert({rec->Col, rec->Row}).second) << "two objects at " << rec->Col << "," << rec->Row;
      engine::Vector3 p = obj->transform().position(), want = Board()->CellPosition(rec->Col, rec->Row);
      EXPECT_NEAR(p.x, want.x, 1e-3) << rec->Col << "," << rec->Row;
      EXPECT_NEAR(p.y, want.y, 1e-3) << rec->Col << "," << rec->Row;
      EXPECT_TRUE(obj->activeSelf());
    }
    EXPECT_EQ(seen.size(), size_t(Board()->MaxCol * Board()->MaxRow));
    EXPECT_EQ(Board()->CubeList.size(), seen.size());
    EXPECT_EQ(Board()->CubeInfolist.size(), seen.size());
  }
};

// Walls hold up what stands above them; a cell emptied under a wall grows its new ball right
// under the wall, and nothing comes in at the top of that column.
TEST_F(GravityTest, WallsHoldColumns) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Cell> chain;
    std::vector<std::pair<Cell, Cell>> moved;  // the object of the first cell is now in the second
    std::vector<Cell> still;                   // same object, same place
    std::vector<Cell> fresh;                   // a new ball
  };
  const std::vector<Case> cases = {
      {"one clear under a wall",
       {"G G G", "W B B", "Y B B", "R R R", "B G Y", "Y Y G"},
       {{0, 2}, {1, 2}, {2, 2}},
       {{{0, 3}, {0, 2}}, {{1, 3}, {1, 2}}, {{1, 5}, {1, 4}}},
       {{0, 5}, {0, 4}, {0, 1}, {0, 0}},
       {{0, 3}, {1, 5}, {2, 5}}},
      {"two clears under a wall",
       {"G G", "W G", "Y B", "R G", "B R", "R Y"},
       {{0, 0}, {1, 1}, {0, 2}},
       {{{0, 1}, {0, 0}}, {{0, 3}, {0, 1}}, {{1, 2}, {1, 1}}, {{1, 5}, {1, 4}}},
       {{0, 5}, {0, 4}, {1, 0}},
       {{0, 2}, {0, 3}, {1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MakeLevel(c.rows, 20, AllColours()));
    auto before = Snapshot();
    engine::Vector3 topLeft = At(0, 5)->transform().position();
    Drag(c.chain);
    ASSERT_TRUE(Settle());
    auto after = Snapshot();
    for (auto& [from, to] : c.moved) EXPECT_EQ(after[to], before[from]) << from.first << "," << from.second;
    for (const Cell& s : c.still) EXPECT_EQ(after[s], before[s]) << s.first << "," << s.second;
    std::set<GameObject*> survivors;
    for (auto& [cell, obj] : before)
      if (std::find(c.chain.begin(), c.chain.end(), cell) == c.chain.end()) survivors.insert(obj);
    for (const Cell& f : c.fresh) {
      EXPECT_FALSE(survivors.count(after[f])) << "no new ball at " << f.first << "," << f.second;
      EXPECT_EQ(RecAt(f.first, f.second)->gridType, "e_common");
    }
    EXPECT_EQ(At(0, 5)->transform().position(), topLeft);
    ExpectWholeBoard();
  }
}

// Balls fall bottom first, 0.03 s apart, 0.1 s per row and a 0.1 s bounce; the refill starts
// 0.03 s per falling ball plus the longest fall less 0.1 s after the fall step, or at once.
TEST_F(GravityTest, FallDelaysAndRefillStart) {
  struct Fall { Cell from; int rows; };
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Cell> chain;
    std::vector<Fall> falls;  // in the order their tweens start
  };
  const std::vector<Case> cases = {
      {"nothing falls", {"R R R", "G B Y", "B Y G"}, {{0, 2}, {1, 2}, {2, 2}}, {}},
      {"two and one", {"G R G", "R B R", "R Y B"}, {{0, 0}, {0, 1}, {1, 2}, {2, 1}},
       {{{0, 2}, 2}, {{2, 2}, 1}}},
      {"one, two, one", {"R G Y", "B R R", "R R B"}, {{0, 2}, {1, 1}, {2, 1}, {1, 0}, {0, 0}},
       {{{0, 1}, 1}, {{1, 2}, 2}, {{2, 2}, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MakeLevel(c.rows, 20, AllColours()));
    const size_t cells = Board()->MappingTable.size();
    struct Track { GameObject* obj; float y0, target, low = 1e9f, start = -1; };
    std::vector<Track> tracks;
    for (const Fall& f : c.falls) {
      GameObject* o = At(f.from.first, f.from.second);
      float y0 = o->transform().position().y;
      tracks.push_back({o, y0, y0 - 0.7f * float(f.rows)});
    }
    float fallAt = -1, refillAt = -1;
    onFrame = [&] {
      float now = engine::Time::time();
      if (fallAt < 0 && Board()->MappingTable.size() < cells) fallAt = now;
      if (fallAt >= 0 && refillAt < 0 && Board()->MappingTable.size() == cells) refillAt = now;
      for (Track& t : tracks) {
        float y = t.obj->transform().position().y;
        if (t.start < 0 && y < t.y0 - 1e-4f) t.start = now;
        t.low = std::min(t.low, y);
      }
    };
    Drag(c.chain);
    ASSERT_TRUE(Settle());
    onFrame = nullptr;
    ASSERT_GE(fallAt, 0);
    float longest = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
      const Track& t = tracks[i];
      EXPECT_NEAR(t.start - fallAt, 0.03f * float(i), kDt + 1e-3f) << "ball " << i;
      EXPECT_NEAR(t.low, t.target - 0.1f, 0.02f) << "ball " << i;  // the bounce
      longest = std::max(longest, 0.1f * float(c.falls[i].rows));
    }
    float wait = tracks.empty() ? 0.f : 0.03f * float(tracks.size()) + longest - 0.1f;
    EXPECT_GE(refillAt - fallAt, wait - 1e-3f);
    EXPECT_LE(refillAt - fallAt, wait + kDt + 1e-3f);
    ExpectWholeBoard();
    for (size_t i = 0; i < tracks.size(); ++i)
      EXPECT_NEAR(tracks[i].obj->transform().position().y, tracks[i].target, 1e-3f) << "ball " << i;
  }
}

// Two lightning balls on one row strike the cells between them, walls excepted, 0.5 s after
// the refill; the move's own refill does not give input back, the strike's does.
TEST_F(GravityTest, LightningPairStrikesItsRow) {
  Start(MakeLevel({"R R R G B Y G", "B T G W Y T R", "G Y B Y G B Y", "Y B G B Y G B",
                   "B G Y G B Y G"},
                  20, {{"e_thunder", 5}, {"e_red", 99}}));
  std::vector<GameObject*> segment = {At(1, 3), At(2, 3), At(4, 3), At(5, 3)};
  GameObject* wall = At(3, 3);
  GameObject* outside = At(6, 3);
  int inputBack = 0;
  bool was = true;
  float refillAt = -1, hitAt = -1;
  const float rowY = Board()->CellPosition(0, 3).y;
  GameObject* effect = nullptr;
  onFrame = [&] {
    bool now = Ctl()->IsClick;
    if (now && !was) ++inputBack;
    was = now;
    if (refillAt < 0 && Board()->MappingTable.size() == 35 && Ctl()->_Cubelist.size() >= 4)
      refillAt = engine::Time::time();
    if (!effect && ActiveInPool("LighttingEffect") == 1)
      for (auto& r : *EffectPool::instance()->GetAllObject("LighttingEffect")) effect = r.get();
    // The strike clears with the hop of the last drag: the first sign is the first ball rising.
    if (hitAt < 0 && refillAt >= 0 &&
        (segment[0]->transform().position().y > rowY + 1e-3f || !segment[0]->activeSelf()))
      hitAt = engine::Time::time();
  };
  TakeSounds();
  Drag({{0, 4}, {1, 4}, {2, 4}});
  was = Ctl()->IsClick;
  ASSERT_TRUE(Settle());
  onFrame = nullptr;
  EXPECT_EQ(inputBack, 1);
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->transform().position().y, rowY, 1e-3);
  EXPECT_NEAR(effect->transform().position().x, Board()->MaxLeft, 1e-3);
  EXPECT_FALSE(effect->activeSelf());
  // The lightning check waits 0.5 s, then the strike's resolution its 0.15 s.
  ASSERT_GE(refillAt, 0);
  EXPECT_NEAR(hitAt - refillAt, 0.65f, 3 * kDt);
  EXPECT_EQ(TargetGot("e_thunder"), 2);
  EXPECT_EQ(Ref()->step, 19);  // the strike spends no move
  EXPECT_EQ(At(3, 3), wall);
  EXPECT_EQ(At(6, 3), outside);
  std::vector<std::string> s = TakeSounds();
  EXPECT_EQ(Count(s, "game_thunder_ball"), 1);
  EXPECT_EQ(Count(s, "game_ball_finish_clear"), 2);
  ExpectWholeBoard();
}

// The last move sets off a strike that meets the last target: the level is won, and the move's
// own refill does not open the lose panel before the strike has run.
TEST_F(GravityTest, StrikeOnTheLastMoveWinsBeforeAnyLossCheck) {
  Start(MakeLevel({"R R R G B", "B T G T R", "G Y B Y G"}, 1, {{"e_thunder", 2}}));
  Drag({{0, 2}, {1, 2}, {2, 2}});
  EXPECT_EQ(Ref()->step, 0);
  ASSERT_TRUE(RunUntil([] { return LevelTargetManager::instance()->LevelEnded(); }, 20.f));
  EXPECT_TRUE(Ref()->IsWinGame);
  EXPECT_TRUE(Ref()->gameObject()->FindChild("VictoryPanel")->activeSelf());
  EXPECT_FALSE(Ref()->gameObject()->FindChild("LossPanel")->activeSelf());
}

TEST_F(GravityTest, LightningInOneColumnDoesNothing) {
  Start(MakeLevel({"R R R G", "B T G Y", "G Y B Y", "Y T G B"}, 20, {{"e_red", 99}}));
  GameObject* a = At(1, 2);
  GameObject* b = At(1, 0);
  TakeSounds();
  Drag({{0, 3}, {1, 3}, {2, 3}});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(TakeSounds(), "game_thunder_ball"), 0);
  EXPECT_EQ(At(1, 2), a);
  EXPECT_EQ(At(1, 0), b);
}

// A new lightning ball is not put in the column of the first lightning ball on the board while
// other new balls are left for later cells.
TEST_F(GravityTest, NewLightningAvoidsTheFirstLightningColumn) {
  Start(MakeLevel({"R R T G", "B G G Y"}, 20, {{"e_red", 99}}));
  GameControl* c = Ctl();
  ASSERT_EQ(c->GetLigttingCol(), 2);
  c->LigttingCol = c->GetLigttingCol();
  const GridData thunder{"e_thunder", "None", "e_common"};
  const GridData red{"e_colour", "e_red", "e_common"};
  const GridData blue{"e_colour", "e_blue", "e_common"};
  struct Case { std::vector<GridData> batch; int col; const char* made; size_t left; };
  for (const Case& k : {Case{{thunder, red, blue}, 2, "e_colour", 2},
                        Case{{thunder, blue}, 3, "e_thunder", 1},
                        Case{{thunder}, 2, "e_thunder", 0}}) {
    c->gridDatas = k.batch;
    size_t before = Board()->CubeInfolist.size();
    c->_InstancesCube(0, 5, k.col, 7);
    ASSERT_EQ(Board()->CubeInfolist.size(), before + 1);
    const CubeInfoRef& made = Board()->CubeInfolist.back();
    EXPECT_EQ(made->ballType, k.made);
    EXPECT_EQ(made->Col, k.col);
    EXPECT_EQ(c->gridDatas.size(), k.left);
    if (k.left == 2) {
      EXPECT_EQ(c->gridDatas[0], thunder);
    }
  }
}

// New ice goes only where a ball stands off the outer ring, never on a wall or on ice, only
// while the ice target is open, and with more than two ice cells on the board it stops.
TEST_F(GravityTest, NewIcePlacement) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<LevelTarget> targets;
    int maxIce;
  };
  const std::vector<Case> cases = {
      {"open target", {"R R R R R", "R W R R R", "R R R R R", "R R R Ri R", "R R R R R"},
       {{"e_ice", 9}}, 3},
      {"centre is a wall", {"R R R", "R W R", "R R R"}, {{"e_ice", 9}}, 0},
      {"centre already iced", {"R R R", "R Ri R", "R R R"}, {{"e_ice", 9}}, 1},
      {"no ice target", {"R R R R", "R R R R", "R R R R", "R R R R"}, {{"e_red", 9}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MakeLevel(c.rows, 20, c.targets));
    const auto& sprites = AssetConfig::instance()->IceSprite;
    std::set<Cell> initial;
    for (auto& [cell, hits] : Board()->IceInfoList) initial.insert(cell);
    for (int i = 0; i < 200; ++i) InstanceAlgorithm::instance().CreateIce();
    Run(0.4f);
    EXPECT_EQ(int(Board()->IceInfoList.size()), c.maxIce);
    EXPECT_EQ(Board()->IceObjList.size(), Board()->IceInfoList.size());
    for (auto& [cell, hits] : Board()->IceInfoList) {
      if (initial.count(cell)) continue;
      EXPECT_EQ(hits, 3);
      EXPECT_GT(cell.first, 0);
      EXPECT_LT(cell.first, Board()->MaxCol - 1);
      EXPECT_GT(cell.second, 0);
      EXPECT_LT(cell.second, Board()->MaxRow - 1);
      EXPECT_NE(RecAt(cell.first, cell.second)->gridType, "e_obstruct");
      // The ball keeps its record: it still counts when cleared.
      EXPECT_EQ(RecAt(cell.first, cell.second)->gridType, "e_common");
      GameObject* ice = Board()->IceObjList.at(cell);
      engine::Vector3 p = ice->transform().position(), want = Board()->CellPosition(cell.first, cell.second);
      EXPECT_NEAR(p.x, want.x, 1e-3);
      EXPECT_NEAR(p.y, want.y, 1e-3);
      EXPECT_NEAR(p.z, -1, 1e-3);
      EXPECT_EQ(ice->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite, sprites[2]);
      EXPECT_NEAR(ice->transform().localScale().x, AssetConfig::instance()->Ice->transform().localScale().x, 1e-3);
    }
  }
}

}  // namespace
}  // namespace boardtest
