#include "platform/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Log.h"

namespace engine {
namespace {

float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return Vector2::Lerp(a, b, t); }
Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t); }
Color LerpValue(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Callbacks run from a copy: a callback may replace itself (OnUpdate(...) on its own handle),
// which would otherwise destroy the function object while it executes.
void Fire(const std::function<void()>& fn) {
  if (!fn) return;
  auto copy = fn;
  copy();
}

double SafeSeconds(float seconds, const char* what) {
  if (!std::isfinite(seconds)) {
    Log::Warning(std::string("Tween: ") + what + " is not a finite number; 0 used");
    return 0;
  }
  return std::max(0.f, seconds);
}

template <class T>
class ValueDriver final : public TweenDriver {
 public:
  ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Begin(TweenManager&) override { start_ = get_(); }
  void Apply(float p, Ease ease) override {
    // The ends are set exactly, not through the lerp, which can miss them by an ulp.
    if (p >= 1.f) set_(end_);
    else if (p <= 0.f) set_(start_);
    else set_(LerpValue(start_, end_, ApplyEase(ease, p)));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

class ShakeDriver final : public TweenDriver {
 public:
  ShakeDriver(std::function<Vector3()> get, std::function<void(Vector3)> set, double duration,
              Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut)
      : get_(std::move(get)), set_(std::move(set)), duration_(duration), strength_(strength),
        vibrato_(vibrato), randomness_(randomness), snapping_(snapping), fadeOut_(fadeOut) {}

  void Begin(TweenManager& mgr) override {
    start_ = get_();
    BuildPath(mgr);
  }

  void Apply(float p, Ease ease) override {
    if (p >= 1.f || p <= 0.f || points_.empty()) {
      set_(start_);
      return;
    }
    const size_t n = points_.size();
    const float pos = p * static_cast<float>(n);
    const size_t k = std::min(static_cast<size_t>(pos), n - 1);
    const Vector3 from = k == 0 ? Vector3{} : points_[k - 1];
    Vector3 v = start_ + Vector3::Lerp(from, points_[k], ApplyEase(ease, pos - static_cast<float>(k)));
    if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    set_(v);
  }

 private:
  // One offset per swing; the last is zero so the shake settles on the start value. Each
  // offset is a unit direction scaled per axis by the strength, so no axis ever exceeds its
  // own strength, and the path between offsets (a lerp) stays inside that box too.
  void BuildPath(TweenManager& mgr) {
    // Clamped before rounding: lround of a huge product (vibrato near INT_MAX) is undefined.
    const double swings = std::clamp(std::max(0, vibrato_) * duration_, 2.0, 100000.0);
    const int n = static_cast<int>(std::lround(swings));
    const float spread = std::clamp(std::isfinite(randomness_) ? randomness_ : 0.f, 0.f, 180.f) * kDeg2Rad;
    const bool planar = strength_.z == 0.f;
    points_.assign(static_cast<size_t>(n), Vector3{});
    float angle = mgr.NextRandom01() * 2.f * kPi;
    Vector3 dir;
    for (int i = 0; i < n - 1; ++i) {
      auto jitter = [&] { return (mgr.NextRandom01() * 2.f - 1.f) * spread; };
      if (planar) {
        if (i > 0) angle += kPi + jitter();
        dir = {std::cos(angle), std::sin(angle), 0.f};
      } else if (i == 0) {
        const float z = mgr.NextRandom01() * 2.f - 1.f, r = std::sqrt(std::max(0.f, 1.f - z * z));
        dir = {r * std::cos(angle), r * std::sin(angle), z};
      } else {
        dir = InCone(-dir, spread, mgr);
      }
      const float fade = fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.f;
      points_[static_cast<size_t>(i)] = Vector3::Scale(dir, strength_) * fade;
    }
  }

  static Vector3 InCone(Vector3 axis, float halfAngle, TweenManager& mgr) {
    const float cosT = 1.f - mgr.NextRandom01() * (1.f - std::cos(halfAngle));
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = mgr.NextRandom01() * 2.f * kPi;
    const Vector3 helper = std::fabs(axis.x) < .9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 b1 = Vector3::Cross(axis, helper).Normalized();
    const Vector3 b2 = Vector3::Cross(axis, b1);
    return axis * cosT + (b1 * std::cos(phi) + b2 * std::sin(phi)) * sinT;
  }

  std::function<Vector3()> get_;
  std::function<void(Vector3)> set_;
  double duration_;
  Vector3 strength_;
  int vibrato_;
  float randomness_;
  bool snapping_, fadeOut_;
  Vector3 start_;
  std::vector<Vector3> points_;
};

void NewPass(SequenceState& s, bool forward, double turnAt) {
  ++s.pass;
  s.passForward = forward;
  s.turnAt = turnAt;
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& Tweens() {
  static TweenManager* manager = new TweenManager();
  return *manager;
}

float TweenManager::NextRandom01() {
  // splitmix64: tiny, seedable, and good enough for shake directions.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) * (1.f / 16777216.f);
}

// ---- creation ---------------------------------------------------------------------------

TweenCore& TweenManager::NewCore(TweenCore::Kind kind) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  if (slot.core) *slot.core = TweenCore{};
  else slot.core = std::make_unique<TweenCore>();
  slot.used = true;
  TweenCore& c = *slot.core;
  c.kind = kind;
  c.index = index;
  active_.push_back(&c);
  return c;
}

template <TweenValue T>
Tween TweenManager::To(std::type_identity_t<std::function<T()>> get,
                       std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
  if (!get || !set) {
    Log::Error("Tween: To() needs both a getter and a setter; no tween was made");
    return {};
  }
  TweenCore& c = NewCore(TweenCore::Kind::Value);
  c.duration = SafeSeconds(duration, "duration");
  c.driver = std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), end);
  return HandleOf<Tween>(c);
}

template Tween TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenManager::To<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween TweenManager::To<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template Tween TweenManager::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

Tween TweenManager::Shake(std::function<Vector3()> get, std::function<void(Vector3)> set,
                          float duration, Vector3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
  if (!get || !set) {
    Log::Error("Tween: Shake() needs both a getter and a setter; no tween was made");
    return {};
  }
  TweenCore& c = NewCore(TweenCore::Kind::Value);
  c.duration = SafeSeconds(duration, "shake duration");
  c.driver = std::make_unique<ShakeDriver>(std::move(get), std::move(set), c.duration, strength,
                                           vibrato, randomness, snapping, fadeOut);
  return HandleOf<Tween>(c);
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn) {
  TweenCore& c = NewCore(TweenCore::Kind::Interval);
  c.duration = SafeSeconds(seconds, "delayed call time");
  c.onComplete = std::move(fn);
  return HandleOf<Tween>(c);
}

Sequence TweenManager::CreateSequence() {
  TweenCore& c = NewCore(TweenCore::Kind::Sequence);
  c.ease = Ease::Linear;
  c.seq = std::make_unique<SequenceState>();
  return HandleOf<Sequence>(c);
}

TweenCore* TweenManager::Resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  if (!slot.used || slot.generation != generation || !slot.core || slot.core->dead) return nullptr;
  return slot.core.get();
}

