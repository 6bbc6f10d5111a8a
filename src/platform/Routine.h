#pragma once
// Frame-stepped routines written as C++20 coroutines:
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.15f);
//     co_await engine::NextFrame();
//     co_await OtherRoutine();          // runs it to the end, then continues
//   }
//   StartCoroutine(Blink());
//
// A routine runs its first part at once inside StartCoroutine, then resumes once per frame
// (after every component's frame step) when its wait is over. It belongs to a component and
// stops when that component's object is deactivated or destroyed, or by StopCoroutine.
#include <cstdint>
#include <functional>

#include "platform/Coro.h"

namespace engine {

enum class WaitKind : uint8_t { None, Frames, Seconds, SecondsRealtime, Until, Routine };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    uint64_t resumeFrame = 0;   // Frames, Seconds: never before this frame
    double resumeAt = 0;        // Seconds: game time; SecondsRealtime: unscaled time
    std::function<bool()> until;
    uint64_t waitRoutine = 0;   // Routine: id of the scheduled routine waited for
    coro::coroutine_handle<promise_type> child;   // nested routine being awaited
    coro::coroutine_handle<promise_type> parent;
    bool started = false;
    bool done = false;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle Release() { Handle h = h_; h_ = nullptr; return h; }
  explicit operator bool() const { return static_cast<bool>(h_); }

  // `co_await SomeRoutine()` inside a routine runs it as a nested step of the same routine.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  Handle h_;
};

// A started routine, as returned by StartCoroutine. Empty (id 0) when nothing was started.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Sets the wait on the awaiting routine; the scheduler checks it once per frame.
void SetFramesWait(Routine::promise_type& p, int frames);
void SetSecondsWait(Routine::promise_type& p, float seconds, bool realtime);
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetSecondsWait(h.promise(), seconds, false); }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetSecondsWait(h.promise(), seconds, true); }
  void await_resume() const noexcept {}
};

// Resumes on the next frame (or after n frames).
struct NextFrame {
  int frames = 1;
  NextFrame() = default;
  explicit NextFrame(int n) : frames(n < 1 ? 1 : n) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetFramesWait(h.promise(), frames); }
  void await_resume() const noexcept {}
};

// Resumes on the first frame step where the predicate holds (checked from the next frame on).
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SetFramesWait(h.promise(), 1);
    h.promise().wait = WaitKind::Until;
    h.promise().until = std::move(predicate);
  }
  void await_resume() const noexcept {}
};

// Resumes once another started routine has finished or been stopped.
struct WaitForRoutine {
  RoutineHandle routine;
  explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Routine;
    h.promise().waitRoutine = routine.id;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
