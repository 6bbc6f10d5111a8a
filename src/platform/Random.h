#pragma once
// The game's one seeded random source. The generator and the mapping to ranges are our own
// arithmetic so a seed gives the same sequence on every standard library (desktop and web).
#include <cstdint>

namespace engine {

struct Random {
  // Reseeds the process-wide source; the same seed replays the same sequence.
  static void InitState(uint64_t seed);
  // [minInclusive, maxExclusive); returns minInclusive when maxExclusive <= minInclusive.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive]; either order of bounds is accepted.
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1], both ends reachable.
  static float value();
  // Raw 64 bits, for callers that need their own mapping.
  static uint64_t NextUInt64();
};

}  // namespace engine
