#pragma once
// The tween engine: value tweens through getter/setter pairs, shakes and sequences, advanced
// once per frame in game seconds. It knows nothing of scene objects: a target is an opaque key
// plus an optional liveness check, so the scene layer builds its shortcuts (DOMove, DOFade)
// on top of To() and Shake().
//
// Timing: a tween's clock runs in double precision and a step that lands within kTimeEpsilon
// of an end counts as reaching it, so a 0.5 s tween stepped at 1/60 s completes on the 30th
// update. Leftover time of a loop (or of the delay) carries into the next one.
//
// Re-entrancy: callbacks may create, kill or complete any tween, including their own, during
// Update. Tweens created during an Update start advancing on the next Update; a tween killed
// during an Update is not stepped again. Memory of dead tweens is reclaimed only once no
// callback is running, so the engine never touches a freed tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace engine {

constexpr double kTimeEpsilon = 1e-5;

class TweenManager;

// What a tween moves. Begin runs once when the tween starts (after its delay); Apply gets the
// linear progress of the current loop, already mirrored for yoyo loops.
struct TweenDriver {
  virtual ~TweenDriver() = default;
  virtual void Begin(TweenManager& mgr) = 0;
  virtual void Apply(float progress, Ease ease) = 0;
};

struct SequenceItem {
  double at = 0;          // start on the sequence's timeline
  double length = 0;      // the child's full length (all its loops); 0 for callbacks
  TweenCore* child = nullptr;       // null for a callback
  std::function<void()> callback;
  uint64_t firedPass = 0;           // pass in which the callback last fired
};

// Playhead of a sequence. A "pass" is one monotonic run of the playhead; callbacks fire once
// per pass when crossed, and never again at the point where a pass turned around (yoyo).
struct SequenceState {
  std::vector<SequenceItem> items;
  double duration = 0;
  double lastInsert = 0;  // where Join places its tween
  double cursor = 0;
  int64_t loop = 0;
  uint64_t pass = 1;
  bool passForward = true;
  double turnAt = -1;     // < 0: the pass did not start at a turn
};

// One tween, sequence or delayed call. Owned by the manager; reached by handles through
// (index, generation).
struct TweenCore {
  enum class Kind : uint8_t { Value, Sequence, Interval };
  Kind kind = Kind::Value;
  uint32_t index = 0;

  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool paused = false;
  int loops = 1;  // -1: endless
  double duration = 0;
  double delay = 0;
  float timeScale = 1;

  const void* target = nullptr;
  std::function<bool()> alive;  // empty: always alive
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  double time = 0;          // own clock, delay included (top-level tweens)
  double lastLocal = -1;    // last position its sequence put it at (nested tweens)
  int64_t loop = 0;         // loop the last step landed in
  bool started = false;
  bool completed = false;
  bool completing = false;  // inside CompleteCore: a callback asking again must not recurse
  bool dead = false;
  TweenCore* parent = nullptr;  // set when nested in a sequence

  std::unique_ptr<TweenDriver> driver;  // Value kind
  std::unique_ptr<SequenceState> seq;   // Sequence kind

  double LoopLength() const { return kind == Kind::Sequence ? seq->duration : duration; }
};

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                     std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();  // releases every tween without calling its callbacks
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tweens a value from what get() answers when the tween starts to `end` in `duration`
  // seconds. set() gets eased values and exactly `end` on completion. A missing getter or
  // setter is refused (error logged, empty handle returned).
  template <TweenValue T>
  Tween To(std::type_identity_t<std::function<T()>> get,
           std::type_identity_t<std::function<void(T)>> set, T end, float duration);

  // Shakes a Vector3 (a position or Euler rotation) around its value at start: `vibrato`
  // direction changes per second, each new direction within `randomness` degrees of the
  // reverse of the last (0: straight back and forth; 180: anywhere), offsets bounded per axis
  // by `strength` and shrinking to nothing over the duration when fadeOut, components rounded
  // to whole units when snapping. The ease shapes every swing; the start value is restored
  // exactly at the end. A strength with z = 0 shakes in the x/y plane only.
  Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
              Vector3 strength, int vibrato = 10, float randomness = 90, bool snapping = false,
              bool fadeOut = true);

  // A tween that moves nothing and calls fn after `seconds`.
  Tween DelayedCall(float seconds, std::function<void()> fn);

  Sequence CreateSequence();

  // Called once per frame by the engine. Nested calls (from a callback) are refused.
  void Update(float scaledDt, float unscaledDt);

  // By target: a tween matches when its key is `target`, and a sequence also when one of its
  // steps (at any depth) does, since a sequence must not go on animating a dead object.
  // Each returns how many top-level tweens and sequences it acted on.
  int Kill(const void* target, bool complete = false);
  int Pause(const void* target);
  int Play(const void* target);
  bool IsTweening(const void* target) const;
  int KillAll(bool complete = false);
  int PauseAll();
  int PlayAll();

  // Live top-level tweens and sequences, paused and waiting ones included; steps nested in a
  // sequence are part of it and not counted.
  int ActiveCount() const;

  void SetShakeSeed(uint64_t seed) { rng_ = seed; }
  float NextRandom01();  // the shake generator, [0, 1)

 private:
  template <class> friend class TweenHandle;
  friend class Sequence;

  TweenCore& NewCore(TweenCore::Kind kind);
  TweenCore* Resolve(uint32_t index, uint32_t generation) const;
  uint32_t GenerationOf(const TweenCore& c) const { return slots_[c.index].generation; }
  template <class H> H HandleOf(TweenCore& c) { return H(this, c.index, GenerationOf(c)); }

  bool Goto(TweenCore& c, double t);
  bool Place(TweenCore& c, int64_t loop, double progress, bool done);
  void SeqPlace(TweenCore& c, int64_t loop, double pos);
  void SeqMove(TweenCore& c, double pos);
  void SeqRewind(TweenCore& c);
  void SeqBegin(TweenCore& c);
  bool Alive(const TweenCore& c) const { return !c.alive || c.alive(); }
  void Start(TweenCore& c);
  void CompleteCore(TweenCore& c);
  void KillCore(TweenCore& c, bool complete);
  void MarkDead(TweenCore& c);
  void DieQuietly(TweenCore& c);
  bool Matches(const TweenCore& c, const void* target) const;
  std::vector<TweenCore*> TopLevel(const void* target, bool any) const;

  // Handle operations.
  void HandleKill(TweenCore& c, bool complete);
  bool AddToSequence(TweenCore& s, TweenCore& child, double at, const char* what);
  static TweenCore& Root(TweenCore& c);

  void Enter() { ++busy_; }
  void Leave();
  void Collect();
  void Free(TweenCore& c);
  struct Busy {
    TweenManager& m;
    explicit Busy(TweenManager& mgr) : m(mgr) { m.Enter(); }
    ~Busy() { m.Leave(); }
  };

  struct Slot {
    std::unique_ptr<TweenCore> core;
    uint32_t generation = 1;
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<TweenCore*> active_;     // top-level candidates; dead and nested ones are swept
  std::vector<TweenCore*> graveyard_;  // dead top-level tweens waiting to be freed
  int busy_ = 0;
  bool sweep_ = false;  // a tween was nested: drop it from active_ at the next collection
  bool updating_ = false;
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

// The process-wide manager the engine drives every frame. Never destroyed, so handles held by
// static objects stay safe at exit.
TweenManager& Tweens();

}  // namespace engine
