#pragma once
// Handles to tweens and sequences run by a TweenManager.
//
// A handle is an index plus a generation: once its tween has died (completed, killed, or its
// target gone) the generation no longer matches and every method is a no-op, so callers may
// keep handles as long as they like without dangling. Setters return the handle by value so
// calls chain:
//   mgr.To(get, set, 1.f, .5f).SetEase(Ease::OutBack).SetDelay(.1f).OnComplete([] { ... });
// A handle must not outlive its manager; the process-wide Tweens() manager is never destroyed.
//
// Tweens nested in a sequence belong to it: Pause, Play, Kill, Complete, SetDelay and
// SetTimeScale on them are refused with a warning (the sequence drives their clock).
#include <cstdint>
#include <functional>

#include "platform/Ease.h"

namespace engine {

class TweenManager;
struct TweenCore;

// Restart: every loop runs start → end. Yoyo: odd loops run end → start (the exact reverse).
enum class LoopType : uint8_t { Restart, Yoyo };

template <class Self>
class TweenHandle {
 public:
  Self SetEase(Ease ease) const;
  // Waits this long (in the tween's own time) before reading the start value and moving.
  Self SetDelay(float seconds) const;
  // count: number of runs; -1 runs without end. 0 is taken as 1.
  Self SetLoops(int count, LoopType type = LoopType::Restart) const;
  Self OnStart(std::function<void()> fn) const;     // once, when the delay is over
  Self OnUpdate(std::function<void()> fn) const;    // after every step that moved the value
  Self OnComplete(std::function<void()> fn) const;  // after the final loop, before OnKill
  Self OnKill(std::function<void()> fn) const;      // whenever it dies, completed or not
  Self Pause() const;
  Self Play() const;
  // Multiplies the frame time this tween advances by (>= 0).
  Self SetTimeScale(float scale) const;
  // true: advance with the unscaled frame time (pause menus, UI that ignores slow motion).
  Self SetUpdate(bool ignoreTimeScale) const;
  // key: the object animated, for Kill/Pause/Play by target. alive: checked before every step;
  // once it answers false the tween dies quietly (no setter call, OnKill fires).
  Self SetTarget(const void* key, std::function<bool()> alive = {}) const;

  // complete = true: jump to the end value and fire OnComplete first. Either way OnKill fires.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

  bool IsActive() const;   // not dead yet (waiting in its delay counts as active)
  bool IsPlaying() const;  // active and not paused
  // Seconds advanced past the delay (includeLoops = false: within the current loop).
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (infinity for endless loops); the delay is not included.
  float Duration(bool includeLoops = true) const;
  const void* Target() const;

  bool IsValid() const { return mgr_ != nullptr; }  // ever referred to a tween
  bool operator==(const TweenHandle&) const = default;

 protected:
  TweenHandle() = default;
  TweenHandle(TweenManager* mgr, uint32_t index, uint32_t generation)
      : mgr_(mgr), index_(index), generation_(generation) {}
  TweenCore* Core() const;  // null once the tween died
  Self AsSelf() const { return static_cast<const Self&>(*this); }

  TweenManager* mgr_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 never matches a live slot: an empty handle is always dead

  friend class TweenManager;
  template <class> friend class TweenHandle;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  bool operator==(const Tween&) const = default;

 private:
  using TweenHandle::TweenHandle;
  friend class TweenManager;
  friend class Sequence;
};

// A timeline of tweens, intervals and callbacks. Build it right after creating it: once it has
// started (or been nested in another sequence) it is locked and further edits are refused.
// Tweens added must not have started and must not sit in another sequence.
class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  bool operator==(const Sequence&) const = default;

  Sequence Append(Tween tween) const;                  // at the current end
  Sequence Join(Tween tween) const;                    // alongside the step placed last
  Sequence Insert(float atTime, Tween tween) const;    // at a fixed time
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;       // shifts everything later
  Sequence AppendCallback(std::function<void()> fn) const;
  Sequence InsertCallback(float atTime, std::function<void()> fn) const;

  // Sequences nest like tweens.
  Sequence Append(Sequence s) const { return Append(s.AsTween()); }
  Sequence Join(Sequence s) const { return Join(s.AsTween()); }
  Sequence Insert(float atTime, Sequence s) const { return Insert(atTime, s.AsTween()); }

  Tween AsTween() const { return Tween(mgr_, index_, generation_); }
  operator Tween() const { return AsTween(); }

 private:
  using TweenHandle::TweenHandle;
  friend class TweenManager;
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace engine
