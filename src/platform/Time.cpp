/*
 * Keeps a scaled and an unscaled clock in file-level state that Advance moves and the getters only
 * read. Totals accumulate in double; time() and unscaledTime() narrow them to float.
 */
#include "platform/Time.h"

#include <algorithm>

namespace engine {
namespace {
double g_time = 0, g_unscaled = 0;
float g_dt = 0, g_udt = 0, g_scale = 1;
uint64_t g_frames = 0;
}  // namespace
float Time::time() { return static_cast<float>(g_time); }
float Time::deltaTime() { return g_dt; }
float Time::unscaledDeltaTime() { return g_udt; }
float Time::unscaledTime() { return static_cast<float>(g_unscaled); }
float Time::timeScale() { return g_scale; }
void Time::SetTimeScale(float s) { g_scale = std::max(0.f, s); }
uint64_t Time::frameCount() { return g_frames; }
double Time::timeD() { return g_time; }
double Time::unscaledTimeD() { return g_unscaled; }
void Time::Reset() {
  g_time = g_unscaled = 0;
  g_dt = g_udt = 0;
  g_scale = 1;
  g_frames = 0;
}
void Time::Advance(float udt) {
  udt = std::max(0.f, udt);
  g_udt = udt;
  // A 0.02 s frame at scale 0.5 adds 0.01 here.
  g_dt = udt * g_scale;
  g_unscaled += udt;
  g_time += g_dt;
  ++g_frames;
}
}  // namespace engine
