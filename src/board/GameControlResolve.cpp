// Clearing: a released chain, what a booster put into the chain list, or a lightning row. The
// routine clears the balls one by one, hits ice, reports targets and works out the fall.
#include <algorithm>
#include <cassert>

#include "board/AssetConfig.h"
#include "board/CellVocabulary.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "board/BoardReport.h"
#include "platform/Log.h"
#include "platform/RenderHooks.h"
#include "platform/TweenShortcuts.h"

using engine::GameObject;
using engine::Vector3;

void GameControl::DestoryNextstepOperate(bool IsDelayDestory) {
  StartCoroutine(ConnectAnim(IsDelayDestory));
}

engine::Routine GameControl::ConnectAnim(bool IsdelayDestory) {
  BindBoard();
  cycle = 0;
  co_await engine::WaitForSeconds(0.15f);
  const int m = int(_Cubelist.size());
  AddCrossTo_Cubelist();
  const int n = int(_Cubelist.size());
  ConnectTime = ConnectTime - float(n) / 100.f;
  if (!IsdelayDestory) ConnectTime = 0;
  if (n >= 6) ConnectTime = 0;

  // The fall is planned once, on the board as it stands with the whole cleared list.
  const rules::Board& cells = ReadBoard();
  planned_.clear();
  plannedCells_.clear();
  for (GameObject* c : _Cubelist) {
    const int i = CellIndexOf(c);
    if (i < 0) continue;
    planned_.push_back(c);
    plannedCells_.push_back(i);
  }
  rules::PlanFall(cells, plannedCells_, plan_);

  std::vector<GameObject*> fallList;
  CreateCube* board = CreateCube::instance();
  std::vector<int> fillCount(size_t(std::max(board->MaxCol, 0)), 0);
  IsPlayShake = false;
  AssetConfig* cfg = AssetConfig::instance();

  // By index: nothing else changes the list while this runs.
  for (size_t i = 0; i < _Cubelist.size(); ++i) {
    GameObject* c = _Cubelist[i];
    // Shared: the record stays readable after the fall step drops it from the board.
    CubeInfoRef r;
    if (auto it = Map->find(c); it != Map->end()) r = it->second;
    const bool linked = int(i) < m - 1;
    if (ConnectTime > 0 && linked) {
      GameObject* next = _Cubelist[i + 1];
      engine::DOMove(c->transform(), next->transform().position(), ConnectTime)
          .OnComplete([this, c, next] {
            Hide(c);
            InstanceFragments(next);
            PlayEffect("game_ball_drop");
            PlayLightHaptic();
            IsPlayShake = true;
          });
      if (i < Linelist.size()) Hide(Linelist[i]);
    } else if (ConnectTime > 0) {
      if (!IsPlayShake) {
        PlayLightHaptic();
        IsPlayShake = true;
      }
      InstanceFragments(c);
      Hide(c);
    } else if (Movetype) {
      PlayExplodeEffect(c);
      if (i < Linelist.size()) Hide(Linelist[i]);
    } else {
      InstanceFragments(c);
      Hide(c);
    }
    if (r && r->ballType == CellVocabulary::Cross) {
      // The direction effect goes back to the pool apart from the ball. A cross ball built
      // inside ice has none.
      if (GameObject* dir = c->FindChild("e_cross")) {
        dir->SetParent(cfg->PopsParent, true);
        dir->SetActive(false);
      }
    }
    Reset_Cube(c);
    if (r) {
      std::function<void()> action;
      FindTop_Cube(c, fallList, fillCount, action);
      if (action) actionlist.push_back(std::move(action));
      CheckIs_IcePos(*r);
      UpdateBallTargetUI(*r);
    }
    if (ConnectTime <= 0 && Movetype)
      co_await engine::WaitForSeconds(0.05f);
    else
      co_await engine::WaitForSeconds(std::max(ConnectTime, 0.f));
  }
  // A booster can hand over an empty list (say, a rocket on a board of walls); it still goes
  // through the fall and refill so input comes back, but there is no last ball to star.
  if (m > 0 && size_t(m) <= _Cubelist.size())
    BoardReport::Get().AddStar(m, _Cubelist[size_t(m - 1)]->transform().position());
  co_await engine::WaitForSeconds(ConnectTime > 0 ? 0.f : 0.3f);
  _CubeFallDown(fallList, fillCount);
  ConnectTime = 0.15f;
}

