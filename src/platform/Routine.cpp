/*
 * Implements ownership of coroutine frames and the waits that routines record in their promises.
 * An awaiter only writes down what to wait for and suspends; the resuming is done elsewhere by
 * reading those fields.
 */
#include "platform/Routine.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Routines must not take the game down; the failing routine simply ends.
  Log::Error("a routine threw an exception and was stopped");
  done = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame already held is destroyed first, as a Routine owns its handle alone.
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  // Links both ways and clears the parent's own wait, leaving the child as what holds it up.
  parent.promise().wait = WaitKind::None;
  parent.promise().child = child;
  child.promise().parent = parent;
}

namespace detail {
void SetFramesWait(Routine::promise_type& p, int frames) {
  p.wait = WaitKind::Frames;
  // Counts below 1 become 1: at frame 10, a wait of 0 resumes at frame 11.
  p.resumeFrame = World::Get().frame() + static_cast<uint64_t>(frames < 1 ? 1 : frames);
}
void SetSecondsWait(Routine::promise_type& p, float seconds, bool realtime) {
  p.wait = realtime ? WaitKind::SecondsRealtime : WaitKind::Seconds;
  p.resumeFrame = World::Get().frame() + 1;  // a wait of 0 still yields one frame
  p.resumeAt = (realtime ? Time::unscaledTimeD() : Time::timeD()) + static_cast<double>(seconds);
}
}  // namespace detail

bool WaitForRoutine::await_ready() const noexcept {
  // An empty handle or a routine no longer running continues at once, without suspending.
  return !routine || !World::Get().RoutineRunning(routine.id);
}

}  // namespace engine
