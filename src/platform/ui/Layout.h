#pragma once
// Internal: the resolved rectangle of a UI object in canvas units.
#include "platform/Math.h"

namespace engine {
class GameObject;
class RectTransform;
namespace ui {
struct Layout {
  Rect rect;          // after the scale of the object and its ancestors
  Vector2 scale{1, 1};  // cumulative, including the object's own
  float rotation = 0;   // cumulative z rotation, degrees
};
Layout Root();
Layout LayoutChild(const Layout& parent, const GameObject* g);
// LayoutChild for a node that is no canvas, when the caller has its RectTransform (or null).
Layout LayoutIn(const Layout& parent, const GameObject* g, const RectTransform* rt);
Layout Compute(const GameObject* g);
}  // namespace ui
}  // namespace engine
