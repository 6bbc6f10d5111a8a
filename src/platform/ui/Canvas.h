#pragma once
// A UI root. Canvases scale the 1080×1920 reference canvas to the screen (by height: the window
// is always letterboxed to 9:16) and are drawn either behind the world (backgrounds) or over it,
// by sorting order. A GraphicRaycaster on a canvas makes its widgets hit-testable.
#include <vector>

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Math.h"

namespace engine {

class Graphic;

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
  int sortingOrder = 0;
  bool behindWorld = false;

  float ScaleFactor() const;  // screen pixels per canvas unit
  Rect CanvasRect() const { return {0, 0, kReferenceWidth, kReferenceHeight}; }
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;

  void OnEnable() override;
  void OnDisable() override;
  static std::vector<Canvas*> ActiveCanvases();  // by drawing order
};

// The UI hit test of one canvas.
class GraphicRaycaster : public Component {
 public:
  // Every hit-testable graphic under the screen point, topmost first.
  void Raycast(Vector2 screenPoint, std::vector<Graphic*>& results) const;
};

// Routes the pointer to the widgets: press, click, drag and scroll. Runs once per frame before
// the components' frame step.
struct EventSystem {
  // The topmost hit-testable graphic under a screen point over every canvas, or null.
  static Graphic* RaycastTop(Vector2 screenPoint);
  static bool IsPointerOverUI();
  // The widget that took the current press (null when none).
  static class GameObject* pressedObject();
  static void Install();  // registers drawing and dispatch with the engine (idempotent)
  static void Step();
};

}  // namespace engine
