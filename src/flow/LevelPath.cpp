/*
 * Places a path segment's two dot rows along the line to the next node and lights the bright row
 * from its first child upward.
 */
#include "flow/LevelPath.h"

#include <cassert>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

engine::GameObject* LevelPath::track() const { return gameObject()->FindChild("track"); }
engine::GameObject* LevelPath::fill() const { return gameObject()->FindChild("fill"); }

void LevelPath::Layout(engine::Vector2 to) {
  for (engine::GameObject* group : {track(), fill()}) {
    if (!group) continue;
    const auto& dots = group->children();
    assert(int(dots.size()) == Dots);
    for (int k = 0; k < int(dots.size()); ++k) {
      // Between the two nodes, clear of both circles.
      float t = 0.2f + 0.6f * float(k) / float(Dots - 1);
      // With five dots, t runs 0.2, 0.35, 0.5, 0.65, 0.8.
      if (auto* r = dots[k]->GetComponent<engine::RectTransform>()) r->anchoredPosition = to * t;
    }
  }
}

void LevelPath::SetFill(float amount) {
  // Stored before the lookup, so FillAmount() reports the clamped value even without a "fill"
  // child.
  fillAmount_ = amount < 0 ? 0 : amount > 1 ? 1 : amount;
  engine::GameObject* lights = fill();
  if (!lights) return;
  // Halves round up: 0.5 gives 2.5, so three dots light.
  int lit = int(std::lround(fillAmount_ * Dots));
  const auto& dots = lights->children();
  for (int k = 0; k < int(dots.size()); ++k) dots[k]->SetActive(k < lit);
}
