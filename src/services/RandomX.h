#pragma once
#include <cstdint>

namespace Orvane {

// The ad layer's draws. Kept apart from the game's seeded random source on purpose: an ad
// decision must not shift the board's sequence of a seeded replay.
struct RandomX {
  // [0, 1) from a generator made for this call and seeded by GetRandomSeedbyGuid().
  static double NextDouble();
  // A 32-bit hash of a fresh GUID.
  static int32_t GetRandomSeedbyGuid();
  // Tests: every later NextDouble returns `value` (in [0, 1)); Unfix() restores the draws.
  static void Fix(double value);
  static void Unfix();
};

}  // namespace Orvane
