/*
 * Draws the new balls of a refill and, as a separate step, decides whether one more ice cell is
 * laid. GetGridData and CreateIce gather facts from the board and the report and pass them to
 * MakeGridData and PickIce, which hold the rules and touch no scene object. The two steps share
 * EnterCount and IsEnter: PickIce advances the count, MakeGridData reopens the window once the
 * count reaches four, and a batch that made a cross or any-colour ball closes it. Results depend
 * on the order of the random draws, so moving a draw changes what follows from the same random
 * state.
 */
#include "board/InstanceAlgorithm.h"

#include "board/AssetConfig.h"
#include "board/CellVocabulary.h"
#include "board/CreateCube.h"
#include "board/EffectPool.h"
#include "board/BoardReport.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "toolutil/LocalData.h"

using engine::Random;

InstanceAlgorithm& InstanceAlgorithm::instance() {
  if (!Instances) Instances = new InstanceAlgorithm();
  return *Instances;
}

// With nothing stored the level counts as 1, so cross balls (6) and any-colour balls (22) stay
// off.
bool InstanceAlgorithm::CheckIsPassLevel(int level) {
  return engine::PlayerPrefs::GetInt(LocalData::Level, 1) >= level;
}

// Range leaves out its upper bound, so the index runs from 0 to 3 and cannot pass the end of the
// list.
std::string InstanceAlgorithm::RandomColourName() {
  return GetCubeColorToString(list[Random::Range(0, int(list.size()))]);
}

GridData InstanceAlgorithm::GetNomalCUBE() {
  return {std::string(CellVocabulary::Colour), RandomColourName(),
          std::string(CellVocabulary::Common)};
}
GridData InstanceAlgorithm::GetCrossCUBE() {
  return {std::string(CellVocabulary::Cross), RandomColourName(),
          std::string(CellVocabulary::Common)};
}
GridData InstanceAlgorithm::GetChangeCUBE() {
  return {std::string(CellVocabulary::Change), std::string(CellVocabulary::NoColour),
          std::string(CellVocabulary::Common)};
}
GridData InstanceAlgorithm::GetLigttningCUBE() {
  return {std::string(CellVocabulary::Thunder), std::string(CellVocabulary::NoColour),
          std::string(CellVocabulary::Common)};
}

std::vector<GridData> InstanceAlgorithm::MakeGridData(int listCount, BoardCounts counts,
                                                      bool thunderDone, int got) {
  // The window reopens even for an empty batch: it counts refills, not balls.
  if (EnterCount >= 4) {
    // The count runs whether the window is open or closed, so a window closed at count 3 reopens
    // after one more refill, not four.
    EnterCount = 0;
    IsEnter = true;
  }
  std::vector<GridData> out;
  if (listCount < 1) return out;
  out.reserve(size_t(listCount));
  int X = counts.cross, T = counts.thunder, A = counts.change;
  // While thunderDone is false, this flag allows one lightning ball per batch; when it is true,
  // only the T == 1 case further down can make one.
  bool thunderAdded = thunderDone;
  bool specialAdded = false;
  // Each special kind is made only while the board holds at most one of it; counting the new
  // ball as two keeps it to one per batch.
  auto tryChange = [&]() {
    if (A <= 1 && CheckIsPassLevel(22)) {
      out.push_back(GetChangeCUBE());
      A += 2;
      specialAdded = true;
      return true;
    }
    return false;
  };
  auto tryCross = [&]() {
    if (X <= 1 && CheckIsPassLevel(6)) {
      out.push_back(GetCrossCUBE());
      X += 2;
      specialAdded = true;
      return true;
    }
    return false;
  };
  for (int n = 0; n < listCount; ++n) {
    int r = Random::Range(0, 10);
    if (r == 0 && IsEnter) {
      if (T <= 1 && !thunderAdded && got == 1) {
        out.push_back(GetLigttningCUBE());
        thunderAdded = true;
        continue;
      }
      // k is 2 or 3, so f is 0 in 5 of 12 cases on average and cross is tried first; otherwise
      // any-colour is. The other kind is the fallback, then a plain ball.
      int k = Random::Range(2, 4);
      int f = Random::Range(0, k);
      bool made = f != 0 ? (tryChange() || tryCross()) : (tryCross() || tryChange());
      if (!made) out.push_back(GetNomalCUBE());
      continue;
    }
    if (!thunderAdded) {
      // The chance is 1 in got + 5: 1 in 5 at got 0, 1 in 10 at got 5.
      int d = Random::Range(0, got + 5);
      if (T <= 1 && d == 0) {
        out.push_back(GetLigttningCUBE());
        thunderAdded = true;
        continue;
      }
    }
    // Setting T to 2 ends this case for the rest of the batch.
    if (T == 1 && thunderDone && Random::Range(0, 5) == 0) {
      out.push_back(GetLigttningCUBE());
      T = 2;
      continue;
    }
    out.push_back(GetNomalCUBE());
  }
  // Closing only after the loop lets one batch hold both a cross and an any-colour ball. Lightning
  // does not close the window.
  if (specialAdded) IsEnter = false;
  return out;
}

