#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased progress the setter
// sees. Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween's first
// and last frames never depend on float rounding inside a formula. The Back curves overshoot
// (leave [0, 1] in between); value tweens lerp without clamping so the overshoot is visible.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuint, OutQuint, InOutQuint,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The ease a freshly made value tween or shake gets. Sequences default to Linear instead:
// their steps carry their own eases, and easing the sequence clock on top would ease twice.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back curves (about 10 % past the end value).
constexpr float kBackOvershoot = 1.70158f;

float ApplyEase(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
