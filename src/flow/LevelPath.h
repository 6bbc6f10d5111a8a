#pragma once
// One path segment of the level map: a row of dots from one level's node to the next. The dim
// "track" dots always show; the bright dots under "fill" light up from the lower node as the
// fill amount grows, so the path can be drawn in.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

class LevelPath : public engine::Component {
 public:
  static constexpr int Dots = 5;

  // Looked up by name rather than held: pooled copies of the template carry their own.
  engine::GameObject* track() const;  // the child "track"
  engine::GameObject* fill() const;   // the child "fill": shown on a passed level's path

  // Lays the dots out on the line between two node centres, relative to the segment's own
  // position (the lower node's centre).
  void Layout(engine::Vector2 to);
  // 0 lights no dot, 1 lights them all.
  void SetFill(float amount);
  float FillAmount() const { return fillAmount_; }

 private:
  float fillAmount_ = 1;
};
