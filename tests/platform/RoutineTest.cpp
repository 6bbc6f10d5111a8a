/*
 * Checks when routines and delayed calls run, and what stops them. Host's routines write the
 * world's frame number into a log as they resume; the tests start them, step the world and compare
 * the log with the expected frames. Stopping is checked by a log or counter that no longer grows,
 * and by the world's own count of routines.
 */
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "platform/Time.h"

using namespace engine;
using enginetest::WorldTest;

namespace {
struct Host : Component {
  std::vector<std::string> log;
  uint64_t StepNo() const { return World::Get().frame(); }
  Routine Waits(float s) {
    // Logged ahead of the first wait, so the entry is there as soon as StartCoroutine returns.
    log.push_back("begin@" + std::to_string(StepNo()));
    co_await WaitForSeconds(s);
    log.push_back("after@" + std::to_string(StepNo()));
  }
  Routine Frames() {
    co_await NextFrame();
    log.push_back("f1@" + std::to_string(StepNo()));
    co_await NextFrame();
    log.push_back("f2@" + std::to_string(StepNo()));
  }
  Routine Inner() {
    log.push_back("inner");
    co_await WaitForSeconds(0.1f);
    log.push_back("inner done@" + std::to_string(StepNo()));
  }
  Routine Outer() {
    // Outer has no wait of its own: it stays suspended until Inner ends and goes on in that same
    // frame.
    co_await Inner();
    log.push_back("outer@" + std::to_string(StepNo()));
  }
  // The loop has no exit, so this routine ends only when something stops it.
  Routine Forever() {
    while (true) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine WaitOther(RoutineHandle h) {
    co_await WaitForRoutine(h);
    log.push_back("other finished@" + std::to_string(StepNo()));
  }
};
}  // namespace

TEST_F(WorldTest, RoutineWaitsInGameSeconds) {
  struct Case { float wait; uint64_t resumeFrame; };
  // Started between frames after frame 0; at 60 fps 0.15 s is 9 frames; 0 still yields one.
  for (Case c : {Case{0.f, 1}, Case{0.15f, 9}, Case{0.5f, 30}, Case{1.f / 60.f, 1}}) {
    // The expected frames count from 0, so each case needs a fresh world.
    World::Get().Reset();
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->Waits(c.wait));
    EXPECT_EQ(h->log.size(), 1u) << "the first part runs at once";
    Step(40);
    // Forty steps outlast the longest wait of 30 frames; the assertion guards the index below.
    ASSERT_EQ(h->log.size(), 2u);
    EXPECT_EQ(h->log[1], "after@" + std::to_string(c.resumeFrame)) << "wait " << c.wait;
  }
}

TEST_F(WorldTest, RoutineFramesNestingAndWaitingForAnother) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  h->StartCoroutine(h->Frames());
  RoutineHandle outer = h->StartCoroutine(h->Outer());
  h->StartCoroutine(h->WaitOther(outer));
  Step(10);
  // Frames was started first but logs nothing before its first yield, so "inner" leads. Inner's
  // 0.1 s is 6 frames at 60 fps.
  EXPECT_EQ(h->log, (std::vector<std::string>{"inner", "f1@1", "f2@2", "inner done@6", "outer@6",
                                              "other finished@6"}));  // a waiter later in the list sees it in the same frame
}

TEST_F(WorldTest, RoutinesStopOnDeactivateDestroyAndByHand) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  RoutineHandle r = h->StartCoroutine(h->Forever());
  Step(2);
  // One tick at the start and one for each of the two frames.
  EXPECT_EQ(h->log.size(), 3u);
  h->gameObject()->SetActive(false);
  Step(3);
  EXPECT_EQ(h->log.size(), 3u);
  EXPECT_FALSE(World::Get().RoutineRunning(r.id));
  h->gameObject()->SetActive(true);  // reactivation does not resume a stopped routine
  Step();
  EXPECT_EQ(h->log.size(), 3u);

  r = h->StartCoroutine(h->Forever());
  h->StopCoroutine(r);
  Step(2);
  // Only the tick made at the start is added to the earlier 3, as the routine was stopped before a
  // frame passed.
  EXPECT_EQ(h->log.size(), 4u);

  h->StartCoroutine(h->Forever());
  GameObject::Destroy(h->gameObject());
  Step(3);
  // The world is asked instead of the log, since the host was destroyed along with its object.
  EXPECT_EQ(World::Get().routineCount(), 0u);

  // Starting on an inactive object starts nothing.
  auto* h2 = GameObject::Create("h2")->AddComponent<Host>();
  h2->gameObject()->SetActive(false);
  EXPECT_FALSE(h2->StartCoroutine(h2->Forever()));
  EXPECT_TRUE(h2->log.empty());
}

namespace {
struct SelfStopper : Component {
  int ticks = 0;
  Routine Run() {
    while (true) {
      // The routine is still running here and has yet to reach its co_await, so its coroutine must
      // stay alive until then. The first tick comes at the start, so the third falls in the second
      // of the ten frames.
      if (++ticks == 3) gameObject()->SetActive(false);  // stops itself from inside
      co_await NextFrame();
    }
  }
};
}  // namespace

TEST_F(WorldTest, RoutineThatDeactivatesItsOwnObject) {
  auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
  s->StartCoroutine(s->Run());
  Step(10);
  EXPECT_EQ(s->ticks, 3);
  EXPECT_EQ(World::Get().routineCount(), 0u);
}

TEST_F(WorldTest, InvokeAfterDelayAndCancel) {
  auto* h = GameObject::Create("h")->AddComponent<Host>();
  int calls = 0;
  h->Invoke([&] { ++calls; }, 0.5f);
  // The named call adds 10 and the other adds 1, so the total tells which of them ran.
  h->RegisterMethod("Ping", [&](const std::string&) { calls += 10; });
  h->Invoke("Ping", 0.1f);
  Run(0.2f);
  EXPECT_EQ(calls, 10);
  EXPECT_TRUE(h->IsInvoking());
  h->CancelInvoke();
  // Runs well past the 0.5 s of the cancelled call, which would have made the total 11.
  Run(1.f);
  EXPECT_EQ(calls, 10);
  h->Invoke([&] { ++calls; }, 0.1f);
  GameObject::Destroy(h->gameObject());
  Run(1.f);
  EXPECT_EQ(calls, 10);
}
