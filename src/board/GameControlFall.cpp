// After a clear: the balls above fall under the walls' rules, emptied cells grow new balls,
// two lightning balls on one row strike it, and the board finally takes input again.
#include <algorithm>
#include <cassert>
#include <numeric>

#include "board/AssetConfig.h"
#include "board/CellKinds.h"
#include "board/CellVocabulary.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "board/InstanceAlgorithm.h"
#include "board/BoardReport.h"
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
  auto k = size_t(std::find(planned_.begin(), planned_.end(), c) - planned_.begin());
  assert(k < planned_.size() && "every cleared object is in the resolution's plan");
  if (k >= planned_.size()) return;
  // What falls above c, and how far, is the plan's: a ball drops one row for every cleared
  // cell below it with no wall in between.
  for (int row = rc->Row + 1; row < board_.h; ++row) {
    const int i = board_.Index(rc->Col, row);
    GameObject* o = ObjectAt(i);
    CubeInfo* ro = RecordOf(o);
    if (!ro || plan_.drop[size_t(i)] <= 0) continue;
    ro->DownCount = plan_.drop[size_t(i)];
    if (!Contains(FallList, o)) FallList.push_back(o);
  }
  const int under = plan_.underWall[k];
  if (under < 0) {
    if (rc->Col >= 0 && size_t(rc->Col) < fillCount.size()) fillCount[size_t(rc->Col)] += 1;
  } else {
    // The cell right under the wall once the balls in between have fallen.
    const int col = board_.ColOf(under), row = board_.RowOf(under);
    action = [this, col, row] {
      const Vector3 p = CreateCube::instance()->CellPosition(col, row);
      _InstancesCube(p.x, p.y, col, row);
    };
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
  BoardReport::Get().CheckIsLoss();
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
  MakeBall(g, Col, Row, {x, y, 0}, true);
}

GameObject* GameControl::MakeBall(const GridData& g, int Col, int Row, Vector3 pos, bool grow) {
  CreateCube* board = CreateCube::instance();
  GameObject* obj = board->SelectCubeClass(g, {pos.x, pos.y});
  if (!obj) {
    engine::Log::Error("GameControl: no object for a new " + g.ballType + " " + g.ballColor);
    return nullptr;
  }
  // A pooled object may still carry the tweens of its last life (a hop, a move, a bounce).
  engine::Tweens().Kill(&obj->transform());
  obj->layer = 8;
  obj->transform().SetLocalScale({2, 2, 2});
  const Vector3 S = obj->transform().localScale();
  if (grow) {
    obj->transform().SetLocalScale(Vector3::zero());
    engine::DOScale(obj->transform(), S, 0.3f);
  }
  CubeInfoRef rec = GetCubeInfo(Col, Row, g);
  rec->Scale = S;
  board->AddCubeFormList(obj, rec);
  return obj;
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
  const rules::Board& b = ReadBoard();
  rules::StrikeOf(b, strike_);
  if (!strike_) co_return;
  for (int i : strike_.cells)
    if (GameObject* o = ObjectAt(i); o && !InChain(o)) _Cubelist.push_back(o);
  CreateCube* board = CreateCube::instance();
  // Drawn along the row that is struck.
  const float y = board->CellPosition(0, strike_.row).y;
  GameObject* effect = EffectPool::instance()->CreateObject(
      "LighttingEffect", AssetConfig::instance()->LightningEffect, {board->MaxLeft, y, -1}, nullptr);
  co_await engine::WaitForSeconds(0.5f);
  PlayEffect("game_thunder_ball");
  Hide(effect);
  struck_ = true;
  ++strikes_;
  StartCoroutine(ConnectAnim(false));
}
