#pragma once
// Time and thread hand-off for the outside-service stand-ins. Real SDKs deliver their callbacks
// on the main thread some time after a call; the stand-ins do the same through this host, so
// game code sees the same order of events as on a device (never re-entrant from inside the
// call that caused them).
#include <functional>

namespace engine::services {

// Runs `fn` on the main thread after `seconds` of game time (0: during the next frame).
void After(float seconds, std::function<void()> fn);
// Thread-safe: queues `fn` for the main thread; it runs during the next frame.
void PostToMain(std::function<void()> fn);
// Makes the host object now (main thread); work handed to another thread must call this
// first, since the host cannot be made from there.
void EnsureHost();
// Runs what PostToMain queued. The host component calls it every frame; tests may call it.
void Pump();

}  // namespace engine::services
