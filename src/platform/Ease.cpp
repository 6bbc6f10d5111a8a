/*
 * Computes eased progress from closed formulas, after the ends of the range have been cut off. In
 * and Out curves mirror each other, and an InOut curve runs an In shape up to 0.5 and an Out shape
 * after it. A new Ease value needs a case in both switches, or ApplyEase treats it as linear and
 * EaseName answers "?".
 */
#include "platform/Ease.h"

#include <cmath>

#include "platform/Math.h"

namespace engine {
namespace {

// Four parabolas of equal steepness that meet at height 1. As n is d squared, the first ends at
// 7.5625 * (1 / 2.75)^2 = 1; the second has its low point 0.75 at 1.5 / d and rises by 0.25 to 1
// on either side.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float ApplyEase(Ease ease, float t) {
  // Also catches NaN (both comparisons false would fall through to the formulas otherwise).
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  constexpr float s = kBackOvershoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi * .5f);
    case Ease::OutSine: return std::sin(t * kPi * .5f);
    case Ease::InOutSine: return -.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: return t < .5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1.f - t; return 1.f - u * u * u; }
    case Ease::InOutCubic: {
      if (t < .5f) return 4.f * t * t * t;
      float u = 1.f - t;
      return 1.f - 4.f * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1.f - t; return 1.f - u * u * u * u * u; }
    case Ease::InOutQuint: {
      // The factor makes the halves meet: 16 * 0.5^5 = 0.5, just as 4 * 0.5^3 = 0.5 in the cubic
      // case.
      if (t < .5f) return 16.f * t * t * t * t * t;
      float u = 1.f - t;
      return 1.f - 16.f * u * u * u * u * u;
    }
    // The s term pulls the curve below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about
    // -0.088.
    case Ease::InBack: return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: { float u = t - 1.f; return 1.f + u * u * ((s + 1.f) * u + s); }
    case Ease::InOutBack: {
      constexpr float s2 = s * 1.525f;
      // u runs from 0 to 2, one unit per half; at u = 1 the second formula gives 0.5 * (-1 + 2) =
      // 0.5.
      float u = t * 2.f;
      if (u < 1.f) return .5f * (u * u * ((s2 + 1.f) * u - s2));
      u -= 2.f;
      return .5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
    }
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half replays the whole bounce at double speed and half height: t = 0.25 gives 0.5 * (1
    // - OutBounce(0.5)), about 0.117.
    case Ease::InOutBounce:
      return t < .5f ? .5f * (1.f - OutBounce(1.f - 2.f * t)) : .5f * OutBounce(2.f * t - 1.f) + .5f;
  }
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
  }
  return "?";
}

}  // namespace engine