TweenCore& TweenManager::Root(TweenCore& c) {
  TweenCore* r = &c;
  while (r->parent) r = r->parent;
  return *r;
}

// ---- stepping ---------------------------------------------------------------------------

void TweenManager::Update(float scaledDt, float unscaledDt) {
  if (updating_) {
    Log::Warning("Tween: Update() called from inside a tween callback; ignored");
    return;
  }
  // A NaN or negative frame time would poison every clock for good; such a frame moves nothing.
  auto clean = [](float dt) { return std::isfinite(dt) && dt > 0.f ? static_cast<double>(dt) : 0.0; };
  const double scaled = clean(scaledDt), unscaled = clean(unscaledDt);
  Busy busy(*this);
  updating_ = true;
  // Only the tweens that existed when the frame began; callbacks may append more.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& c = *active_[i];
    if (c.dead || c.parent || c.paused) continue;
    c.time += (c.ignoreTimeScale ? unscaled : scaled) * c.timeScale;
    if (Goto(c, c.time) && !c.dead) KillCore(c, false);
  }
  updating_ = false;
}

void TweenManager::Start(TweenCore& c) {
  c.started = true;
  if (c.kind == TweenCore::Kind::Value) c.driver->Begin(*this);
  else if (c.kind == TweenCore::Kind::Sequence) SeqBegin(c);
  if (c.dead) return;
  auto onStart = std::move(c.onStart);
  c.onStart = nullptr;
  if (onStart) onStart();
}

