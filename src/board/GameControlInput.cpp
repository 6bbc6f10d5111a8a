// The input side of the board controller: following the pointer, the linking rules, and what a
// linked chain looks like (pulse, backdrop, line, dimming, cross marks).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "board/AssetConfig.h"
#include "board/CellKinds.h"
#include "board/CellVocabulary.h"
#include "board/CubeColorTable.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "board/PropsFunc.h"
#include "board/BoardReport.h"
#include "platform/Camera.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/RenderHooks.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "skins/BallTemplate.h"
#include "skins/SkinSwitch.h"
#include "toolutil/CheckClickUIObj.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;
using engine::Input;
using engine::MeshRenderer;
using engine::Vector3;

namespace {
constexpr int kBoardLayerMask = 1 << skins::kBoardLayer;
constexpr float kRayLength = 100.f;
// The play area in the reference canvas; a drag that leaves it lets the chain go.
constexpr float kPlayLeft = 20, kPlayRight = 1050, kPlayBottom = 400, kPlayTop = 1900;

MeshRenderer* BallRenderer(GameObject* obj) {
  GameObject* cube = obj ? obj->FindChild("_Cube") : nullptr;
  return cube ? cube->GetComponent<MeshRenderer>() : nullptr;
}

// The other balls dim while a chain is drawn and light up again after it. A run that draws
// nothing (the level bot) links dozens of balls a move: there the fade is only its end.
void FadeBall(MeshRenderer& mr, float alpha) {
  if (engine::RenderHooks::nothingDrawn()) {
    mr.material().color.a = alpha;
    return;
  }
  engine::DOFade(mr, alpha, 0.2f);
}

void ShowChild(GameObject* obj, const char* name, bool show) {
  if (GameObject* ch = obj ? obj->FindChild(name) : nullptr) ch->SetActive(show);
}
}  // namespace

// ---- lifecycle ----

void GameControl::Awake() {
  // Registration is left to the accessor's search, like the other board managers.
  IsClick = true;
  GameModel = ::GameModel::Normal;
}

void GameControl::Start() { BindBoard(); }

const rules::Board& GameControl::ReadBoard() {
  BindBoard();
  CreateCube* cc = CreateCube::instance();
  board_.Reset(cc->MaxCol, cc->MaxRow);
  objAt_.fill(nullptr);
  for (auto& [obj, rec] : *Map) {
    if (!obj || !rec || !board_.Inside(rec->Col, rec->Row)) continue;
    const int i = board_.Index(rec->Col, rec->Row);
    assert(!objAt_[size_t(i)] && "one board object per cell");
    objAt_[size_t(i)] = obj;
    board_.cells[size_t(i)] = rules::CellOf(*rec);
  }
  for (const auto& [cell, hits] : cc->IceInfoList)
    if (board_.Inside(cell.first, cell.second))
      board_.ice[size_t(board_.Index(cell.first, cell.second))] = int8_t(std::clamp(hits, 0, 3));
  return board_;
}

int GameControl::CellIndexOf(GameObject* obj) const {
  CubeInfo* r = RecordOf(obj);
  return r && board_.Inside(r->Col, r->Row) ? board_.Index(r->Col, r->Row) : -1;
}

engine::Vector2 GameControl::ToReferenceCanvas(engine::Vector2 p) {
  const float W = float(std::max(engine::Screen::width(), 1)), H = float(std::max(engine::Screen::height(), 1));
  const float refW = engine::Canvas::kReferenceWidth, refH = engine::Canvas::kReferenceHeight;
  const float k = std::min(W / refW, H / refH);
  const float offX = (W - refW * k) * 0.5f, offY = (H - refH * k) * 0.5f;
  return {(p.x - offX) / k, (p.y - offY) / k};
}

void GameControl::OnDestroy() { SceneSingleton<GameControl>::OnDestroy(); }

void GameControl::BindBoard() {
  if (Map != &ownMap_) return;
  if (CreateCube* board = CreateCube::instance()) Map = &board->GetMappingTable();
}

