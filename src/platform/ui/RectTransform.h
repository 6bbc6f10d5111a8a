#pragma once
// A UI rectangle laid out inside its parent's rectangle, in canvas units (the reference canvas
// is 1080×1920, origin bottom-left, y up). The object's Transform still carries the scale (about
// the pivot) and the z rotation, so pop-up and pulse animations work on UI as on the world.
#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;  // pivot offset from the anchors' reference point
  Vector2 sizeDelta{100, 100};  // size beyond the anchors' span

  // Convenience setters for the common layouts.
  void SetSize(Vector2 size) { sizeDelta = size; }
  void Stretch(float inset = 0);  // fill the parent, `inset` units in from every edge
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

  // The rectangle in canvas units before this object's scale is applied, and after every
  // ancestor's scale (about each pivot) has been.
  Rect CanvasRect() const;
  // Same in screen pixels.
  Rect ScreenRect() const;
  Vector2 ScreenCenter() const;
  Vector2 rectSize() const { Rect r = LocalRect(); return {r.w, r.h}; }
  // The rectangle relative to the parent's rectangle (no scale).
  Rect LocalRect() const;
  // The canvas this rectangle is drawn on (the nearest Canvas above, or on, its object).
  Canvas* canvas() const;
  RectTransform* parentRect() const;
  // Whether a screen point falls inside the screen rectangle.
  bool Contains(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  // Moves the rectangle so that its pivot sits at a screen point.
  void SetScreenPosition(Vector2 screen);
};

}  // namespace engine
