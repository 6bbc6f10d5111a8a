/*
 * Carries out an armed booster on the live board. The three clearing boosters share Aim, which
 * points the class at the board's own collections, asks a rule which cells are hit and appends
 * their objects to the controller's chain list; DestoryNextstepOperate is then called, at once for
 * the single ball and after a delay for the bomb and the rocket. Aim has to come before
 * PlayFadeAim, because the blink runs over the chain list. The swap bypasses that list and
 * exchanges records and positions directly.
 */
#include "board/PropsFunc.h"

#include <algorithm>
#include <cassert>

#include "board/AssetConfig.h"
#include "board/BoardRules.h"
#include "board/CellKinds.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/TweenShortcuts.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;
using engine::Vector3;

namespace {
void Play(const char* clip) { MusicUtil::Instance()->PlayEffectMusic(clip, false); }

// The booster's own pulses; the vibration switch governs them like every other.
void Haptic(engine::HapticKind kind) {
  if (MusicUtil::Instance()->MusicInfo.IsShake) engine::Haptics::Play(kind);
}

engine::MeshRenderer* BallRenderer(GameObject* obj) {
  GameObject* cube = obj ? obj->FindChild("_Cube") : nullptr;
  return cube ? cube->GetComponent<engine::MeshRenderer>() : nullptr;
}

// Walls never move and lightning balls keep their cells, so a row strike stays where the
// player lined it up.
bool StaysInSwap(const CubeInfo& r) {
  const rules::Kind k = rules::CellOf(r).kind;
  return k == rules::Kind::Wall || k == rules::Kind::Thunder;
}
}  // namespace

std::function<void(GameModel)>& PropsFunc::BoosterUsed() {
  // Built on the first call and handed out by reference, so a caller sets the hook by assigning to
  // the result and unsets it with an empty function.
  static std::function<void(GameModel)> hook;
  return hook;
}

void PropsFunc::Bind() {
  CreateCube* board = CreateCube::instance();
  GameControl* ctl = GameControl::instance();
  map = &board->GetMappingTable();
  _AllCubelist = &board->GetAllCubelist();
  _Cubelist = &ctl->_Cubelist;
}

void PropsFunc::Used(GameModel kind) {
  if (auto& hook = BoosterUsed()) {
    hook(kind);
  } else {
    GameControl::instance()->GameModel = GameModel::Normal;
  }
}

void PropsFunc::TakeCells(const std::vector<int>& cells) {
  GameControl* ctl = GameControl::instance();
  for (int i : cells) {
    GameObject* o = ctl->ObjectAt(i);
    // Entries already listed keep their place: with the object of cell 4 in the list, cells 3, 4,
    // 5 append only those of 3 and 5. Cells without an object are skipped.
    if (o && std::find(_Cubelist->begin(), _Cubelist->end(), o) == _Cubelist->end())
      _Cubelist->push_back(o);
  }
}

void PropsFunc::Aim(GameObject* t, void (*cellsOf)(const rules::Board&, int, std::vector<int>&)) {
  Bind();
  GameControl* ctl = GameControl::instance();
  const rules::Board& b = ctl->ReadBoard();
  const int cell = ctl->CellIndexOf(t);
  // Emptied first, so a touched object without a cell (a negative index) leaves it empty, which is
  // what SingleDestory tests.
  cells_.clear();
  if (cell >= 0) cellsOf(b, cell, cells_);
  TakeCells(cells_);
}

void PropsFunc::SingleDestory(GameObject* t) {
  Aim(t, rules::SingleCells);
  GameControl* ctl = GameControl::instance();
  if (cells_.empty()) {
    // A wall (or nothing the board holds) clears nothing, so no resolution would ever give
    // input back: give it back here and keep the booster armed for the next touch.
    ctl->IsClick = true;
    ctl->CurrClickCube = nullptr;
    return;
  }
  ctl->DestoryNextstepOperate(false);
  // Set here rather than through Used, so the BoosterUsed hook hears nothing of this booster.
  ctl->GameModel = GameModel::Normal;
}

void PropsFunc::AroundDestory(GameObject* t) {
  Aim(t, rules::BombCells);
  PlayFadeAim();
  BombAnimation(t, [] { GameControl::instance()->DestoryNextstepOperate(false); });
  // Runs while the bomb is still showing; the resolution follows from the callback about 2.2
  // seconds later.
  Used(GameModel::Around);
}

