#pragma once
// Game time, advanced by the world once per frame. Routines, invokes and tweens use
// game seconds (scaled); realtime waits and unscaled tweens use unscaled seconds.
#include <cstdint>

namespace engine {
struct Time {
  static float time();               // game seconds since start (scaled)
  static float deltaTime();          // this frame, scaled
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static uint64_t frameCount();
  // Precise clocks for internal scheduling.
  static double timeD();
  static double unscaledTimeD();
  static void Reset();
  static void Advance(float unscaledDt);  // the world calls this at the start of a frame
};
}  // namespace engine
