/*
 * Fits the game scene's visuals to the current board and animates its effects through component
 * callbacks. The camera framing and cell tiles are made once at start from the shared CreateCube
 * instance, so the board's size must be set by then; the strike reads the same instance again on
 * each enable. The shatter effect fills its velocities on enable and spends them in its updates.
 */
#include "scenes/GameSceneParts.h"

#include <algorithm>
#include <cmath>

#include "board/CreateCube.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "toolutil/LocalData.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"

namespace scenes {

using namespace engine;

namespace {
constexpr float kCellTile = 0.68f;
// Closest zoom: a 1×1 board still shows balls at a sensible size.
constexpr float kMinHalfHeight = 4.2f;
}

void BoardView::Start() {
  CreateCube* board = CreateCube::instance();
  Camera* cam = gameObject()->GetComponent<Camera>();
  // With no board, no camera on this object or an empty board, the framing stays as it was and no
  // tiles are laid.
  if (!board || !cam || board->MaxCol < 1 || board->MaxRow < 1) return;
  float step = board->_interval;
  // MaxLeft is the first column's centre, hence the minus one: with 9 columns the middle lies 4
  // steps to its right.
  float cx = board->MaxLeft + step * static_cast<float>(board->MaxCol - 1) * 0.5f;
  float cy = board->MaxTop - step * static_cast<float>(board->MaxRow - 1) * 0.5f;
  // Small boards get bigger balls: zoom in until the board fills the screen's width or the
  // band the UI leaves free, never beyond the framing the scene was built with (9×9).
  float boardW = step * static_cast<float>(board->MaxCol) + 0.9f;
  float boardH = step * static_cast<float>(board->MaxRow) + 0.5f;
  float aspect = Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 9.f / 16.f;
  float band = std::max(0.2f, 1.f - topShare - bottomShare);
  // At a step of 0.7, a 9×9 board on a 9:16 screen needs 7.2 / 1.125 = 6.4 for its width and 6.8 /
  // 1.04 = 6.54 for its height, so height decides.
  float needed = std::max({boardW / (2.f * aspect), boardH / (2.f * band), kMinHalfHeight});
  cam->orthographicSize = std::min(cam->orthographicSize, needed);
  // The free band's centre sits this far below the view's centre.
  float half = cam->orthographicSize;
  // Reduces to half * (bottomShare - topShare): a half of 6.5 gives -0.13, so the camera rises by
  // 0.13 and the board appears lower.
  float bandCentre = (-half + 2 * half * bottomShare + half - 2 * half * topShare) * 0.5f;
  Vector3 p = transform().position();
  transform().SetPosition({cx, cy - bandCentre, p.z});

  GameObject* cells = GameObject::Create("BoardCells");
  Sprite tile = Resources::LoadSprite("Sprites/Board/cell");
  for (int r = 0; r < board->MaxRow; ++r)
    for (int c = 0; c < board->MaxCol; ++c) {
      GameObject* g = GameObject::Create("Cell", cells);
      g->transform().SetPosition(board->CellPosition(c, r) + Vector3{0, 0, 1});
      auto* sr = g->AddComponent<SpriteRenderer>();
      sr->sprite = tile;
      sr->size = {kCellTile, kCellTile};
      sr->sortingOrder = -5;
    }
}

void RowStrike::OnEnable() {
  CreateCube* board = CreateCube::instance();
  int cols = board && board->MaxCol > 0 ? board->MaxCol : 7;
  float step = board ? board->_interval : 0.7f;
  float width = step * static_cast<float>(cols);
  if (GameObject* bolt = gameObject()->FindChild("Bolt")) {
    bolt->transform().SetLocalPosition({step * static_cast<float>(cols - 1) * 0.5f, 0, 0});
    // With 7 columns at 0.7 the bolt is centred at 2.1 and 5.2 wide, overshooting the row by 0.15
    // at each end.
    if (auto* sr = bolt->GetComponent<SpriteRenderer>()) sr->size = {width + 0.3f, 0.8f};
  }
}

void FragmentsBurst::OnEnable() {
  // Age, velocities and positions start over here, so the same object can burst again when
  // re-enabled.
  age_ = 0;
  velocity_.clear();
  const auto& pieces = gameObject()->children();
  float n = static_cast<float>(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    // Evenly spread, with a fixed per-piece wobble: the board's random draws stay untouched.
    float ang = (static_cast<float>(k) / n) * 2 * kPi + 0.4f * std::sin(3.7f * static_cast<float>(k));
    float v = speed * (0.7f + 0.3f * std::fabs(std::cos(1.3f * static_cast<float>(k))));
    velocity_.push_back({std::cos(ang) * v, std::sin(ang) * v + 1.5f, 0});
    pieces[k]->transform().SetLocalPosition({0, 0, 0});
  }
}

void FragmentsBurst::Update() {
  float dt = Time::deltaTime();
  age_ += dt;
  const auto& pieces = gameObject()->children();
  float alpha = std::max(0.f, 1.f - age_ / life);
  // Pieces added since the last enable have no velocity yet, so the second bound skips them.
  for (size_t k = 0; k < pieces.size() && k < velocity_.size(); ++k) {
    velocity_[k].y -= gravity * dt;
    Transform& t = pieces[k]->transform();
    t.SetLocalPosition(t.localPosition() + velocity_[k] * dt);
    if (auto* mr = pieces[k]->GetComponent<MeshRenderer>()) mr->material().color.a = alpha;
  }
}

// Copying in the late pass picks up a fill changed by this frame's updates.
void FillFollower::LateUpdate() {
  GameObject* parent = gameObject()->parent();
  auto* src = parent ? parent->GetComponent<Image>() : nullptr;
  auto* dst = gameObject()->GetComponent<Image>();
  if (!src || !dst) return;
  dst->type = src->type;
  dst->fillMethod = src->fillMethod;
  dst->fillOrigin = src->fillOrigin;
  dst->fillAmount = src->fillAmount;
}

void GameSceneState::OnDestroy() { Inspect::Clear(); }

}  // namespace scenes
