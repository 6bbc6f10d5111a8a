#pragma once
// Internal: the resolved rectangle of a UI object in canvas units.
#include "platform/Math.h"

namespace engine {
class GameObject;
namespace ui {
struct Layout {
  Rect rect;          // after the scale of the object and its ancestors
  Vector2 scale{1, 1};  // cumulative, including the object's own
  float rotation = 0;   // cumulative z rotation, degrees
};
Layout Root();
Layout LayoutChild(const Layout& parent, const GameObject* g);
Layout Compute(const GameObject* g);
}  // namespace ui
}  // namespace engine
