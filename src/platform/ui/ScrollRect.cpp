#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
RectTransform* ViewOf(const ScrollRect& s) {
  return s.viewport ? s.viewport : s.gameObject()->GetComponent<RectTransform>();
}
}  // namespace

// Content is positioned by anchoredPosition; the range is how far it may move on each axis
// (content larger than the viewport).
Vector2 ScrollRect::Range() const {
  RectTransform* view = ViewOf(*this);
  if (!content || !view) return {};
  Vector2 vs = view->rectSize(), cs = content->rectSize();
  return {std::max(0.f, cs.x - vs.x), std::max(0.f, cs.y - vs.y)};
}

// Content anchored at the viewport's top-left (pivot top-left): at y = 0 the top shows, at
// y = range the bottom shows; at x = 0 the left shows, at x = -range the right shows.
Vector2 ScrollRect::normalizedPosition() const {
  if (!content) return {};
  Vector2 r = Range();
  Vector2 p = content->anchoredPosition;
  float nx = r.x > 0 ? Clamp01(-p.x / r.x) : 0.f;
  float ny = r.y > 0 ? 1.f - Clamp01(p.y / r.y) : 1.f;
  return {nx, ny};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  if (!content) return;
  Vector2 r = Range();
  if (horizontal || r.x > 0) content->anchoredPosition.x = -Clamp01(n.x) * r.x;
  if (vertical || r.y > 0) content->anchoredPosition.y = (1.f - Clamp01(n.y)) * r.y;
  if (onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollRect::Clamp() {
  if (!content) return;
  Vector2 r = Range();
  Vector2& p = content->anchoredPosition;
  float x = std::clamp(p.x, -r.x, 0.f), y = std::clamp(p.y, 0.f, r.y);
  if (x != p.x) velocity_.x = 0;
  if (y != p.y) velocity_.y = 0;
  p = {x, y};
}

void ScrollRect::BeginDrag() {
  dragging_ = true;
  velocity_ = {};
}

void ScrollRect::Drag(Vector2 d) {
  if (!content) return;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  content->anchoredPosition = content->anchoredPosition + d;
  float dt = std::max(Time::unscaledDeltaTime(), 1e-4f);
  Vector2 v = d * (1.f / dt);
  velocity_ = velocity_ * 0.5f + v * 0.5f;  // smoothed, so one jittery frame does not fling
  Clamp();
  if (onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollRect::EndDrag() { dragging_ = false; if (!inertia) velocity_ = {}; }

void ScrollRect::LateUpdate() {
  if (dragging_ || !content) return;
  if (std::fabs(velocity_.x) < 1.f && std::fabs(velocity_.y) < 1.f) {
    velocity_ = {};
    return;
  }
  float dt = Time::unscaledDeltaTime();
  content->anchoredPosition = content->anchoredPosition + velocity_ * dt;
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  Clamp();
  if (onValueChanged) onValueChanged(normalizedPosition());
}

}  // namespace engine