CubeInfo* GameControl::RecordOf(GameObject* obj) const {
  if (!obj) return nullptr;
  auto it = Map->find(obj);
  return it == Map->end() ? nullptr : it->second.get();
}

bool GameControl::InChain(const GameObject* obj) const {
  return std::find(_Cubelist.begin(), _Cubelist.end(), obj) != _Cubelist.end();
}

void GameControl::Hide(GameObject* obj) {
  if (obj) obj->SetActive(false);
}

void GameControl::PlayEffect(const std::string& clip) {
  MusicUtil::Instance()->PlayEffectMusic(clip, false);
}

void GameControl::PlayLightHaptic() { MusicUtil::Instance()->PlayShake(ShakeType::Short); }

void GameControl::PlaySelectionHaptic() {
  // The vibration switch governs every pulse, this one included.
  if (MusicUtil::Instance()->MusicInfo.IsShake) engine::Haptics::Play(engine::HapticKind::Selection);
}

// ---- the frame step ----

void GameControl::Update() {
  if (!GameStart) return;
  BindBoard();
  if (!startChecked_) {
    // A level whose first board holds no chain could never be played.
    startChecked_ = true;
    if (IsClick && !HasAnyChain()) {
      IsClick = false;
      StartCoroutine(RescueAtStart());
      return;
    }
  }
  // No pointer and no chain: nothing below could happen this frame, and the widget test, which
  // walks every canvas, would be spent for nothing.
  if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0) && _Cubelist.empty()) return;
  // Touches on blocking widgets never reach the board. A chain already being dragged is still
  // let go when the finger lifts over a widget, or it would stay linked on the board until the
  // next touch.
  // The widget test walks every blocking canvas; its answer only matters while the pointer
  // goes down, is held or lifts, so a frame without a touch does not pay for it.
  const bool touching = Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
  if (touching && CheckClickUIObj::CheckGuiRaycastObjects()) {
    if (_Cubelist.empty() || Input::GetMouseButton(0)) return;
  } else if (Input::GetMouseButton(0) && IsClick) {
    engine::Camera* cam = engine::Camera::main();
    engine::RaycastHit hit;
    if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit,
                                        kRayLength, kBoardLayerMask)) {
      GameObject* t = hit.gameObject();
      if (t == CurrClickCube) return;
      CurrClickCube = t;
      if (GameModel == ::GameModel::Normal) {
        Movetype = true;
        if (CheckConnect(t)) {
          Add_CubeToList(t);
          if (!_Cubelist.empty())
            BoardReport::Get().UpdateBorder(GetColor(_Cubelist.front()),
                                                         int(_Cubelist.size()));
        }
      } else {
        TouchInBoosterMode(t);
      }
    }
  }
  if ((Input::GetMouseButtonUp(0) || CheckMousePosition()) && IsClick &&
      GameModel == ::GameModel::Normal) {
    CurrClickCube = nullptr;
    IsClick = false;
    Compound_Cube();
    ResetColor();
    BoardReport::Get().UpdateBorder(engine::Color::white(), 0);
  }
}

void GameControl::TouchInBoosterMode(GameObject* t) {
  // Anything the board does not hold is no booster's target: the booster stays armed.
  if (!RecordOf(t)) return;
  PropsFunc* props = PropsFunc::instance();
  switch (GameModel) {
    case ::GameModel::Single:
      IsClick = false;
      props->SingleDestory(t);
      break;
    case ::GameModel::SameColRow:
      IsClick = false;
      Movetype = false;
      props->SameRowColDestory(t);
      break;
    case ::GameModel::Around:
      IsClick = false;
      Movetype = false;
      props->AroundDestory(t);
      break;
    case ::GameModel::Swap:
      props->SwapAll_Cube();
      break;
    case ::GameModel::Normal:
      break;
  }
}

bool GameControl::CheckMousePosition() {
  if (_Cubelist.empty() || !IsClick) return false;
  const engine::Vector2 p = ToReferenceCanvas(Input::mousePosition());
  return p.x > kPlayRight || p.x < kPlayLeft || p.y > kPlayTop || p.y < kPlayBottom;
}

