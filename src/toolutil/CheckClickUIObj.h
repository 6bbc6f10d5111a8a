#pragma once
// Is the pointer over a widget of a canvas that blocks board input (one carrying UIObjectMask)?
#include "platform/Math.h"

struct CheckClickUIObj {
  static bool CheckGuiRaycastObjects();
  // The same for any screen point.
  static bool CheckGuiRaycastObjects(engine::Vector2 screenPoint);
};
