#pragma once
// A scroll view: the content rectangle moves under a viewport as the pointer drags, keeps
// gliding after release (inertia) and stops at the content's edges.
#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // the object's own rectangle when null
  bool horizontal = false, vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  std::function<void(Vector2)> onValueChanged;  // normalized position

  // 0 = bottom/left end, 1 = top/right end.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // From the event system, in canvas units.
  void BeginDrag();
  void Drag(Vector2 canvasDelta);
  void EndDrag();
  void LateUpdate() override;

 private:
  bool dragging_ = false;
  Vector2 velocity_;
  Vector2 lastDelta_;
  void Clamp();
  Vector2 Range() const;  // how far content can move beyond the viewport, per axis
};

}  // namespace engine
