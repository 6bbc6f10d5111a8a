// The tween engine driven directly: each test owns its manager, so nothing leaks between them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "platform/Time.h"
#include "platform/TweenManager.h"

using namespace engine;

namespace {

// 1/64 s is exact in binary: frame times add up to the checkpoint times without drift.
constexpr float kDt = 1.f / 64.f;

// Tweens capture locals of the test body by reference, and the manager outlives those locals, so
// it must not be stepped once the body has returned.
class TweenTest : public ::testing::Test {
 protected:
  TweenManager mgr;

  // Rounds to whole frames, so .25 s is 16 updates; times that are not multiples of 1/64 would
  // drift from the checkpoints. The first delta is game time and the second real time, so a factor
  // of 0 acts as a paused game.
  void Run(double seconds, float scaledFactor = 1.f) {
    const long frames = std::lround(seconds / kDt);
    for (long i = 0; i < frames; ++i) mgr.Update(kDt * scaledFactor, kDt);
  }
  // A linear float tween on `v`, counting setter calls in `sets` when given.
  Tween Lin(float& v, float end, float duration, int* sets = nullptr) {
    // The lambdas hold `v` by reference, so it must outlive the tween. The handle is returned to
    // let tests chain more settings.
    return mgr
        .To([&v] { return v; },
            [&v, sets](float x) {
              v = x;
              if (sets) ++*sets;
            },
            end, duration)
        .SetEase(Ease::Linear);
  }
};

// ---- easing -------------------------------------------------------------------------------

TEST_F(TweenTest, EasedValuesAtChosenTimes) {
  struct Case {
    bool setEase;  // false: the tween keeps the default ease
    Ease ease;
    double t;      // seconds into a 1 s tween
    float eased;   // expected eased progress
  };
  // Values follow the usual curves: OutQuad at .25 is 1 - .75 * .75 = .4375, and InOutQuint at .25
  // is 16 * .25^5 = .015625.
  const Case cases[] = {
      {false, Ease::Linear, .25, .4375f},  // default is OutQuad
      {false, Ease::Linear, .5, .75f},
      {true, Ease::Linear, .25, .25f},
      {true, Ease::InQuad, .5, .25f},
      {true, Ease::OutQuad, .5, .75f},
      {true, Ease::InOutQuad, .25, .125f},
      {true, Ease::InOutQuad, .75, .875f},
      {true, Ease::InCubic, .5, .125f},
      {true, Ease::OutCubic, .5, .875f},
      {true, Ease::InOutCubic, .25, .0625f},
      {true, Ease::InOutCubic, .5, .5f},
      {true, Ease::InOutCubic, .75, .9375f},
      {true, Ease::InQuint, .5, .03125f},
      {true, Ease::OutQuint, .5, .96875f},
      {true, Ease::InOutQuint, .25, .015625f},
      {true, Ease::InBack, .5, -.0876975f},     // pulls back below the start
      {true, Ease::OutBack, .5, 1.0876975f},    // overshoots the end
      {true, Ease::OutBack, .75, 1.0641366f},
      {true, Ease::InOutBack, .25, -.0996818f},
      {true, Ease::InOutBack, .75, 1.0996818f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setEase ? EaseName(c.ease) : "default") + " at " +
                 std::to_string(c.t));
    // From 1 to 3, so a tween that ignored its start value would show.
    float v = 1.f;
    Tween t = mgr.To([&] { return v; }, [&](float x) { v = x; }, 3.f, 1.f);
    if (c.setEase) t.SetEase(c.ease);
    Run(c.t);
    // Scales the eased progress onto the range 1 to 3: .4375 gives 1.875.
    EXPECT_NEAR(v, 1.f + 2.f * c.eased, 1e-5f);
    // Plays out the rest of the one second, for example 48 frames after the first 16, so the tween
    // ends on this run's last frame.
    Run(1.0 - c.t);
    EXPECT_EQ(v, 3.f);  // exactly the end, overshooting ease or not
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, VectorAndColorTweensMoveEveryComponent) {
  Vector3 pos{1, 2, 3};
  Color col{1, 1, 1, 1};
  mgr.To([&] { return pos; }, [&](Vector3 p) { pos = p; }, Vector3{3, 0, 3}, 1.f);
  mgr.To([&] { return col; }, [&](Color c) { col = c; }, Color{0, .5f, 1, 0}, 1.f)
      .SetEase(Ease::Linear);
  // Halfway, the position has gone .75 of its way, so y is 2 - .75 * 2 = .5. The linear color has
  // gone half, so g is 1 - .5 * .5 = .75. Components that start at their end value must stay
  // exactly there.
  Run(.5);
  EXPECT_NEAR(pos.x, 2.5f, 1e-5f);  // OutQuad .75 of the way
  EXPECT_NEAR(pos.y, .5f, 1e-5f);
  EXPECT_EQ(pos.z, 3.f);
  EXPECT_NEAR(col.r, .5f, 1e-5f);
  EXPECT_NEAR(col.g, .75f, 1e-5f);
  EXPECT_EQ(col.b, 1.f);
  EXPECT_NEAR(col.a, .5f, 1e-5f);
  Run(.5);
  EXPECT_EQ(pos, (Vector3{3, 0, 3}));
  EXPECT_EQ(col, (Color{0, .5f, 1, 0}));
}

TEST_F(TweenTest, MissingGetterOrSetterMakesNoTween) {
  // The value type is spelled out because it cannot be deduced from an empty getter. The result is
  // an invalid handle that still accepts chained calls.
  Tween t = mgr.To<float>({}, [](float) {}, 1.f, 1.f);
  EXPECT_FALSE(t.IsValid());
  EXPECT_FALSE(t.IsActive());
  t.SetEase(Ease::OutBack).Kill();  // a no-op, not a crash
  EXPECT_EQ(mgr.ActiveCount(), 0);
}

// ---- delay and loops ----------------------------------------------------------------------

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
  float v = 0;
  int sets = 0, starts = 0;
  Lin(v, 20.f, 1.f, &sets).SetDelay(.5f).OnStart([&] { ++starts; });
  Run(.25);
  EXPECT_EQ(sets, 0);
  v = 10.f;  // moved by someone else during the delay: the tween starts from here
  // Completes the .5 s delay. OnStart fires once on the way, and the start value is read only now,
  // so the tween runs from 10 to 20.
  Run(.25);
  EXPECT_EQ(starts, 1);
  // Half of the one second tween after the delay: 10 + .5 * 10 = 15.
  Run(.5);
  EXPECT_NEAR(v, 15.f, 1e-4f);
  Run(.5);
  EXPECT_EQ(v, 20.f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, LoopValuesAtChosenTimes) {
  // Times are absolute seconds from the start of the case, and `completes` is the running count of
  // OnComplete calls at that time.
  struct Check { double t; float value; bool active; int completes; };
  struct Case { const char* name; int loops; LoopType type; std::vector<Check> checks; };
  // Restart jumps back to 0, so 1.25 reads .25. Yoyo walks back, so 1.25 reads .75 and 1.75 reads
  // .25. An even number of yoyo loops ends at the start value, an odd number at the end value.
  // OnComplete fires after the last loop, not after each one.
  const Case cases[] = {
      {"restart x3", 3, LoopType::Restart,
       {{.5, .5f, true, 0}, {1.25, .25f, true, 0}, {2.75, .75f, true, 0}, {3, 1.f, false, 1}}},
      {"yoyo x2", 2, LoopType::Yoyo,
       {{.25, .25f, true, 0}, {1, 1.f, true, 0}, {1.25, .75f, true, 0}, {2, 0.f, false, 1}}},
      {"yoyo x3", 3, LoopType::Yoyo,
       {{1.75, .25f, true, 0}, {2.5, .5f, true, 0}, {3, 1.f, false, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    int completes = 0;
    Tween t = Lin(v, 1.f, 1.f).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
    // Duration counts every loop, so three loops of one second report 3.
    EXPECT_FLOAT_EQ(t.Duration(), static_cast<float>(c.loops));
    double now = 0;
    for (const Check& k : c.checks) {
      // Check times are absolute, so just the gap since the previous check is played.
      Run(k.t - now);
      now = k.t;
      SCOPED_TRACE("t=" + std::to_string(k.t));
      EXPECT_NEAR(v, k.value, 1e-5f);
      EXPECT_EQ(t.IsActive(), k.active);
      EXPECT_EQ(completes, k.completes);
    }
  }
}

TEST_F(TweenTest, EndlessLoopKeepsRunningUntilCompleted) {
  float v = 0;
  int completes = 0;
  // A loop count of -1 means no end, which Duration reports as infinity.
  Tween t = Lin(v, 1.f, .5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
  // 156.375 / .5 = 312.75, so 312 loops are done and the current one is three quarters through.
  Run(10000 * kDt + .125);  // 156.375 s: the middle of a forward loop
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(mgr.ActiveCount(), 1);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(v, .75f, 1e-4f);  // loop 312, an even one: forward
  const float before = v;
  Run(kDt);
  EXPECT_GT(v, before);
  // Completing an endless tween finishes the loop it is in.
  t.Complete();
  // The loop in progress runs forward, so finishing it lands on 1; a backward one would be heading
  // for 0.
  EXPECT_EQ(v, 1.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

// ---- sequences ----------------------------------------------------------------------------

TEST_F(TweenTest, SequenceTimeline) {
  float a = 0, b = 0, c = 0, d = 0;
  int cb1 = 0, cb2 = 0, completes = 0;
  // Append and AppendInterval move the end of the timeline on. Join starts together with the step
  // appended before it, and the Insert calls use absolute times. Here neither of them reaches past
  // the end, so the total stays 1 + .5 + 1 = 2.5.
  Sequence s = mgr.CreateSequence()
                   .Append(Lin(a, 1.f, 1.f))        // [0, 1]
                   .Join(Lin(b, 1.f, .5f))          // [0, .5]
                   .AppendInterval(.5f)             // [1, 1.5]
                   .AppendCallback([&] { ++cb1; })  // 1.5
                   .Append(Lin(c, 1.f, 1.f))        // [1.5, 2.5]
                   .Insert(.25f, Lin(d, 1.f, .5f))  // [.25, .75]
                   .InsertCallback(2.f, [&] { ++cb2; })
                   .OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  struct Row { double t; float a, b, c, d; int cb1, cb2; bool active; };
  // At 1.25 the timeline is inside the interval and nothing moves. A callback fires on the frame
  // that reaches its time, so cb1 already counts at 1.5 and cb2 at 2, where c is halfway through
  // [1.5, 2.5].
  const Row rows[] = {
      {.25, .25f, .5f, 0, 0, 0, 0, true},   {.5, .5f, 1, 0, .5f, 0, 0, true},
      {.75, .75f, 1, 0, 1, 0, 0, true},     {1.25, 1, 1, 0, 1, 0, 0, true},
      {1.5, 1, 1, 0, 1, 1, 0, true},        {1.75, 1, 1, .25f, 1, 1, 0, true},
      {2, 1, 1, .5f, 1, 1, 1, true},        {2.5, 1, 1, 1, 1, 1, 1, false},
  };
  double now = 0;
  for (const Row& r : rows) {
    Run(r.t - now);
    now = r.t;
    SCOPED_TRACE("t=" + std::to_string(r.t));
    EXPECT_NEAR(a, r.a, 1e-5f);
    EXPECT_NEAR(b, r.b, 1e-5f);
    EXPECT_NEAR(c, r.c, 1e-5f);
    EXPECT_NEAR(d, r.d, 1e-5f);
    EXPECT_EQ(cb1, r.cb1);
    EXPECT_EQ(cb2, r.cb2);
    EXPECT_EQ(s.IsActive(), r.active);
  }
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequencePrependIntervalAndRestartLoops) {
  float a = 0;
  int calls = 0;
  // After the prepend the tween covers [.5, 1.5] and the callback sits at 1.0. One loop lasts 1.5
  // s, so the callback is due again at 2.5.
  Sequence s = mgr.CreateSequence()
                   .Append(Lin(a, 1.f, 1.f))
                   .InsertCallback(.5f, [&] { ++calls; })
                   .PrependInterval(.5f)  // everything moves half a second later
                   .SetLoops(2);
  // Passing false leaves the loops out: 1.5 for one pass, where the two loops together take 3.
  EXPECT_FLOAT_EQ(s.Duration(false), 1.5f);
  Run(.5);
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(calls, 0);
  Run(.5);
  EXPECT_NEAR(a, .5f, 1e-5f);
  EXPECT_EQ(calls, 1);
  Run(.75);  // 1.75: the second loop put the value back to its start and waits again
  EXPECT_EQ(a, 0.f);
  EXPECT_EQ(calls, 1);
  // .75 into the second loop, so .25 past the interval. The callback there is still a quarter
  // second away and must not have fired early.
  Run(.5);  // 2.25
  EXPECT_NEAR(a, .25f, 1e-5f);
  EXPECT_EQ(calls, 1);
  Run(.25);
  EXPECT_NEAR(a, .5f, 1e-5f);
  EXPECT_EQ(calls, 2);
  Run(.5);
  EXPECT_EQ(a, 1.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, EndlessPulseSequence) {
  // Grow to 1.2x then settle back, without end: every loop replays from the rest value.
  float scale = 2.f;
  int beats = 0;
  // One loop lasts .75 s. The settling step has to start from the 2.4 that the first step reached,
  // so its start value cannot be fixed when the sequence is built.
  Sequence pulse = mgr.CreateSequence()
                       .Append(Lin(scale, 2.4f, .5f))
                       .Append(Lin(scale, 2.f, .25f))
                       .AppendCallback([&] { ++beats; })
                       .SetLoops(-1);
  struct Row { double t; float scale; int beats; };
  // At .625 the settling step is halfway from 2.4 to 2. At 75.5 there are 100 full loops behind
  // (75 s) and .5 s of the next, so the scale is at its peak after 100 beats.
  const Row rows[] = {{.25, 2.2f, 0}, {.5, 2.4f, 0}, {.625, 2.2f, 0}, {.75, 2.f, 1},
                      {1, 2.2f, 1},   {1.5, 2.f, 2}, {75.5, 2.4f, 100}};
  double now = 0;
  for (const Row& r : rows) {
    Run(r.t - now);
    now = r.t;
    SCOPED_TRACE("t=" + std::to_string(r.t));
    EXPECT_NEAR(scale, r.scale, 1e-4f);
    EXPECT_EQ(beats, r.beats);
  }
  EXPECT_TRUE(pulse.IsPlaying());
}

TEST_F(TweenTest, YoyoSequenceRunsBackAndFiresCallbacksEachWay) {
  float a = 0;
  int calls = 0;
  Sequence s = mgr.CreateSequence()
                   .Append(Lin(a, 1.f, 1.f))
                   .InsertCallback(.5f, [&] { ++calls; })
                   .SetLoops(2, LoopType::Yoyo);
  struct Row { double t; float a; int calls; bool active; };
  // The backward loop passes the callback's .5 mark at 1.5 s, which makes the second call. The
  // sequence ends at 2 with the value back at 0.
  const Row rows[] = {{.25, .25f, 0, true}, {.5, .5f, 1, true},  {1, 1, 1, true},
                      {1.25, .75f, 1, true}, {1.5, .5f, 2, true}, {2, 0, 2, false}};
  double now = 0;
  for (const Row& r : rows) {
    Run(r.t - now);
    now = r.t;
    SCOPED_TRACE("t=" + std::to_string(r.t));
    EXPECT_NEAR(a, r.a, 1e-5f);
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(s.IsActive(), r.active);
  }
}

TEST_F(TweenTest, NestedSequencePlaysOnItsParentsTimeline) {
  float a = 0, b = 0;
  // The inner sequence takes two loops of .5 s, so the outer one lasts .5 + 1 = 1.5. Once
  // appended, the inner one is stepped by its parent and goes inactive with it.
  Sequence inner = mgr.CreateSequence().Append(Lin(b, 1.f, .5f)).SetLoops(2);
  Sequence outer = mgr.CreateSequence().Append(Lin(a, 1.f, .5f)).Append(inner);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Run(.75);
  EXPECT_EQ(a, 1.f);
  EXPECT_NEAR(b, .5f, 1e-5f);
  // .75 into the inner sequence is .25 into its second loop, halfway again, so b reads .5 as it
  // did at .75 s.
  Run(.5);  // 1.25: the inner sequence's second loop
  EXPECT_NEAR(b, .5f, 1e-5f);
  Run(.25);
  EXPECT_EQ(b, 1.f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

// ---- callbacks, kill, pause ---------------------------------------------------------------

TEST_F(TweenTest, CompleteAndKillCallbacks) {
  // The ways a tween can end. The log must keep the order start, complete, kill, with complete
  // missing when the tween is killed without being completed.
  enum class How { RunOut, KillComplete, KillOnly, CompleteInDelay };
  struct Case { const char* name; How how; float value; std::vector<std::string> log; };
  const Case cases[] = {
      {"runs out", How::RunOut, 10.f, {"start", "complete", "kill"}},
      {"Kill(true)", How::KillComplete, 10.f, {"start", "complete", "kill"}},
      {"Kill()", How::KillOnly, 2.5f, {"start", "kill"}},
      {"Complete() in delay", How::CompleteInDelay, 10.f, {"start", "complete", "kill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    std::vector<std::string> log;
    Tween t = Lin(v, 10.f, 1.f)
                  .OnStart([&] { log.push_back("start"); })
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    // The delay is longer than the .25 s run below, so the tween has not started when Complete()
    // is called. It must still log "start" first and reach the end value.
    if (c.how == How::CompleteInDelay) t.SetDelay(5.f);
    // A quarter of the way to 10 is 2.5, the value a plain Kill() leaves behind.
    Run(.25);
    switch (c.how) {
      // More than the .75 s left, so the tween finishes within this run.
      case How::RunOut: Run(1); break;
      case How::KillComplete: t.Kill(true); break;
      case How::KillOnly: t.Kill(); break;
      case How::CompleteInDelay: t.Complete(); break;
    }
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(t.IsActive());
    Run(1);  // dead handles stay harmless
    t.Kill(true);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(mgr.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, PauseAndPlay) {
  int key = 0;
  float a = 0, b = 0;
  Tween ta = Lin(a, 1.f, 1.f);
  // The target serves as a key only: the address of `key` lets the manager find this tween without
  // a handle.
  Lin(b, 1.f, 1.f).SetTarget(&key);
  Run(.25);
  ta.Pause();
  // The calls that take a key return how many tweens they reached; `ta` has no target and is not
  // counted.
  EXPECT_EQ(mgr.Pause(&key), 1);
  EXPECT_FALSE(ta.IsPlaying());
  EXPECT_TRUE(ta.IsActive());
  Run(1);
  EXPECT_EQ(a, .25f);
  EXPECT_EQ(b, .25f);
  // Resumes `ta` alone. It goes on from .25 without catching up on the paused second, while b
  // stays where it was.
  ta.Play();
  Run(.25);
  EXPECT_NEAR(a, .5f, 1e-6f);
  EXPECT_EQ(b, .25f);
  EXPECT_EQ(mgr.Play(&key), 1);
  Run(.25);
  EXPECT_NEAR(a, .75f, 1e-6f);
  EXPECT_NEAR(b, .5f, 1e-6f);
  // Both tweens are running again by now, so both are counted.
  EXPECT_EQ(mgr.PauseAll(), 2);
  Run(.5);
  EXPECT_NEAR(a, .75f, 1e-6f);
  EXPECT_EQ(mgr.PlayAll(), 2);
  Run(.25);
  EXPECT_EQ(a, 1.f);
}

TEST_F(TweenTest, TimeScaleAndUnscaledUpdate) {
  float plain = 0, fast = 0, unscaled = 0, both = 0;
  Lin(plain, 1.f, 1.f);
  Lin(fast, 1.f, 1.f).SetTimeScale(3.f);
  Lin(unscaled, 1.f, 1.f).SetUpdate(true);
  Lin(both, 1.f, 1.f).SetUpdate(true).SetTimeScale(2.f);
  // In .25 s of real time the game clock gains .125. The time scale multiplies whichever clock a
  // tween uses: .125 * 3 = .375 for fast, and .25 * 2 = .5 for both.
  Run(.25, .5f);  // slow motion: the game clock runs at half speed
  EXPECT_NEAR(plain, .125f, 1e-6f);
  EXPECT_NEAR(fast, .375f, 1e-6f);
  EXPECT_NEAR(unscaled, .25f, 1e-6f);
  EXPECT_NEAR(both, .5f, 1e-6f);
  Run(.25, 0.f);  // game paused: only tweens on the unscaled clock move
  EXPECT_NEAR(plain, .125f, 1e-6f);
  EXPECT_NEAR(fast, .375f, 1e-6f);
  EXPECT_NEAR(unscaled, .5f, 1e-6f);
  EXPECT_EQ(both, 1.f);
}

TEST_F(TweenTest, KillByTarget) {
  int ball = 0, other = 0;
  float a = 0, b = 0, c = 0, inSeq = 0;
  std::vector<std::string> kills;
  Lin(a, 1.f, 1.f).SetTarget(&ball).OnKill([&] { kills.push_back("a"); });
  Lin(b, 1.f, 1.f).SetTarget(&other).OnKill([&] { kills.push_back("b"); });
  Lin(c, 1.f, 1.f).SetTarget(&ball).OnKill([&] { kills.push_back("c"); });
  // A sequence goes down with any of its steps' targets.
  Sequence s = mgr.CreateSequence().Append(Lin(inSeq, 1.f, 1.f).SetTarget(&ball));
  Run(.25);
  EXPECT_TRUE(mgr.IsTweening(&ball));
  // Counts a, c and the sequence as one each. The OnKill calls come in the order the tweens were
  // created.
  EXPECT_EQ(mgr.Kill(&ball), 3);
  EXPECT_EQ(kills, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(mgr.IsTweening(&ball));
  EXPECT_TRUE(mgr.IsTweening(&other));
  EXPECT_EQ(mgr.Kill(nullptr), 0);  // a null key matches nothing, not every untargeted tween
  Run(.25);
  EXPECT_EQ(a, .25f);
  EXPECT_EQ(inSeq, .25f);
  EXPECT_NEAR(b, .5f, 1e-6f);
  // With true the tween is completed before it is killed, so b jumps from .5 to its end value.
  EXPECT_EQ(mgr.Kill(&other, true), 1);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(mgr.ActiveCount(), 0);
}

TEST_F(TweenTest, DeadTargetDiesQuietly) {
  // Once alive() answers false the setter (and getter) are never called again; OnKill
  // still fires so owners can drop their handles, OnComplete does not.
  for (bool inDelay : {false, true}) {
    SCOPED_TRACE(inDelay ? "dies during its delay" : "dies while moving");
    bool alive = true;
    float v = 0;
    int sets = 0, gets = 0, kills = 0, completes = 0;
    // The second argument of SetTarget is asked whether the target is still alive. The getter
    // counts its calls too, since a dead target must not even be read.
    Tween t = mgr.To([&] { ++gets; return v; }, [&](float x) { v = x; ++sets; }, 1.f, 1.f)
                  .SetTarget(&v, [&] { return alive; })
                  .OnKill([&] { ++kills; })
                  .OnComplete([&] { ++completes; });
    if (inDelay) t.SetDelay(.5f);
    Run(.25);
    // The .5 s delay is not over after .25 s, so in that case the setter has not run yet.
    EXPECT_EQ(sets > 0, !inDelay);
    // Counts taken just before the target dies; any later get or set would raise them.
    const int setsBefore = sets, getsBefore = gets;
    alive = false;
    Run(.125);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 1);
    t.Kill(true);  // too late to complete a dead target
    Run(1);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(gets, getsBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(mgr.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, DeadTargetInsideSequenceStopsOnlyItsStep) {
  bool alive = true;
  float mine = 0, other = 0;
  int sets = 0;
  // With no alive check on the sequence itself, the dead step goes silent and the timeline runs to
  // its full second. The joined tween still finishes, and `mine` keeps the .25 it had.
  Sequence s = mgr.CreateSequence()
                   .Append(Lin(mine, 1.f, 1.f, &sets).SetTarget(&mine, [&] { return alive; }))
                   .Join(Lin(other, 1.f, 1.f));
  Run(.25);
  alive = false;
  const int setsBefore = sets;
  Run(.25);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_NEAR(other, .5f, 1e-6f);
  Run(.5);
  EXPECT_EQ(other, 1.f);
  EXPECT_EQ(mine, .25f);
  EXPECT_FALSE(s.IsActive());
}

// ---- re-entrancy --------------------------------------------------------------------------

TEST_F(TweenTest, OnCompleteChainsANewTweenThatStartsNextUpdate) {
  float a = 0, b = 0;
  Tween second;
  // The callback runs inside Update, so this adds a tween while the manager is stepping the
  // others. The new one must wait for the next Update, which is why b is still 0 after this run.
  Lin(a, 1.f, .5f).OnComplete([&] { second = Lin(b, 1.f, .5f); });
  Run(.5);
  EXPECT_EQ(a, 1.f);
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(b, 0.f);
  Run(kDt);
  // The first step covers one frame of a .5 s tween: (1/64) / .5 = 1/32.
  EXPECT_FLOAT_EQ(b, kDt / .5f);
  Run(.5);
  EXPECT_EQ(b, 1.f);
}

TEST_F(TweenTest, CallbacksKillOtherTweensAndThemselves) {
  float killer = 0, victimBefore = 0, victimAfter = 0, self = 0;
  int beforeSets = 0, afterSets = 0, selfSets = 0, kills = 0;
  Tween before = Lin(victimBefore, 1.f, 1.f, &beforeSets).OnKill([&] { ++kills; });
  // Declared before the tweens that kill them, because the callbacks capture these handles by
  // reference and read them only when they run.
  Tween after;
  Tween selfKiller;
  Lin(killer, 1.f, 1.f).OnUpdate([&] {
    // Reached on frame 16 exactly, since 16/64 is .25 with no rounding.
    if (killer >= .25f) {
      before.Kill();
      after.Kill();
    }
  });
  after = Lin(victimAfter, 1.f, 1.f, &afterSets).OnKill([&] { ++kills; });
  selfKiller = Lin(self, 1.f, 1.f, &selfSets).OnUpdate([&] {
    if (self >= .25f) selfKiller.Kill();
  });
  Run(.25);
  // The frame that killed them: the one stepped earlier moved, the later one was not stepped.
  EXPECT_EQ(beforeSets, 16);
  // Tweens are stepped in the order they were created, so on frame 16 the killer runs before this
  // one, which keeps its 15 steps.
  EXPECT_EQ(afterSets, 15);
  EXPECT_EQ(selfSets, 16);
  // The tween that kills itself has no OnKill handler, so the two victims are the ones counted.
  EXPECT_EQ(kills, 2);
  Run(.5);
  EXPECT_EQ(beforeSets, 16);
  EXPECT_EQ(afterSets, 15);
  EXPECT_EQ(selfSets, 16);
  EXPECT_EQ(mgr.ActiveCount(), 1);
}

TEST_F(TweenTest, CompletingItselfFromOnUpdateFinishesOnce) {
  float v = 0;
  int completes = 0, kills = 0;
  Tween t;
  // The handle is assigned after its declaration so that the callback can name it. Complete()
  // makes a last update that runs this callback again; the nested request must not complete or
  // kill the tween a second time.
  t = Lin(v, 1.f, 1.f)
          .OnUpdate([&] { t.Complete(); })  // asks again from the completing step itself
          .OnComplete([&] { ++completes; })
          .OnKill([&] { ++kills; });
  Run(kDt);
  EXPECT_EQ(v, 1.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ManyTweensCreatedAndKilledFromCallbacks) {
  // Enough new tweens from one callback to regrow the manager's tables while it iterates them.
  std::vector<float> vals(500, 0.f);
  float trigger = 0;
  int spawnedKills = 0;
  Lin(trigger, 1.f, .25f).OnComplete([&] {
    for (float& v : vals) Lin(v, 1.f, .5f).OnKill([&] { ++spawnedKills; });
    mgr.Update(1.f, 1.f);  // a nested Update is refused, so nothing jumps ahead
  });
  Run(.25);
  // The trigger has finished and gone, which leaves just the 500 new tweens, none of them stepped
  // yet.
  EXPECT_EQ(mgr.ActiveCount(), 500);
  EXPECT_EQ(vals.front(), 0.f);
  Run(.25);
  for (float v : vals) ASSERT_NEAR(v, .5f, 1e-6f);
  // One of them kills all the others and itself from its own callback.
  float last = 0;
  // Created last and so stepped last: the 500 others move one more frame before KillAll reaches
  // them.
  Lin(last, 1.f, 1.f).OnUpdate([&] { mgr.KillAll(); });
  Run(kDt);
  EXPECT_EQ(spawnedKills, 500);
  EXPECT_EQ(mgr.ActiveCount(), 0);
  Run(1);
  // .5 plus one frame of a .5 s tween, .53125; the extra second after the kill adds nothing.
  EXPECT_NEAR(vals.back(), .5f + kDt / .5f, 1e-6f);
}

TEST_F(TweenTest, SequenceCallbackKillsItsOwnSequence) {
  float a = 0, b = 0;
  int kills = 0;
  Sequence s;
  // The callback sits between the two steps at .5 s. The run covers the full second, so b would
  // move if the sequence went on past its own kill.
  s = mgr.CreateSequence()
          .Append(Lin(a, 1.f, .5f))
          .AppendCallback([&] { s.Kill(); })
          .Append(Lin(b, 1.f, .5f))
          .OnKill([&] { ++kills; });
  Run(1);
  EXPECT_EQ(a, 1.f);
  EXPECT_EQ(b, 0.f);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenReusingItsSlot) {
  float a = 0, b = 0;
  Tween old = Lin(a, 1.f, 1.f);
  old.Kill();
  Run(kDt);  // the dead tween is reclaimed; its slot is free for the next one
  Tween fresh = Lin(b, 1.f, 1.f);
  // The old handle must be told apart from the new tween although the slot is the same. Otherwise
  // this call would finish `fresh`, and the next would pause it.
  old.Kill(true);
  old.Pause();
  EXPECT_TRUE(fresh.IsPlaying());
  Run(.5);
  EXPECT_NEAR(b, .5f, 1e-6f);
}

TEST_F(TweenTest, CaptureWhoseDestructorStartsATween) {
  // Releasing a dead tween's callbacks can run arbitrary destructors, which may start tweens.
  struct StartsOnDestroy {
    TweenManager* mgr;
    float* v;
    ~StartsOnDestroy() {
      mgr->To([v = v] { return *v; }, [v = v](float x) { *v = x; }, 1.f, .5f)
          .SetEase(Ease::Linear);
    }
  };
  float a = 0, b = 0;
  // Held by shared pointer so that copying the callback does not run the destructor, and built in
  // place because destroying a temporary would start a tween as well.
  std::shared_ptr<StartsOnDestroy> guard(new StartsOnDestroy{&mgr, &b});
  Lin(a, 1.f, .25f).OnComplete([guard] {});
  // Leaves the callback as the sole owner, so the destructor runs when the manager lets go of the
  // finished tween.
  guard.reset();
  Run(.25);
  EXPECT_EQ(a, 1.f);
  // The first tween is gone and the one started by the destructor has taken its place. It is not
  // stepped in the frame that made it, so b is halfway after another .25 s.
  EXPECT_EQ(mgr.ActiveCount(), 1);
  Run(.25);
  EXPECT_NEAR(b, .5f, 1e-6f);
}

// The process-wide manager rides on the world's frame: game seconds, or real ones on request.
class TweenWorldTest : public enginetest::WorldTest {};

TEST_F(TweenWorldTest, WorldStepAdvancesTheSharedManager) {
  float scaled = 0, unscaled = 0;
  int kills = 0;
  Tweens().To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .OnKill([&] { ++kills; });
  Tweens().To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(.5f);
  // 30 frames make half a second of real time, and at half speed a quarter second of game time.
  Step(30);
  EXPECT_NEAR(scaled, .25f, 1e-4f);
  EXPECT_NEAR(unscaled, .5f, 1e-4f);
  World::Get().Reset();  // a torn-down world takes its tweens with it
  // OnKill was set on the scaled tween alone, so one call is expected although both are dropped.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Tweens().ActiveCount(), 0);
}

// ---- shakes -------------------------------------------------------------------------------

struct ShakeTrace {
  Vector3 start;
  std::vector<Vector3> offsets;  // value - start, one per frame
  Vector3 last;
};

class ShakeTest : public TweenTest {
 protected:
  // Plays a one second shake to its end. The seed is set on every call, so shakes with the same
  // arguments repeat exactly and two calls can differ in a single setting.
  ShakeTrace Shake(Vector3 start, Vector3 strength, int vibrato, float randomness, bool snapping,
                   bool fadeOut, uint64_t seed = 7) {
    mgr.SetShakeSeed(seed);
    ShakeTrace tr{start, {}, start};
    Vector3 v = start;
    Tween t = mgr.Shake([&] { return v; }, [&](Vector3 x) { v = x; }, 1.f, strength, vibrato,
                        randomness, snapping, fadeOut);
    while (t.IsActive()) {
      mgr.Update(kDt, kDt);
      tr.offsets.push_back(v - start);
    }
    tr.offsets.pop_back();  // the last frame is the settle on the start value
    tr.last = v;
    return tr;
  }
};

TEST_F(ShakeTest, StaysWithinStrengthAndEndsExactlyOnStart) {
  struct Case { const char* name; Vector3 strength; };
  const Case cases[] = {
      {"position in the plane", {1.f, .5f, 0.f}},
      {"position in space", {.5f, 1.f, 2.f}},
      {"rotation about z", {0.f, 0.f, 30.f}},
  };
  // Fractions on purpose: the exact comparison with the start holds only if the shake puts the
  // start value back and leaves no rounding behind.
  const Vector3 start{2.3f, -1.7f, 4.1f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShakeTrace tr = Shake(start, c.strength, 10, 90, false, true);
    EXPECT_EQ(tr.last, start);
    // One second is 64 frames, less the settling frame that Shake drops.
    EXPECT_EQ(tr.offsets.size(), 63u);
    float reach = 0;  // the largest share of its strength any axis reached
    for (const Vector3& o : tr.offsets) {
      ASSERT_LE(std::fabs(o.x), c.strength.x + 1e-4f);
      ASSERT_LE(std::fabs(o.y), c.strength.y + 1e-4f);
      ASSERT_LE(std::fabs(o.z), c.strength.z + 1e-4f);
      // An axis with zero strength is skipped here to avoid dividing by zero; the limits above
      // already hold it at 0.
      if (c.strength.x > 0) reach = std::max(reach, std::fabs(o.x) / c.strength.x);
      if (c.strength.y > 0) reach = std::max(reach, std::fabs(o.y) / c.strength.y);
      if (c.strength.z > 0) reach = std::max(reach, std::fabs(o.z) / c.strength.z);
    }
    // A shake that hardly moved would pass the limits, so some axis must use more than half of its
    // strength.
    EXPECT_GT(reach, .5f);
  }
}

TEST_F(ShakeTest, SnappingGivesWholeNumbers) {
  // The start is whole as well, so a snapped value also has a whole offset and the limit of 2
  // needs no tolerance.
  const Vector3 start{3, -2, 0};
  ShakeTrace tr = Shake(start, {2, 2, 0}, 10, 90, true, false);
  // Values that never leave the start are whole numbers too, so some movement is required.
  bool moved = false;
  for (const Vector3& o : tr.offsets) {
    const Vector3 v = start + o;
    ASSERT_EQ(v.x, std::round(v.x));
    ASSERT_EQ(v.y, std::round(v.y));
    ASSERT_EQ(v.z, 0.f);
    ASSERT_LE(std::fabs(o.x), 2.f);
    ASSERT_LE(std::fabs(o.y), 2.f);
    moved = moved || o.x != 0 || o.y != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(tr.last, start);
}

TEST_F(ShakeTest, FadeOutShrinksTheSwings) {
  // The longest offset among the frames inside a time window. Offset i is taken after i + 1
  // frames, so the first one belongs to 1/64 s.
  auto peak = [](const ShakeTrace& tr, double from, double to) {
    float m = 0;
    for (size_t i = 0; i < tr.offsets.size(); ++i) {
      const double t = (i + 1) * kDt;
      if (t >= from && t <= to) m = std::max(m, tr.offsets[i].Length());
    }
    return m;
  };
  // Both shakes use the default seed, so fading is the one setting that differs between them.
  const ShakeTrace faded = Shake({}, {1, 1, 0}, 10, 90, false, true);
  const ShakeTrace steady = Shake({}, {1, 1, 0}, 10, 90, false, false);
  EXPECT_GT(peak(faded, 0, .3), .6f);
  EXPECT_LT(peak(faded, .7, 1), .4f);
  EXPECT_GT(peak(steady, .7, 1), .6f);
}

TEST_F(ShakeTest, VibratoSetsHowOftenAStraightShakeTurns) {
  // Randomness 0: straight back and forth along one line, turning vibrato times a second.
  for (int vibrato : {10, 20}) {
    SCOPED_TRACE("vibrato " + std::to_string(vibrato));
    const ShakeTrace tr = Shake({}, {1, 1, 0}, vibrato, 0, false, false);
    // The longest offset gives the direction of the line, as it is the least affected by rounding.
    // It is normalized so that the dot product below is a signed distance.
    Vector3 axis;
    for (const Vector3& o : tr.offsets)
      if (o.Length() > axis.Length()) axis = o;
    axis = axis.Normalized();
    int flips = 0;
    float prev = 0;
    for (const Vector3& o : tr.offsets) {
      ASSERT_NEAR(Vector3::Cross(o, axis).Length(), 0.f, 1e-4f);  // on the line
      const float along = Vector3::Dot(o, axis);
      // The sign of an offset this close to the middle means little, so it is skipped and `prev`
      // keeps the last clear side.
      if (std::fabs(along) < 1e-4f) continue;
      // A turn is counted when the side changes; `prev` is 0 until the first clear offset, which
      // has nothing to compare with.
      if (prev != 0 && (along > 0) != (prev > 0)) ++flips;
      prev = along;
    }
    // The count may fall a little short of vibrato but never exceed it: 7 to 10 for 10, and 17 to
    // 20 for 20.
    EXPECT_GE(flips, vibrato - 3);
    EXPECT_LE(flips, vibrato);
  }
}

}  // namespace
