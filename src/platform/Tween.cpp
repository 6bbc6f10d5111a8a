/*
 * Turns chained handle calls into edits of the TweenCore that a TweenManager holds. Methods
 * resolve the handle through Core() first, and a null result makes them do nothing or return an
 * empty answer. Setters write straight into the core, where the manager's stepping reads them;
 * killing and adding tween steps go through the manager. Sequence methods share two fields,
 * duration (the current end) and lastInsert (where Join places its step), so the order of building
 * calls decides the timeline.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/TweenManager.h"

namespace engine {
namespace {

// Takes a reference, so callers rule out a null core before asking. True means the warning is
// logged and the caller must leave the core alone.
bool RefuseNested(const TweenCore& c, const char* what) {
  if (!c.parent) return false;
  Log::Warning(std::string("Tween: ") + what + " on a tween nested in a sequence; the sequence drives it, ignored");
  return true;
}

}  // namespace

template <class Self>
TweenCore* TweenHandle<Self>::Core() const {
  // Resolved afresh on each call, because the manager reuses a dead tween's core for a later one.
  return mgr_ ? mgr_->Resolve(index_, generation_) : nullptr;
}

template <class Self>
Self TweenHandle<Self>::SetEase(Ease ease) const {
  if (TweenCore* c = Core()) c->ease = ease;
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::SetDelay(float seconds) const {
  TweenCore* c = Core();
  if (!c || RefuseNested(*c, "SetDelay")) return AsSelf();
  // Goto compares the clock with the delay on every step, so a longer delay set now would stall a
  // moving tween.
  if (c->started) {
    Log::Warning("Tween: SetDelay on a tween that already started; ignored");
  } else {
    // An infinite delay would never be reached, so it becomes 0.
    c->delay = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
  }
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::SetLoops(int count, LoopType type) const {
  TweenCore* c = Core();
  // A nested step's length is fixed on its sequence's timeline when it is added.
  if (!c || RefuseNested(*c, "SetLoops")) return AsSelf();
  // Leaves loops at -1 or at least 1: -5 becomes -1, and 0 becomes 1.
  c->loops = count < 0 ? -1 : std::max(1, count);
  c->loopType = type;
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::OnStart(std::function<void()> fn) const {
  // Start moves this out and calls it once, so a function set after the start never runs.
  if (TweenCore* c = Core()) c->onStart = std::move(fn);
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::OnUpdate(std::function<void()> fn) const {
  if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::OnComplete(std::function<void()> fn) const {
  if (TweenCore* c = Core()) c->onComplete = std::move(fn);
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::OnKill(std::function<void()> fn) const {
  if (TweenCore* c = Core()) c->onKill = std::move(fn);
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::Pause() const {
  TweenCore* c = Core();
  if (c && !RefuseNested(*c, "Pause")) c->paused = true;
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::Play() const {
  TweenCore* c = Core();
  if (c && !RefuseNested(*c, "Play")) c->paused = false;
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::SetTimeScale(float scale) const {
  TweenCore* c = Core();
  if (!c || RefuseNested(*c, "SetTimeScale")) return AsSelf();
  // Zero is accepted: it holds the clock still while IsPlaying() stays true.
  if (std::isfinite(scale) && scale >= 0.f) c->timeScale = scale;
  else Log::Warning("Tween: SetTimeScale needs a finite scale >= 0; ignored");
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::SetUpdate(bool ignoreTimeScale) const {
  if (TweenCore* c = Core()) c->ignoreTimeScale = ignoreTimeScale;
  return AsSelf();
}

template <class Self>
Self TweenHandle<Self>::SetTarget(const void* key, std::function<bool()> alive) const {
  if (TweenCore* c = Core()) {
    // Both are replaced together, so a call without alive drops an earlier check.
    c->target = key;
    c->alive = std::move(alive);
  }
  return AsSelf();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
  TweenCore* c = Core();
  if (!c || RefuseNested(*c, complete ? "Complete" : "Kill")) return;
  // HandleKill marks the manager busy, so the core is not freed while callbacks are still running.
  mgr_->HandleKill(*c, complete);
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  return Core() != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  TweenCore* c = Core();
  // A nested step moves only when its outermost sequence does, so that root's flag decides.
  return c && !TweenManager::Root(*c).paused;
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
  TweenCore* c = Core();
  if (!c) return 0.f;
  // A nested step's position is the lastLocal its sequence stores; its delay has already moved
  // into the timeline.
  double t = c->parent ? std::max(0.0, c->lastLocal) : std::max(0.0, c->time - c->delay);
  const double len = c->LoopLength();
  if (c->loops >= 0) t = std::min(t, len * c->loops);
  // With len 2 and 3 loops, t = 5 in loop 2 gives 1. When finished, t = 6 and loop stays 2, giving
  // 2 rather than 0.
  if (!includeLoops) t = len > 0 ? std::clamp(t - static_cast<double>(c->loop) * len, 0.0, len) : 0.0;
  return static_cast<float>(t);
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  TweenCore* c = Core();
  if (!c) return 0.f;
  const double len = c->LoopLength();
  if (!includeLoops) return static_cast<float>(len);
  // Tested before multiplying, since -1 would yield a negative length.
  if (c->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(len * c->loops);
}

template <class Self>
const void* TweenHandle<Self>::Target() const {
  TweenCore* c = Core();
  return c ? c->target : nullptr;
}

template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- sequence building ------------------------------------------------------------------

namespace {

// Guards the interval and callback edits; AddToSequence makes the same check for tween steps. A
// null s stays silent, as a dead handle should.
TweenCore* Editable(TweenCore* s, const char* what) {
  if (!s) return nullptr;
  if (s->started || s->parent) {
    Log::Warning(std::string("Tween: Sequence::") + what + " on a sequence that already started or is nested; ignored");
    return nullptr;
  }
  return s;
}

// The step to add, or null (with a warning) when it cannot be added at all.
TweenCore* StepOf(TweenManager* mgr, TweenManager* stepMgr, TweenCore* step, const char* what) {
  if (!step || stepMgr != mgr) {
    Log::Warning(std::string("Tween: Sequence::") + what + " of a dead tween or one from another manager; ignored");
    return nullptr;
  }
  return step;
}

}  // namespace

Sequence Sequence::Append(Tween tween) const {
  TweenCore* s = Core();
  if (TweenCore* ch = s ? StepOf(mgr_, tween.mgr_, tween.Core(), "Append") : nullptr) {
    // Read before the add, which grows duration. Appending to a 3 s sequence sets lastInsert to 3,
    // so a following Join starts alongside the new step.
    const double at = s->seq->duration;
    if (mgr_->AddToSequence(*s, *ch, at, "Append")) s->seq->lastInsert = at;
  }
  return *this;
}

Sequence Sequence::Join(Tween tween) const {
  TweenCore* s = Core();
  // lastInsert is left as it was, so several Joins in a row share one start time.
  if (TweenCore* ch = s ? StepOf(mgr_, tween.mgr_, tween.Core(), "Join") : nullptr)
    mgr_->AddToSequence(*s, *ch, s->seq->lastInsert, "Join");
  return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) const {
  TweenCore* s = Core();
  if (TweenCore* ch = s ? StepOf(mgr_, tween.mgr_, tween.Core(), "Insert") : nullptr) {
    // Inserting a 1 s step at 2 into a 5 s sequence keeps its length at 5, but the next Join goes
    // to 2.
    const double at = std::isfinite(atTime) ? std::max(0.f, atTime) : 0.0;
    if (mgr_->AddToSequence(*s, *ch, at, "Insert")) s->seq->lastInsert = at;
  }
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (TweenCore* s = Editable(Core(), "AppendInterval")) {
    // An interval adds no item, only length. On a 3 s sequence, a 1 s interval makes the next Join
    // start at 3 and the next Append at 4.
    s->seq->lastInsert = s->seq->duration;
    s->seq->duration += std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
  }
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (TweenCore* s = Editable(Core(), "PrependInterval")) {
    const double d = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    // Items, end and Join point shift together, so their spacing holds: steps at 0 and 2 move to 1
    // and 3 for d = 1.
    for (SequenceItem& it : s->seq->items) it.at += d;
    s->seq->duration += d;
    s->seq->lastInsert += d;
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  TweenCore* s = Core();
  // The lock check happens in InsertCallback, so a refusal is logged under that name.
  return s ? InsertCallback(static_cast<float>(s->seq->duration), std::move(fn)) : *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
  if (TweenCore* s = Editable(Core(), "InsertCallback")) {
    SequenceItem item;
    item.at = std::isfinite(atTime) ? std::max(0.f, atTime) : 0.0;
    item.callback = std::move(fn);
    // A callback at 5 on a 3 s sequence stretches it to 5 s; otherwise the playhead would stop
    // short of it.
    s->seq->duration = std::max(s->seq->duration, item.at);
    s->seq->lastInsert = item.at;
    s->seq->items.push_back(std::move(item));
  }
  return *this;
}

}  // namespace engine