// ---- linking rules ----

bool GameControl::CheckConnect(GameObject* obj) {
  // Walls carry the board layer like balls; the rules never link them (a wall is colourless
  // and would pass the colour test after any-colour balls).
  CubeInfo* cur = RecordOf(obj);
  if (!cur) return false;
  if (_Cubelist.empty()) return rules::MayFollow(nullptr, CubeColor::none, rules::CellOf(*cur));
  CubeInfo* pre = RecordOf(_Cubelist.back());
  if (!pre) return false;
  CubeColor chainColour = CubeColor::none;
  for (GameObject* o : _Cubelist)
    if (CubeInfo* r = RecordOf(o)) chainColour = rules::ChainColourAfter(chainColour, rules::CellOf(*r));
  const rules::Cell preCell = rules::CellOf(*pre);
  return rules::MayFollow(&preCell, chainColour, rules::CellOf(*cur)) && ChectAdjacent(*pre, *cur);
}

bool GameControl::ChectAdjacent(const CubeInfo& a, const CubeInfo& b) {
  return rules::Adjacent(a.Col, a.Row, b.Col, b.Row);
}

void GameControl::Add_CubeToList(GameObject* t) {
  CubeInfo* rec = RecordOf(t);
  if (!rec) return;
  if (InChain(t)) {
    size_t n = _Cubelist.size();
    if (n >= 2 && _Cubelist[n - 2] == t) {
      GameObject* c = _Cubelist.back();
      Reset_Cube(c);
      _Cubelist.pop_back();
      if (_Cubelist.size() == 1) {
        CubeInfo* only = RecordOf(_Cubelist.front());
        if (only && IsAny(*only)) ResetColor();
      }
      if (!Linelist.empty()) {
        Hide(Linelist.back());
        Linelist.pop_back();
      }
      ClearNova(c);
    }
    return;
  }
  _Cubelist.push_back(t);
  engine::Transform& tr = t->transform();
  engine::Sequence pulse = engine::Tweens().CreateSequence();
  pulse.Append(engine::DOScale(tr, tr.localScale() * 1.2f, 0.4f))
      .Append(engine::DOScale(tr, rec->Scale, 0.3f))
      .SetLoops(-1);
  if (auto it = Sequenceslist.find(t); it != Sequenceslist.end()) it->second.Kill();
  Sequenceslist[t] = pulse;
  ShowChild(t, "Effect", true);
  AssetConfig* cfg = AssetConfig::instance();
  GameObject* bg = EffectPool::instance()->CreateObject(EffectPool::_blackBG, cfg->BlackBG,
                                                        tr.position(), nullptr);
  if (bg) BlackBGlist[t] = bg;
  ChangeOtherCubeColor(t);
  if (_Cubelist.size() > 1) {
    GameObject* p = _Cubelist[_Cubelist.size() - 2];
    DrawLine(t, p);
    CheckIs_Cross(p);
    CheckIs_Cross(t);
  }
  PlayEffect("game_ball_link");
  PlaySelectionHaptic();
}

// ---- chain looks ----

void GameControl::ChangeOtherCubeColor(GameObject* t) {
  CubeInfo* tr = RecordOf(t);
  if (!tr) return;
  bool any = IsAny(*tr);
  // Drawn, a second fade restarts each ball's tween; undrawn it would set the alphas just set.
  const int key = any ? kDimForAny : int(tr->CubeColor);
  if (key == dimmedFor_ && engine::RenderHooks::nothingDrawn()) return;
  dimmedFor_ = key;
  for (auto& [obj, rec] : *Map) {
    bool dim = any ? (IsWall(*rec) || IsThunder(*rec))
                   : (!IsAny(*rec) && rec->CubeColor != tr->CubeColor);
    if (!dim) continue;
    MeshRenderer* mr = BallRenderer(obj);
    if (!mr) continue;
    FadeBall(*mr, 0.4f);
    if (std::find(MeshRenderers.begin(), MeshRenderers.end(), mr) == MeshRenderers.end())
      MeshRenderers.push_back(mr);
  }
}

