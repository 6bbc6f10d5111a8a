// After a clear: the balls above fall under the walls' rules, emptied cells grow new balls,
// two lightning balls on one row strike it, and the board finally takes input again.
#include <algorithm>
#include <numeric>

#include "board/AssetConfig.h"
#include "board/CellKinds.h"
#include "board/CellVocabulary.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "board/InstanceAlgorithm.h"
#include "flow/LevelTargetManager.h"
#include "platform/Log.h"
#include "platform/TweenShortcuts.h"

using engine::GameObject;
using engine::Vector3;

namespace {

template <class V, class T>
bool Contains(const V& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

void GameControl::FindTop_Cube(GameObject* c, std::vector<GameObject*>& FallList,
                               std::vector<int>& fillCount, std::function<void()>& action) {
  action = nullptr;
  CubeInfo* rc = RecordOf(c);
  if (!rc) return;
  CreateCube* board = CreateCube::instance();
  // Walls are listed top row first, so the last one met above c is the nearest.
  CubeInfo* W = nullptr;
  for (GameObject* w : board->ObstructList) {
    CubeInfo* rw = RecordOf(w);
    if (rw && rw->Col == rc->Col && rw->Row > rc->Row) W = rw;
  }
  int D = 0;
  for (auto& [o, ro] : *Map) {
    if (ro->Col != rc->Col || ro->Row <= rc->Row) continue;
    if (InChain(o)) continue;
    if (W && ro->Row >= W->Row) continue;
    ro->DownCount += 1;
    D += 1;
    if (!Contains(FallList, o)) FallList.push_back(o);
  }
  if (!W) {
    if (rc->Col >= 0 && size_t(rc->Col) < fillCount.size()) fillCount[size_t(rc->Col)] += 1;
  } else {
    // The cell right under the wall once the balls in between have fallen.
    const Vector3 p = c->transform().position();
    const float x = p.x, y = p.y + board->_interval * float(D);
    const int col = rc->Col, row = rc->Row + D;
    action = [this, x, y, col, row] { _InstancesCube(x, y, col, row); };
  }
  ClearList.push_back(c);
}

void GameControl::_CubeFallDown(std::vector<GameObject*>& FallList, std::vector<int>& fillCount) {
  std::stable_sort(FallList.begin(), FallList.end(), [this](GameObject* a, GameObject* b) {
    CubeInfo* ra = RecordOf(a);
    CubeInfo* rb = RecordOf(b);
    return (ra ? ra->Row : 0) < (rb ? rb->Row : 0);
  });
  const float interval = CreateCube::instance()->_interval;
  float delay = 0;
  float longest = -1;
  for (GameObject* o : FallList) {
    CubeInfo* r = RecordOf(o);
    if (!r) continue;
    engine::Transform& tr = o->transform();
    const float T = tr.position().y - interval * float(r->DownCount);
    const float duration = fillTimes * float(r->DownCount);
    engine::Transform* tp = &tr;
    engine::DOMoveY(tr, T - 0.1f, duration).SetDelay(delay).OnComplete([tp, T] {
      engine::DOMoveY(*tp, T, 0.1f);
    });
    r->Row -= r->DownCount;
    r->DownCount = 0;
    longest = std::max(longest, duration);
    delay += 0.03f;
  }
  Clearlist(FallList);
  const float L = longest >= 0 ? longest - 0.1f : 0.f;
  StartCoroutine(FillIn(fillCount, delay + L));
}

void GameControl::Clearlist(std::vector<GameObject*>& FallList) {
  CreateCube* board = CreateCube::instance();
  for (GameObject* o : ClearList) board->RemoveCubeFormList(o);
  FallList.clear();
  ClearList.clear();
  _Cubelist.clear();
  Linelist.clear();
}

engine::Routine GameControl::FillIn(std::vector<int> fillCount, float delayTime) {
  co_await engine::WaitForSeconds(std::max(delayTime, 0.f));
  PlayEffect("game_ball_finish_clear");
  gridDatas.clear();
  const int N = std::accumulate(fillCount.begin(), fillCount.end(), 0) + int(actionlist.size());
  gridDatas = InstanceAlgorithm::instance().GetGridData(N);
  LigttingCol = GetLigttingCol();
  CreateCube* board = CreateCube::instance();
  for (int Col = 0; Col < int(fillCount.size()); ++Col) {
    const float x = board->MaxLeft + board->_interval * float(Col);
    for (int k = 0; k < fillCount[size_t(Col)]; ++k)
      _InstancesCube(x, board->MaxTop - board->_interval * float(k), Col, board->MaxRow - 1 - k);
  }
  // Taken out first: an action must not see itself run again by a later refill.
  std::vector<std::function<void()>> actions;
  actions.swap(actionlist);
  for (auto& a : actions) a();

  struck_ = false;
  co_await CheckLighttingCube();
  const bool struck = struck_;
  struck_ = false;
  co_await engine::WaitForSeconds(0.1f);
  InstanceAlgorithm::instance().CreateIce();
  // A strike's own refill gives input back and asks about the loss.
  if (struck) co_return;
  co_await ShuffleWhenStuck();
  IsClick = true;
  LevelTargetManager::instance()->CheckIsLoss();
}

void GameControl::_InstancesCube(float x, float y, int Col, int Row) {
  GridData g;
  if (gridDatas.empty()) {
    // Every emptied cell was counted into the batch, so this means a cell was refilled twice;
    // a plain ball still keeps the board whole.
    engine::Log::Warning("GameControl: refill ran out of new balls; making a plain one");
    g = InstanceAlgorithm::instance().GetNomalCUBE();
  } else {
    size_t pick = 0;
    // Keep a new lightning ball out of the first lightning ball's column while other new
    // balls are left.
    if (IsThunder(gridDatas[0]) && Col == LigttingCol) {
      for (size_t i = 0; i < gridDatas.size(); ++i)
        if (!IsThunder(gridDatas[i])) {
          pick = i;
          break;
        }
    }
    g = gridDatas[pick];
    gridDatas.erase(gridDatas.begin() + std::ptrdiff_t(pick));
  }
  CreateCube* board = CreateCube::instance();
  GameObject* obj = board->SelectCubeClass(g, {x, y});
  if (!obj) {
    engine::Log::Error("GameControl: no object for a new " + g.ballType + " " + g.ballColor);
    return;
  }
  // A pooled object may still carry the tweens of its last life (a hop, a move, a bounce).
  engine::Tweens().Kill(&obj->transform());
  obj->layer = 8;
  obj->transform().SetLocalScale({2, 2, 2});
  const Vector3 S = obj->transform().localScale();
  obj->transform().SetLocalScale(Vector3::zero());
  engine::DOScale(obj->transform(), S, 0.3f);
  CubeInfoRef rec = GetCubeInfo(Col, Row, g);
  rec->Scale = S;
  board->AddCubeFormList(obj, rec);
}

CubeInfoRef GameControl::GetCubeInfo(int Col, int Row, const GridData& g) {
  auto rec = std::make_shared<CubeInfo>();
  rec->Col = Col;
  rec->Row = Row;
  rec->DownCount = 0;
  rec->CubeColor = GetCubeColorEnum(g.ballColor);
  rec->ballType = g.ballType;
  rec->gridType = g.gridType;
  return rec;
}

int GameControl::GetLigttingCol() {
  for (const CubeInfoRef& r : CreateCube::instance()->CubeInfolist)
    if (r && IsThunder(*r)) return r->Col;
  return -1;
}

engine::Routine GameControl::CheckLighttingCube() {
  std::vector<GameObject*> L;
  for (auto& [o, r] : *Map)
    if (IsThunder(*r)) L.push_back(o);
  if (L.size() < 2) co_return;
  std::vector<GameObject*> P;
  for (size_t i = 0; i < L.size(); ++i)
    for (size_t j = i + 1; j < L.size(); ++j)
      if (RecordOf(L[i])->Row == RecordOf(L[j])->Row) {
        if (!Contains(P, L[i])) P.push_back(L[i]);
        if (!Contains(P, L[j])) P.push_back(L[j]);
      }
  if (P.size() < 2) co_return;
  std::stable_sort(P.begin(), P.end(),
                   [this](GameObject* a, GameObject* b) { return RecordOf(a)->Col < RecordOf(b)->Col; });
  const CubeInfo first = *RecordOf(P.front());
  const CubeInfo last = *RecordOf(P.back());
  for (GameObject* o : {L[0], L[1]})
    if (!InChain(o)) _Cubelist.push_back(o);
  for (auto& [o, r] : *Map)
    if (!IsWall(*r) && r->Row == first.Row && r->Col >= first.Col && r->Col <= last.Col &&
        !InChain(o))
      _Cubelist.push_back(o);
  CreateCube* board = CreateCube::instance();
  // Drawn along the row that is struck. With pairs on several rows the second lightning ball
  // by column may stand on another row than the segment; the row cleared is the first's.
  const float y = P.front()->transform().position().y;
  GameObject* effect = EffectPool::instance()->CreateObject(
      "LighttingEffect", AssetConfig::instance()->LightningEffect, {board->MaxLeft, y, -1}, nullptr);
  co_await engine::WaitForSeconds(0.5f);
  PlayEffect("game_thunder_ball");
  Hide(effect);
  struck_ = true;
  StartCoroutine(ConnectAnim(false));
}
