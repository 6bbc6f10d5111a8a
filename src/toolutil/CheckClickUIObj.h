#pragma once
// Is the pointer over a widget of a canvas that blocks board input (one carrying UIObjectMask)?
struct CheckClickUIObj {
  static bool CheckGuiRaycastObjects();
};