void GameControl::ResetColor() {
  for (MeshRenderer* mr : MeshRenderers) FadeBall(*mr, 1.f);
  MeshRenderers.clear();
  dimmedFor_ = -1;
}

void GameControl::DrawLine(GameObject* t, GameObject* p) {
  GameObject* seg = EffectPool::instance()->CreateObject(
      EffectPool::_Line, AssetConfig::instance()->Line, Vector3::zero(), nullptr);
  if (!seg) return;
  Linelist.push_back(seg);
  auto* lr = seg->GetComponent<engine::LineRenderer>();
  if (!lr) return;
  Vector3 a = t->transform().position(), b = p->transform().position();
  lr->SetPositions({{a.x, a.y, 0}, {b.x, b.y, 0}});
  engine::Color c;
  SkinSwitch* skin = SkinSwitch::instance.get();
  if (skin && skin->_whileLine) {
    c = engine::Color::white();
  } else {
    CubeInfo* tr = RecordOf(t);
    c = (tr && IsAny(*tr)) ? GetColor(p) : GetColor(t);
  }
  lr->startColor = lr->endColor = c;
}

engine::Color GameControl::GetColor(GameObject* obj) {
  CubeInfo* r = RecordOf(obj);
  return GetBallDisplayColor(r ? r->CubeColor : CubeColor::none);
}

void GameControl::CheckIs_Cross(GameObject* c) {
  CubeInfo* rc = RecordOf(c);
  if (!rc || !IsCross(*rc) || CrossCubeList.contains(c)) return;
  auto& cells = CrossCubeList[c];
  auto& markers = NovaPos[c];
  EffectPool* pool = EffectPool::instance();
  GameObject* nova = AssetConfig::instance()->Nova;
  const rules::Board& b = ReadBoard();
  rules::CellSet taken;
  scratch_.clear();
  rules::CrossLine(b, b.Index(rc->Col, rc->Row), taken, scratch_);
  for (int i : scratch_) {
    GameObject* o = ObjectAt(i);
    if (!o) continue;
    if (GameObject* m = pool->CreateObject("Nova", nova, o->transform().position(), nullptr))
      markers.push_back(m);
    if (!InChain(o)) cells.push_back(o);
  }
}

void GameControl::ClearNova(GameObject* c) {
  auto unmark = [this](GameObject* x) {
    CubeInfo* r = RecordOf(x);
    if (!r || !IsCross(*r)) return;
    if (auto it = NovaPos.find(x); it != NovaPos.end()) {
      for (GameObject* m : it->second) Hide(m);
      NovaPos.erase(it);
    }
    CrossCubeList.erase(x);
  };
  unmark(c);
  if (_Cubelist.size() == 1) unmark(_Cubelist.front());
}

void GameControl::Reset_Cube(GameObject* c) {
  if (!c) return;
  if (auto it = Sequenceslist.find(c); it != Sequenceslist.end()) {
    it->second.Kill();
    Sequenceslist.erase(it);
  }
  if (CubeInfo* r = RecordOf(c)) engine::DOScale(c->transform(), r->Scale, 0.3f);
  ShowChild(c, "Effect", false);
  if (auto it = BlackBGlist.find(c); it != BlackBGlist.end()) {
    Hide(it->second);
    BlackBGlist.erase(it);
  }
}

// ---- release ----

void GameControl::Compound_Cube() {
  size_t n = _Cubelist.size();
  if (n >= 3) {
    BoardReport::Get().UpdateStepCount();
    StartCoroutine(ConnectAnim(true));
    return;
  }
  if (n > 0) {
    for (GameObject* c : _Cubelist) Reset_Cube(c);
    for (GameObject* seg : Linelist) Hide(seg);
    EffectPool::instance()->CollectAllObject("Nova");
    NovaPos.clear();
    CrossCubeList.clear();
    Linelist.clear();
    _Cubelist.clear();
  }
  IsClick = true;
}