bool TweenManager::Goto(TweenCore& c, double t) {
  if (c.dead) return true;
  if (!Alive(c)) {
    DieQuietly(c);
    return true;
  }
  if (t + kTimeEpsilon < c.delay) return false;
  if (!c.started) {
    Start(c);
    if (c.dead) return true;
  }
  const double active = std::max(0.0, t - c.delay);
  const double len = c.LoopLength();
  int64_t loop;
  double progress;
  bool done;
  if (len <= kTimeEpsilon) {
    // Nothing to play out, endless or not: done at once.
    done = true;
    loop = std::max(0, c.loops - 1);
    progress = 1;
  } else {
    const double finished = std::floor((active + kTimeEpsilon) / len);
    if (c.loops >= 0 && finished >= c.loops) {
      done = true;
      loop = c.loops - 1;
      progress = 1;
    } else {
      done = false;
      loop = static_cast<int64_t>(finished);
      progress = std::clamp((active - finished * len) / len, 0.0, 1.0);
    }
  }
  return Place(c, loop, progress, done);
}

bool TweenManager::Place(TweenCore& c, int64_t loop, double progress, bool done) {
  c.loop = loop;
  const double p = (c.loopType == LoopType::Yoyo && (loop & 1)) ? 1.0 - progress : progress;
  switch (c.kind) {
    case TweenCore::Kind::Value:
      c.driver->Apply(static_cast<float>(p), c.ease);
      break;
    case TweenCore::Kind::Sequence: {
      const double len = c.seq->duration;
      // Linear (the sequence default) stays in double: a float round trip of the playhead
      // lands steps a hair past their start and drifts past kTimeEpsilon on long timelines.
      double eased = p;
      if (c.ease != Ease::Linear) eased = ApplyEase(c.ease, static_cast<float>(p));
      const double pos = p >= 1.0 ? len : p <= 0.0 ? 0.0 : len * std::clamp(eased, 0.0, 1.0);
      SeqPlace(c, loop, pos);
      break;
    }
    case TweenCore::Kind::Interval:
      break;
  }
  if (c.dead) return true;
  Fire(c.onUpdate);
  if (c.dead) return true;
  if (done) {
    if (!c.completed) {
      c.completed = true;
      Fire(c.onComplete);
    }
  } else {
    c.completed = false;
  }
  return done;
}

// ---- sequences --------------------------------------------------------------------------

