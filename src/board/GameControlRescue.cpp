// A settled board with moves left but no chain of three would leave the player with nothing
// to do and no way to lose. Such a board is shuffled until a chain exists again.
#include <map>

#include "board/CellKinds.h"
#include "board/GameControl.h"
#include "flow/LevelTargetManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;

namespace {
constexpr int kShuffleTries = 30;
constexpr float kShuffleMove = 0.35f;

// Only free balls change places: walls stand, lightning balls keep their row pairs, and ice
// belongs to its cell together with the ball built on it.
bool Movable(const CubeInfo& r, const CreateCube& board) {
  if (r.gridType != CellVocabulary::Common) return false;
  if (IsThunder(r)) return false;
  return board.IceInfoList.count({r.Col, r.Row}) == 0;
}
}  // namespace

bool GameControl::HasAnyChain() {
  std::map<std::pair<int, int>, GameObject*> at;
  for (auto& [obj, rec] : *Map)
    if (obj && rec && obj->activeSelf()) at[{rec->Col, rec->Row}] = obj;
  // The search borrows the chain list so the one connection rule decides, then gives it back.
  std::vector<GameObject*> saved;
  saved.swap(_Cubelist);
  bool found = false;
  auto neighbours = [&](const CubeInfo& r, auto&& visit) {
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) {
        if (!dc && !dr) continue;
        auto it = at.find({r.Col + dc, r.Row + dr});
        if (it != at.end() && visit(it->second)) return true;
      }
    return false;
  };
  for (auto& [cell, a] : at) {
    _Cubelist.clear();
    if (!CheckConnect(a)) continue;
    _Cubelist.assign(1, a);
    CubeInfo* ra = RecordOf(a);
    found = neighbours(*ra, [&](GameObject* b) {
      if (b == a || !CheckConnect(b)) return false;
      _Cubelist = {a, b};
      CubeInfo* rb = RecordOf(b);
      bool third = neighbours(*rb, [&](GameObject* c) { return c != a && c != b && CheckConnect(c); });
      _Cubelist.assign(1, a);
      return third;
    });
    if (found) break;
  }
  _Cubelist.swap(saved);
  return found;
}

engine::Routine GameControl::ShuffleWhenStuck() {
  LevelTargetManager* ref = LevelTargetManager::instance();
  if (!ref || ref->IsWinGame || ref->step <= 0 || HasAnyChain()) co_return;
  CreateCube* board = CreateCube::instance();
  std::vector<std::pair<GameObject*, CubeInfo*>> balls;
  std::vector<std::pair<int, int>> cells;
  for (auto& [obj, rec] : *Map)
    if (obj && rec && obj->activeSelf() && Movable(*rec, *board)) {
      balls.emplace_back(obj, rec.get());
      cells.emplace_back(rec->Col, rec->Row);
    }
  bool ok = false;
  for (int t = 0; t < kShuffleTries && !ok && balls.size() >= 3; ++t) {
    for (size_t i = cells.size(); i > 1; --i)
      std::swap(cells[i - 1], cells[size_t(engine::Random::Range(0, int(i)))]);
    for (size_t i = 0; i < balls.size(); ++i) {
      balls[i].second->Col = cells[i].first;
      balls[i].second->Row = cells[i].second;
    }
    ok = HasAnyChain();
  }
  if (!ok) {
    engine::Log::Warning("GameControl: no shuffle of this board makes a chain");
  }
  MusicUtil::Instance()->PlayEffectMusic("game_ball_change_color");
  for (auto& [obj, rec] : balls) {
    // A ball still growing in or bouncing finishes that first, so it ends at rest size.
    engine::Tweens().Kill(&obj->transform(), true);
    engine::DOMove(obj->transform(), board->CellPosition(rec->Col, rec->Row), kShuffleMove)
        .SetEase(engine::Ease::InOutQuad);
  }
  co_await engine::WaitForSeconds(kShuffleMove + 0.05f);
}
