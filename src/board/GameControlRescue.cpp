// A settled board with moves left but no chain of three would leave the player with nothing
// to do and no way to lose. Such a board is mended: shuffled until a chain exists, and where no
// shuffle can make one (too few balls of any colour on a small board), three neighbouring free
// balls are given one colour.
#include <algorithm>
#include <numeric>

#include "board/AssetConfig.h"
#include "board/BoardReport.h"
#include "board/CellKinds.h"
#include "board/GameControl.h"
#include "board/InstanceAlgorithm.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;

namespace {
constexpr int kShuffleTries = 30;
constexpr float kShuffleMove = 0.35f;

// Only free balls change places or colours: walls stand, lightning balls keep their row pairs,
// and ice belongs to its cell together with the ball built on it.
bool Movable(const rules::Cell& c, int8_t ice) {
  return (c.kind == rules::Kind::Plain || c.kind == rules::Kind::Cross || c.kind == rules::Kind::Any) &&
         !c.iceBuilt && ice == 0;
}

// Three cells that make a chain once the free ones among them take one colour: a path a-m-z
// of linkable cells, and a colour that every fixed plain ball among them already has.
bool FindMendable(const rules::Board& b, const rules::CellSet& free, std::array<int, 3>& out,
                  CubeColor& colour) {
  auto fits = [&](int i, CubeColor& want) {
    const rules::Cell& c = b.cells[size_t(i)];
    if (free.Has(i) || c.kind == rules::Kind::Any) return rules::Linkable(c) || free.Has(i);
    if (!rules::Linkable(c) || !IsBallColor(c.colour)) return false;
    if (want == CubeColor::none) want = c.colour;
    return c.colour == want;
  };
  for (int a = 0; a < b.size(); ++a)
    for (int m = 0; m < b.size(); ++m) {
      if (!rules::Adjacent(b.ColOf(a), b.RowOf(a), b.ColOf(m), b.RowOf(m))) continue;
      for (int z = 0; z < b.size(); ++z) {
        if (z == a || !rules::Adjacent(b.ColOf(m), b.RowOf(m), b.ColOf(z), b.RowOf(z))) continue;
        if (!free.Has(a) && !free.Has(m) && !free.Has(z)) continue;
        CubeColor want = CubeColor::none;
        if (!fits(a, want) || !fits(m, want) || !fits(z, want)) continue;
        out = {a, m, z};
        colour = want == CubeColor::none ? CubeColor(engine::Random::Range(0, 4)) : want;
        return true;
      }
    }
  return false;
}
}  // namespace

bool GameControl::HasAnyChain() { return rules::HasAnyChain(ReadBoard()); }

engine::Routine GameControl::RescueAtStart() {
  co_await ShuffleWhenStuck();
  IsClick = true;
}

engine::Routine GameControl::ShuffleWhenStuck() {
  if (!BoardReport::Get().PlayGoesOn() || HasAnyChain()) co_return;
  CreateCube* board = CreateCube::instance();
  const rules::Board before = board_;
  std::vector<int> cells;
  rules::CellSet free;
  for (int i = 0; i < before.size(); ++i)
    if (ObjectAt(i) && Movable(before.cells[size_t(i)], before.ice[size_t(i)])) {
      cells.push_back(i);
      free.Add(i);
    }
  std::vector<GameObject*> balls;
  for (int i : cells) balls.push_back(ObjectAt(i));
  // Tried on the board value: only the shuffle that makes a chain moves any object.
  std::vector<int> perm(cells.size());
  std::iota(perm.begin(), perm.end(), 0);
  rules::Board trial = before;
  bool ok = false;
  for (int t = 0; t < kShuffleTries && !ok && cells.size() >= 3; ++t) {
    for (size_t i = perm.size(); i > 1; --i) std::swap(perm[i - 1], perm[size_t(engine::Random::Range(0, int(i)))]);
    for (size_t i = 0; i < cells.size(); ++i) trial.cells[size_t(cells[perm[i]])] = before.cells[size_t(cells[i])];
    ok = rules::HasAnyChain(trial);
  }
  ++rescues_;
  MusicUtil::Instance()->PlayEffectMusic("game_ball_change_color");
  if (ok) {
    for (size_t i = 0; i < balls.size(); ++i) {
      CubeInfo* rec = RecordOf(balls[i]);
      rec->Col = before.ColOf(cells[perm[i]]);
      rec->Row = before.RowOf(cells[perm[i]]);
      // A ball still growing in or bouncing finishes that first, so it ends at rest size.
      engine::Tweens().Kill(&balls[i]->transform(), true);
      engine::DOMove(balls[i]->transform(), board->CellPosition(rec->Col, rec->Row), kShuffleMove)
          .SetEase(engine::Ease::InOutQuad);
    }
    co_await engine::WaitForSeconds(kShuffleMove + 0.05f);
    co_return;
  }
  std::array<int, 3> mend{};
  CubeColor colour = CubeColor::none;
  if (!FindMendable(before, free, mend, colour)) {
    // Not three linkable cells in a row anywhere: the level's own walls and lightning leave
    // no room for a chain, which the level check should have refused.
    engine::Log::Error("GameControl: this board has no room for a chain of three");
    co_return;
  }
  for (int i : mend)
    if (free.Has(i) && before.cells[size_t(i)].kind != rules::Kind::Any) Recolour(ObjectAt(i), colour);
  co_await engine::WaitForSeconds(0.35f);
}

void GameControl::Recolour(GameObject* obj, CubeColor colour) {
  CubeInfo* rec = RecordOf(obj);
  if (!rec) return;
  const int col = rec->Col, row = rec->Row;
  CreateCube* board = CreateCube::instance();
  const engine::Vector3 pos = board->CellPosition(col, row);
  GridData g{std::string(CellVocabulary::Colour), GetCubeColorToString(colour), std::string(CellVocabulary::Common)};
  // A cross ball's direction effect goes back to the pool apart from the ball.
  if (GameObject* dir = obj->FindChild("e_cross")) {
    dir->SetParent(AssetConfig::instance()->PopsParent, true);
    dir->SetActive(false);
  }
  Hide(obj);
  board->RemoveCubeFormList(obj);
  MakeBall(g, col, row, pos, true);
}