void TweenManager::SeqBegin(TweenCore& c) {
  // Steps run in timeline order; equal start times keep the order they were added in.
  std::stable_sort(c.seq->items.begin(), c.seq->items.end(),
                   [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
}

void TweenManager::SeqPlace(TweenCore& c, int64_t loop, double pos) {
  SequenceState& s = *c.seq;
  const bool yoyo = c.loopType == LoopType::Yoyo;
  if (loop < s.loop) {  // moved back by an enclosing sequence: replay from the very start
    SeqRewind(c);
    if (c.dead) return;
    s.loop = 0;
    NewPass(s, true, -1);
  }
  while (s.loop < loop) {
    const bool backward = yoyo && (s.loop & 1);
    SeqMove(c, backward ? 0.0 : s.duration);
    if (c.dead) return;
    // A frame that spans thousands of loops (a huge dt on a tiny sequence) skips whole pairs
    // of them rather than stalling; parity is kept so yoyo direction stays right.
    if (loop - s.loop > 1000) s.loop += (loop - s.loop - 2) & ~int64_t{1};
    ++s.loop;
    if (!yoyo) {
      SeqRewind(c);
      if (c.dead) return;
      NewPass(s, true, -1);
    } else {
      NewPass(s, !(s.loop & 1), backward ? 0.0 : s.duration);
    }
  }
  SeqMove(c, pos);
}

void TweenManager::SeqRewind(TweenCore& c) {
  SequenceState& s = *c.seq;
  // Latest steps first, so a value that several steps animate ends at the first step's start.
  for (size_t i = s.items.size(); i-- > 0 && !c.dead;) {
    TweenCore* ch = s.items[i].child;
    if (!ch || ch->dead || !ch->started || ch->lastLocal == 0) continue;
    ch->lastLocal = 0;
    Goto(*ch, 0);
  }
  s.cursor = 0;
}

void TweenManager::SeqMove(TweenCore& c, double pos) {
  SequenceState& s = *c.seq;
  const double from = s.cursor;
  const bool forward = pos >= from;
  if (pos != from && forward != s.passForward) NewPass(s, forward, from);
  s.cursor = pos;
  auto visit = [&](SequenceItem& it) {
    if (!it.child) {
      if (it.firedPass == s.pass) return;
      if (s.turnAt >= 0 && std::fabs(it.at - s.turnAt) <= kTimeEpsilon) return;
      const bool crossed = forward ? (it.at <= pos + kTimeEpsilon && it.at + kTimeEpsilon >= from)
                                   : (it.at + kTimeEpsilon >= pos && it.at <= from + kTimeEpsilon);
      if (!crossed) return;
      it.firedPass = s.pass;
      Fire(it.callback);
      return;
    }
    TweenCore& ch = *it.child;
    if (ch.dead) return;
    if (!ch.started && (!forward || pos + kTimeEpsilon < it.at)) return;
    const double local = std::clamp(pos - it.at, 0.0, it.length);
    if (ch.started && local == ch.lastLocal) return;
    ch.lastLocal = local;
    Goto(ch, local);
  };
  // Indexes, not iterators: the list is locked, but this keeps a stray edit from invalidating us.
  if (forward) {
    for (size_t i = 0; i < s.items.size() && !c.dead; ++i) visit(s.items[i]);
  } else {
    for (size_t i = s.items.size(); i-- > 0 && !c.dead;) visit(s.items[i]);
  }
}

bool TweenManager::AddToSequence(TweenCore& s, TweenCore& child, double at, const char* what) {
  std::string op = std::string("Tween: Sequence::") + what;
  if (s.started || s.parent) {
    Log::Warning(op + " on a sequence that already started or is nested; ignored");
    return false;
  }
  if (&child == &s) {
    Log::Warning(op + " of a sequence into itself; ignored");
    return false;
  }
  if (child.started || child.parent) {
    Log::Warning(op + " of a tween that already started or sits in a sequence; ignored");
    return false;
  }
  if (child.loops < 0) {
    Log::Warning(op + ": endless loops cannot be nested; the step plays once");
    child.loops = 1;
  }
  at += child.delay;  // a nested tween's delay becomes part of its place on the timeline
  child.delay = 0;
  child.parent = &s;
  sweep_ = true;
  SequenceItem item;
  item.at = at;
  item.length = child.LoopLength() * child.loops;
  item.child = &child;
  s.seq->items.push_back(std::move(item));
  s.seq->duration = std::max(s.seq->duration, at + child.LoopLength() * child.loops);
  return true;
}

// ---- completing and killing -------------------------------------------------------------

void TweenManager::CompleteCore(TweenCore& c) {
  if (c.dead || c.completing) return;
  if (!Alive(c)) {
    DieQuietly(c);
    return;
  }
  // Jumping to the end fires OnUpdate and OnComplete, which may ask to complete this very
  // tween again; that request is already being served.
  c.completing = true;
  if (!c.started) Start(c);
  if (!c.dead) {
    if (c.loops < 0) {
      // Endless: finish the loop it is in.
      Place(c, c.loop, 1.0, true);
    } else {
      c.time = c.delay + c.LoopLength() * c.loops;
      Goto(c, c.time);
    }
  }
  c.completing = false;
}

void TweenManager::KillCore(TweenCore& c, bool complete) {
  if (c.dead) return;
  // Asked to complete from a callback of the completion in progress: the outer call finishes
  // (and kills) it; dying here would skip the OnComplete that call is about to fire.
  if (complete && c.completing) return;
  if (complete) {
    CompleteCore(c);
    if (c.dead) return;
  }
  MarkDead(c);
}

void TweenManager::DieQuietly(TweenCore& c) { MarkDead(c); }

void TweenManager::MarkDead(TweenCore& c) {
  c.dead = true;
  uint32_t& gen = slots_[c.index].generation;
  if (++gen == 0) gen = 1;
  // Nested steps are freed with their sequence, never on their own.
  if (!c.parent) graveyard_.push_back(&c);
  auto onKill = std::move(c.onKill);
  c.onKill = nullptr;
  if (onKill) onKill();
  if (c.kind == TweenCore::Kind::Sequence) {
    for (size_t i = 0; i < c.seq->items.size(); ++i) {
      TweenCore* ch = c.seq->items[i].child;
      if (ch && !ch->dead) MarkDead(*ch);
    }
  }
}

void TweenManager::HandleKill(TweenCore& c, bool complete) {
  Busy busy(*this);
  KillCore(c, complete);
}

bool TweenManager::Matches(const TweenCore& c, const void* target) const {
  if (c.target == target) return true;
  if (c.kind != TweenCore::Kind::Sequence) return false;
  for (const SequenceItem& it : c.seq->items)
    if (it.child && !it.child->dead && Matches(*it.child, target)) return true;
  return false;
}

std::vector<TweenCore*> TweenManager::TopLevel(const void* target, bool any) const {
  std::vector<TweenCore*> out;
  if (!any && !target) return out;  // a null key would match every untargeted tween
  for (TweenCore* c : active_)
    if (!c->dead && !c->parent && (any || Matches(*c, target))) out.push_back(c);
  return out;
}

int TweenManager::Kill(const void* target, bool complete) {
  Busy busy(*this);
  int n = 0;
  for (TweenCore* c : TopLevel(target, false)) {
    if (c->dead) continue;  // an earlier kill's callback took it already
    KillCore(*c, complete);
    ++n;
  }
  return n;
}

int TweenManager::KillAll(bool complete) {
  Busy busy(*this);
  int n = 0;
  for (TweenCore* c : TopLevel(nullptr, true)) {
    if (c->dead) continue;
    KillCore(*c, complete);
    ++n;
  }
  return n;
}

int TweenManager::Pause(const void* target) {
  auto list = TopLevel(target, false);
  for (TweenCore* c : list) c->paused = true;
  return static_cast<int>(list.size());
}

int TweenManager::Play(const void* target) {
  auto list = TopLevel(target, false);
  for (TweenCore* c : list) c->paused = false;
  return static_cast<int>(list.size());
}

int TweenManager::PauseAll() {
  auto list = TopLevel(nullptr, true);
  for (TweenCore* c : list) c->paused = true;
  return static_cast<int>(list.size());
}

int TweenManager::PlayAll() {
  auto list = TopLevel(nullptr, true);
  for (TweenCore* c : list) c->paused = false;
  return static_cast<int>(list.size());
}

bool TweenManager::IsTweening(const void* target) const { return !TopLevel(target, false).empty(); }

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const TweenCore* c : active_)
    if (!c->dead && !c->parent) ++n;
  return n;
}

// ---- reclaiming -------------------------------------------------------------------------

void TweenManager::Leave() {
  if (--busy_ == 0) Collect();
}

void TweenManager::Collect() {
  if (graveyard_.empty() && !sweep_) return;
  // Freeing may destroy captured objects whose destructors call back into us; hold the door.
  ++busy_;
  do {
    sweep_ = false;
    std::erase_if(active_, [](const TweenCore* c) { return c->dead || c->parent; });
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    for (TweenCore* c : dead) Free(*c);
  } while (!graveyard_.empty() || sweep_);
  --busy_;
}

void TweenManager::Free(TweenCore& c) {
  if (c.kind == TweenCore::Kind::Sequence && c.seq) {
    for (SequenceItem& it : c.seq->items)
      if (it.child) Free(*it.child);
  }
  // Drop captures now rather than when the slot is reused.
  c.driver.reset();
  c.seq.reset();
  c.alive = nullptr;
  c.onStart = c.onUpdate = c.onComplete = c.onKill = nullptr;
  slots_[c.index].used = false;
  free_.push_back(c.index);
}

}  // namespace engine