int InstanceAlgorithm::PickIce(bool iceDone, int iceGot, int iceCells,
                               const std::vector<IceCandidate>& candidates) {
  // Counted ahead of every early return, so refills that lay no ice still bring the window closer
  // to reopening.
  ++EnterCount;
  if (iceDone) return -1;
  if (iceCells > 2) return -1;
  // The chance is 1 in iceGot + 2: 1 in 2 at first, 1 in 5 once iceGot is 3.
  if (Random::Range(0, iceGot + 2) != 0) return -1;
  if (candidates.empty()) return -1;
  return Random::Range(0, int(candidates.size()));
}

// ---- on the game scene's board ----

std::vector<GridData> InstanceAlgorithm::GetGridData(int listCount) {
  BoardCounts counts;
  for (auto& [obj, r] : CreateCube::instance()->GetMappingTable()) {
    if (r->ballType == CellVocabulary::Cross) ++counts.cross;
    else if (r->ballType == CellVocabulary::Thunder) ++counts.thunder;
    else if (r->ballType == CellVocabulary::Change) ++counts.change;
  }
  int got = 0;
  bool thunderDone =
      BoardReport::Get().CheckTargetIsComplete(std::string(CellVocabulary::Thunder), got);
  return MakeGridData(listCount, counts, thunderDone, got);
}

void InstanceAlgorithm::CreateIce() {
  CreateCube* board = CreateCube::instance();
  int got = 0;
  bool iceDone =
      BoardReport::Get().CheckTargetIsComplete(std::string(CellVocabulary::Ice), got);
  std::vector<IceCandidate> candidates;
  // Only worth listing when ice can be laid at all; PickIce decides in the fixed order.
  if (!iceDone && board->IceObjList.size() <= 2) {
    // Walls, cells already iced and the outer ring are left out: with MaxCol 7, only columns 1 to
    // 5 qualify.
    for (const CubeInfoRef& r : board->CubeInfolist) {
      if (!r || r->gridType == CellVocabulary::Obstruct) continue;
      if (board->IceInfoList.count({r->Col, r->Row})) continue;
      if (r->Col <= 0 || r->Col >= board->MaxCol - 1 || r->Row <= 0 || r->Row >= board->MaxRow - 1)
        continue;
      candidates.push_back({r->Col, r->Row});
    }
  }
  // Must run even with no candidates, because it also counts the refill.
  int pick = PickIce(iceDone, got, int(board->IceObjList.size()), candidates);
  if (pick < 0) return;
  const IceCandidate cell = candidates[size_t(pick)];
  engine::GameObject* ball = nullptr;
  for (auto& [obj, r] : board->GetMappingTable())
    if (r->Col == cell.Col && r->Row == cell.Row) {
      ball = obj;
      break;
    }
  engine::Vector3 p = ball ? ball->transform().position() : board->CellPosition(cell.Col, cell.Row);
  AssetConfig* cfg = AssetConfig::instance();
  engine::GameObject* ice =
      EffectPool::instance()->CreateObject("e_ice", cfg->Ice, {p.x, p.y, -1}, nullptr);
  // Leaves before either ice list is touched, so no cell is recorded as iced without an object.
  if (!ice) return;
  // The full scale has to be read before it is zeroed, as it is the target the tween grows to.
  engine::Vector3 S = ice->transform().localScale();
  ice->transform().SetLocalScale(engine::Vector3::zero());
  engine::DOScale(ice->transform(), S, 0.3f);
  if (cfg->IceSprite.size() > 2)
    if (auto* sr = ice->GetComponentInChildren<engine::SpriteRenderer>(true)) sr->sprite = cfg->IceSprite[2];
  // Both lists take the same key: IceInfoList keeps the cell from being picked again, and the size
  // of IceObjList is what limits new ice.
  board->IceInfoList[{cell.Col, cell.Row}] = 3;
  board->IceObjList[{cell.Col, cell.Row}] = ice;
}