void GameControl::AddCrossTo_Cubelist() {
  // Only a linked cross ball fires its row and column; one that a booster or a strike takes
  // is cleared like any other ball.
  if (CrossCubeList.empty()) return;
  const rules::Board& b = ReadBoard();
  std::vector<int> chain;
  for (GameObject* o : _Cubelist) chain.push_back(CellIndexOf(o));
  rules::ClearedBy(b, chain, scratch_);
  for (size_t k = chain.size(); k < scratch_.size(); ++k)
    if (GameObject* o = ObjectAt(scratch_[k]); o && !InChain(o)) _Cubelist.push_back(o);
  EffectPool::instance()->CollectAllObject("Nova");
  NovaPos.clear();
  CrossCubeList.clear();
}

void GameControl::PlayExplodeEffect(GameObject* c) {
  engine::Transform& tr = c->transform();
  const Vector3 P = tr.position();
  engine::Sequence hop = engine::Tweens().CreateSequence();
  hop.Append(engine::DOLocalMoveY(tr, P.y + 0.2f, 0.2f))
      .Append(engine::DOMoveY(tr, P.y, 0.1f))
      .AppendCallback([this, c] {
        Hide(c);
        if (cycle % 2 == 0) {
          PlayEffect("game_ball_drop");
          PlayLightHaptic();
        }
        InstanceFragments(c);
        ++cycle;
      });
}

void GameControl::InstanceFragments(GameObject* c) {
  AssetConfig* cfg = AssetConfig::instance();
  // The pieces are only there to be seen, and draw on no random number.
  if (!cfg->Fragments || !c || engine::RenderHooks::nothingDrawn()) return;
  GameObject* pieces = GameObject::Instantiate(cfg->Fragments, nullptr);
  CubeInfo* r = RecordOf(c);
  if (r && IsBallColor(r->CubeColor)) {
    size_t k = size_t(r->CubeColor);
    if (k < cfg->material.size())
      for (GameObject* piece : pieces->children())
        if (auto* mr = piece->GetComponent<engine::MeshRenderer>()) mr->material() = cfg->material[k];
  }
  const Vector3 p = c->transform().position();
  pieces->transform().SetPosition({p.x, p.y + 0.3f, -0.3f});
  pieces->SetActive(true);
  GameObject::Destroy(pieces, 2.f);
}

void GameControl::CheckIs_IcePos(const CubeInfo& r) {
  CreateCube* board = CreateCube::instance();
  const CellKey key{r.Col, r.Row};
  auto hits = board->IceInfoList.find(key);
  if (hits == board->IceInfoList.end()) return;
  // The rules deal the hit, so the scene and the rules' own resolution can never count ice
  // differently. The board value the resolution planned its fall on is kept (the fall still
  // reads it); only this cell's ice is brought up to the builder's count first.
  if (!board_.Inside(r.Col, r.Row)) return;
  const int cell = board_.Index(r.Col, r.Row);
  board_.ice[size_t(cell)] = int8_t(std::clamp(hits->second, 0, 3));
  int left = rules::HitIce(board_, cell);
  assert(left >= 0 && "a cell of the ice list has ice");
  left = std::max(left, 0);
  hits->second = left;
  GameObject* ice = nullptr;
  if (auto it = board->IceObjList.find(key); it != board->IceObjList.end()) ice = it->second;
  if (left == 0) {
    Hide(ice);
    BoardReport::Get().UpdateTargetCount(std::string(CellVocabulary::Ice));
    board->IceInfoList.erase(key);
    board->IceObjList.erase(key);
    PlayEffect("game_ice_ball_break");
    return;
  }
  const auto& sprites = AssetConfig::instance()->IceSprite;
  size_t look = size_t(left - 1);
  if (ice && look < sprites.size())
    if (auto* sr = ice->GetComponentInChildren<engine::SpriteRenderer>(true)) sr->sprite = sprites[look];
  PlayEffect("game_ice_ball_crack");
}

void GameControl::UpdateBallTargetUI(const CubeInfo& r) {
  // Only balls of common cells count: one built inside ice never does, even after its ice is
  // gone. Walls are never cleared.
  if (r.gridType != CellVocabulary::Common) return;
  const rules::Report report = rules::ReportOf(rules::CellOf(r));
  if (report != rules::Report::None) BoardReport::Get().UpdateTargetCount(std::string(rules::ReportName(report)));
}
