#include "board/HintView.h"

#include <cassert>
#include <cmath>
#include <string>

#include "board/GameControl.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "skins/BallTemplate.h"
#include "toolutil/AssistSettings.h"
#include "toolutil/CheckClickUIObj.h"

using engine::GameObject;
using engine::Input;

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Each ball starts its pulse this much after the one before it: the wave runs the way the
// chain is drawn.
constexpr float kStagger = 0.12f;
// The glow behind a hinted ball, as a share of the ball's picture, and its brightest alpha.
constexpr float kHaloSize = 1.45f;
constexpr float kHaloAlpha = 0.5f;
const char* const kSection = "hint";

// The player is touching the screen this frame, wherever that is.
bool Touching() {
  return Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
}

// The board waits for a chain: the level runs, no resolution or booster is under way and no
// chain is being drawn.
bool BoardWaits(const GameControl* gc) {
  return gc && gc->GameStart && gc->IsClick && gc->GameModel == ::GameModel::Normal && gc->_Cubelist.empty();
}

// A pop-up over the board (pause, settings, a shop) takes the touches the board would get, so
// the board is not waiting for the player; a hint pulsing under it would also make the whole
// screen redraw every frame.
bool CoveredByUi(const GameControl* gc) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vector3 p = cam->WorldToScreenPoint(gc->transform().position());
  return CheckClickUIObj::CheckGuiRaycastObjects({p.x, p.y});
}
}  // namespace

std::string HintView::CellsJson() const {
  std::string out = "[";
  for (const auto& [col, row] : cells_) {
    if (out.size() > 1) out += ",";
    out += "{\"col\":" + std::to_string(col) + ",\"row\":" + std::to_string(row) + "}";
  }
  return out + "]";
}

void HintView::Awake() {
  engine::Inspect::SetSection(kSection, [ref = engine::Ref<HintView>(this)] {
    return ref ? ref->CellsJson() : std::string("[]");
  });
}

void HintView::OnDisable() { Clear(); }

void HintView::OnDestroy() {
  Clear();
  engine::Inspect::RemoveSection(kSection);
}

void HintView::LateUpdate() {
  GameControl* gc = gameObject()->GetComponent<GameControl>();
  if (!assist::HintOn() || Touching() || !BoardWaits(gc)) {
    idle_ = 0;
    searched_ = false;
    Clear();
    return;
  }
  // Asked only once the wait is over: a hit test every idle frame would cost the idle board.
  const float dt = engine::Time::deltaTime();
  const bool askCover = cells_.empty() ? idle_ + dt >= kIdleSeconds : (coverCheckIn_ -= dt) <= 0;
  if (askCover) {
    coverCheckIn_ = kCoverCheckSeconds;
    if (CoveredByUi(gc)) {
      idle_ = 0;
      searched_ = false;
      Clear();
      return;
    }
  }
  if (!cells_.empty()) {
    shownFor_ += dt;
    Animate();
    return;
  }
  idle_ += dt;
  if (idle_ >= kIdleSeconds && !searched_) Show();
}

void HintView::Show() {
  searched_ = true;
  GameControl* gc = gameObject()->GetComponent<GameControl>();
  const rules::Board& b = gc->ReadBoard();
  const std::span<const int> chain = search_.Find(b, kSearchBudget);
  if (chain.empty()) return;
  assert(chain.size() >= 3 && "the search only keeps chains a release would clear");
  const engine::Sprite glow = engine::Resources::LoadSprite("Sprites/UI/circle");
  for (size_t k = 0; k < chain.size(); ++k) {
    const int cell = chain[k];
    GameObject* ball = gc->ObjectAt(cell);
    GameObject* cube = ball ? ball->FindChild("_Cube") : nullptr;
    if (!cube) continue;
    if (halos_.size() <= k) {
      GameObject* h = GameObject::Create("Hint" + std::to_string(k), gameObject());
      auto* sr = h->AddComponent<engine::SpriteRenderer>();
      sr->sprite = glow;
      const float side = skins::kBallMeshSize * skins::kBallRestScale * kHaloSize;
      sr->size = {side, side};
      // Behind the ball and its link glow, over the board's backdrop.
      sr->sortingOrder = -1;
      halos_.push_back(h);
    }
    GameObject* halo = halos_[k].get();
    if (!halo) continue;
    engine::Vector3 p = ball->transform().position();
    halo->transform().SetPosition({p.x, p.y, p.z + 0.01f});
    if (auto* sr = halo->GetComponent<engine::SpriteRenderer>()) sr->color = {1, 0.97f, 0.8f, 0};
    halo->SetActive(true);
    pulses_.push_back({cube, cube->transform().localScale(), halo});
    cells_.emplace_back(b.ColOf(cell), b.RowOf(cell));
  }
  shownFor_ = 0;
  Animate();
}

void HintView::Animate() {
  // Each ball's place in its pulse is the first ball's less its stagger, wrapped: one fmod for
  // the chain instead of one per ball.
  const float lead = std::fmod(shownFor_, kPulseSeconds);
  for (size_t k = 0; k < pulses_.size(); ++k) {
    const float behind = kStagger * float(k);
    // 0 at rest, 1 at the top of a pulse; a ball whose turn has not come yet stays at rest.
    float wave = 0;
    if (shownFor_ > behind) {
      float phase = lead - behind;
      while (phase < 0) phase += kPulseSeconds;
      wave = 0.5f - 0.5f * std::cos(kTwoPi * phase / kPulseSeconds);
    }
    const Pulse& p = pulses_[k];
    if (GameObject* cube = p.ball.get()) cube->transform().SetLocalScale(p.restScale * (1 + kPulseGrow * wave));
    if (GameObject* halo = p.halo.get()) {
      if (auto* sr = halo->GetComponent<engine::SpriteRenderer>()) sr->color.a = kHaloAlpha * wave;
      const float s = 1 + 0.15f * wave;
      halo->transform().SetLocalScale({s, s, s});
    }
  }
}

void HintView::Clear() {
  for (const Pulse& p : pulses_) {
    if (GameObject* cube = p.ball.get()) cube->transform().SetLocalScale(p.restScale);
    if (GameObject* halo = p.halo.get()) halo->SetActive(false);
  }
  pulses_.clear();
  cells_.clear();
}