void PropsFunc::BombAnimation(GameObject* t, std::function<void()> CallBack) {
  assert(t);
  t->SetActive(false);
  const Vector3 at = t->transform().position();
  GameObject* bomb = EffectPool::instance()->CreateObject("_Bomb", AssetConfig::instance()->Bomb,
                                                          {at.x, at.y, -1}, nullptr);
  engine::Ref<GameObject> touched(t);
  // Shared by both ways out, with and without a bomb object. The blink is stopped and the touched
  // ball shown again before CallBack, so the resolution starts with the balls opaque and that one
  // active. The Ref is asked again here because the ball may be gone by then.
  auto finish = [this, touched, CallBack = std::move(CallBack)](GameObject* shown) {
    StopFadeAim();
    if (shown) shown->SetActive(false);
    if (GameObject* o = touched.get()) o->SetActive(true);
    if (CallBack) CallBack();
    Play("bomb");
    Haptic(engine::HapticKind::Light);
  };
  Play("bombCountDown");
  Haptic(engine::HapticKind::Medium);
  if (!bomb) {
    // No bomb to show: the clear must still come when it would have.
    WaitTodoSometime(kBombShowSeconds, [finish] { finish(nullptr); });
    return;
  }
  engine::Transform& tr = bomb->transform();
  tr.SetLocalScale({0.5f, 0.5f, 0.5f});
  const Vector3 B = tr.position();
  engine::Tweens().CreateSequence()
      .Append(engine::DOMoveY(tr, B.y + 0.2f, 0.3f))
      .Append(engine::DOMoveY(tr, B.y + 0.05f, 0.2f));
  engine::Ref<GameObject> shown(bomb);
  // This sequence times the clear: 0.3 + 0.2 + 0.2 + 1.5 = 2.2 seconds, equal to kBombShowSeconds.
  // Change both together, or the clear comes at a different moment when there is no bomb object.
  engine::Tweens().CreateSequence()
      .Append(engine::DOScale(tr, Vector3{0.5f, 0.6f, 0.5f}, 0.3f))
      .Append(engine::DOScale(tr, Vector3{0.6f, 0.5f, 0.5f}, 0.2f))
      .Append(engine::DOScale(tr, Vector3{0.5f, 0.5f, 0.5f}, 0.2f))
      .AppendInterval(1.5f)
      .AppendCallback([finish, shown] { finish(shown.get()); });
}

void PropsFunc::SameRowColDestory(GameObject* t) {
  Aim(t, rules::RocketCells);
  PlayFadeAim();
  const Vector3 at = t->transform().position();
  EffectPool* pool = EffectPool::instance();
  if (GameObject* rocket = pool->CreateObject("Rocket", AssetConfig::instance()->Rocket,
                                              {at.x, at.y, -1}, nullptr))
    pool->CollectObject(rocket, 1.f);
  WaitTodoSometime(kRocketDelaySeconds, [this] {
    StopFadeAim();
    GameControl::instance()->DestoryNextstepOperate(false);
  });
  Used(GameModel::SameColRow);
  Haptic(engine::HapticKind::Medium);
}

void PropsFunc::PlayFadeAim() {
  FadeAimlist.clear();
  for (GameObject* o : *_Cubelist) {
    engine::MeshRenderer* mr = BallRenderer(o);
    if (!mr) continue;
    engine::Sequence blink = engine::Tweens().CreateSequence();
    // One blink takes 0.3 seconds and six take 1.8, so under the bomb they run out by themselves;
    // the rocket's stop at 0.4 falls inside the second one, with the ball partly faded.
    blink.Append(engine::DOFade(*mr, 0.5f, 0.15f)).Append(engine::DOFade(*mr, 1.f, 0.15f)).SetLoops(6);
    // Stopped early or run out, the ball is left fully opaque.
    engine::Ref<GameObject> ball(o);
    blink.OnKill([ball] {
      if (GameObject* g = ball.get())
        if (engine::MeshRenderer* r = BallRenderer(g)) r->material().color.a = 1.f;
    });
    FadeAimlist.push_back(blink);
  }
}

void PropsFunc::StopFadeAim() {
  for (engine::Sequence& s : FadeAimlist) s.Kill();
  FadeAimlist.clear();
}

void PropsFunc::SwapAll_Cube() {
  Bind();
  Play("game_ball_change_color");
  EffectPool* pool = EffectPool::instance();
  AssetConfig* cfg = AssetConfig::instance();
  std::vector<GameObject*>& all = *_AllCubelist;
  const int count = int(all.size());
  for (int i = 0; i < count; ++i) {
    GameObject* a = all[size_t(i)];
    // The partner is drawn from the whole list, so a ball may be moved several times, or draw
    // itself and stay put. A pair with a ball that must keep its cell is skipped without a second
    // draw.
    GameObject* b = all[size_t(engine::Random::Range(0, count))];
    auto ra = map->find(a), rb = map->find(b);
    if (ra == map->end() || rb == map->end()) continue;
    CubeInfo& A = *ra->second;
    CubeInfo& B = *rb->second;
    if (StaysInSwap(A) || StaysInSwap(B)) continue;
    // Record and position have to change together, or the board's data and its picture disagree.
    // With A at column 2, row 5 and B at column 7, row 1, A ends at 7, 1 and B at 2, 5, each
    // keeping its kind and colour.
    std::swap(A.Col, B.Col);
    std::swap(A.Row, B.Row);
    engine::Transform& ta = a->transform();
    engine::Transform& tb = b->transform();
    const Vector3 before = ta.position();
    ta.SetPosition(tb.position());
    tb.SetPosition(before);
    engine::Tweens().CreateSequence()
        .Append(engine::DOScale(ta, 2.4f, 0.25f))
        .Append(engine::DOScale(ta, 1.6f, 0.15f))
        .Append(engine::DOScale(ta, 2.f, 0.1f))
        .InsertCallback(0.15f, [pool, cfg, before] {
          if (GameObject* flash = pool->CreateObject("SwapEffect", cfg->LifeFast,
                                                     {before.x, before.y, -1}, nullptr))
            pool->CollectObject(flash, 2.f);
        });
  }
  Used(GameModel::Swap);
}

void PropsFunc::WaitTodoSometime(float delayTimes, std::function<void()> CallBack) {
  StartCoroutine(WaitForToDo(delayTimes, std::move(CallBack)));
}

// Both arguments are taken by value so that they live in the coroutine until the wait is over; a
// reference to the caller's callback could be dead by then.
engine::Routine PropsFunc::WaitForToDo(float delayTimes, std::function<void()> CallBack) {
  co_await engine::WaitForSeconds(delayTimes);
  if (CallBack) CallBack();
}
