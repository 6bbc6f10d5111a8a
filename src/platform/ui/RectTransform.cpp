/*
 * Resolves UI rectangles from anchors, pivot, offset and size. Compute climbs to the topmost
 * ancestor and applies LayoutIn once per level on the way back down, while a Canvas restarts from
 * the reference rectangle. The screen versions multiply that result by the canvas's scale factor.
 * LocalRect is a separate calculation that ignores scale. Nothing is cached, so a changed field
 * shows in the next call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

namespace engine {

namespace ui {
Layout Root() { return {{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, {1, 1}, 0}; }

Layout LayoutChild(const Layout& parent, const GameObject* g) {
  if (g->GetComponent<Canvas>()) return Root();
  return LayoutIn(parent, g, g->GetComponent<RectTransform>());
}

Layout LayoutIn(const Layout& parent, const GameObject* g, const RectTransform* rt) {
  // An object without a RectTransform is transparent to layout: its children see the parent's
  // layout, and its own scale and rotation are not applied.
  if (!rt) return parent;
  Rect pr = parent.rect;
  Vector2 S = parent.scale;
  float ax0 = pr.x + rt->anchorMin.x * pr.w, ax1 = pr.x + rt->anchorMax.x * pr.w;
  float ay0 = pr.y + rt->anchorMin.y * pr.h, ay1 = pr.y + rt->anchorMax.y * pr.h;
  Vector3 ls = g->transform().localScale();
  // The anchor span already contains the ancestors' scale, so only sizeDelta is multiplied by S.
  // The object's own scale changes the size but not px and py, which keeps the pivot still.
  // Centred in a 1000 wide parent with sizeDelta 200, offset 100 and own scale 0.5: w = 100, px =
  // 600, left edge 550.
  float w = ((ax1 - ax0) + rt->sizeDelta.x * S.x) * ls.x;
  float h = ((ay1 - ay0) + rt->sizeDelta.y * S.y) * ls.y;
  float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x * S.x;
  float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y * S.y;
  Layout out;
  out.rect = {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
  out.scale = {S.x * ls.x, S.y * ls.y};
  out.rotation = parent.rotation + g->transform().localEulerAngles().z;
  return out;
}

Layout Compute(const GameObject* g) {
  if (!g) return Root();
  return LayoutChild(Compute(g->parent()), g);
}
}  // namespace ui

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  // Negative, because it is added to the full span: inset 10 in a 500 wide parent gives 480,
  // starting at 10 with a centred pivot.
  sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::CanvasRect() const { return ui::Compute(gameObject()).rect; }

Rect RectTransform::LocalRect() const {
  GameObject* p = gameObject()->parent();
  Rect pr{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  // Only the parent's size is used below, so the result is relative to its bottom-left corner.
  // With no parent, a canvas parent or one without a RectTransform, the reference size stands in.
  if (p && !p->GetComponent<Canvas>()) {
    if (auto* prt = p->GetComponent<RectTransform>()) pr = prt->LocalRect();
  }
  float w = (anchorMax.x - anchorMin.x) * pr.w + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * pr.h + sizeDelta.y;
  float px = anchorMin.x * pr.w + (anchorMax.x - anchorMin.x) * pr.w * pivot.x + anchoredPosition.x;
  float py = anchorMin.y * pr.h + (anchorMax.y - anchorMin.y) * pr.h * pivot.y + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ScreenRect() const {
  Rect r = CanvasRect();
  Canvas* c = canvas();
  float s = c ? c->ScaleFactor() : 1.f;
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

Vector2 RectTransform::ScreenCenter() const {
  Rect r = ScreenRect();
  return {r.x + r.w * .5f, r.y + r.h * .5f};
}

void RectTransform::SetScreenPosition(Vector2 screen) {
  Canvas* c = canvas();
  float s = c ? c->ScaleFactor() : 1.f;
  Rect r = CanvasRect();
  // Scaling happens about the pivot, so this point can be read back from the scaled rectangle.
  Vector2 pivotNow{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
  Vector2 want{screen.x / s, screen.y / s};
  ui::Layout parent = ui::Compute(gameObject()->parent());
  // LayoutIn multiplies anchoredPosition by the parent's scale, so the move is divided by it: 30
  // canvas units under a scale of 0.5 add 60. A zero scale is replaced by 1 to avoid dividing by
  // zero.
  anchoredPosition.x += (want.x - pivotNow.x) / (parent.scale.x != 0 ? parent.scale.x : 1);
  anchoredPosition.y += (want.y - pivotNow.y) / (parent.scale.y != 0 ? parent.scale.y : 1);
}

}  // namespace engine
