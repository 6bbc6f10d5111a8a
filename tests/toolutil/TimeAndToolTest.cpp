// The countdown timer across restarts, and Tool's time, random and point helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "../platform/EngineTestUtil.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "toolutil/TimeReciprocal.h"
#include "toolutil/Tool.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Midnight UTC, so the three-day countdown started here ends on a round stamp: 259200 seconds
// later it is 2026-01-04 00:00:00.
constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

// The count is static because a restart destroys the component: a second report by its successor
// would show up as 2. SetUp has to zero it for the same reason.
struct Chest : TimeReciprocal {
  static inline int finished = 0;
  void TimeFinish() override { ++finished; }
};

// A file store in a fresh folder, so a "restart" closes and reopens the same saves.
class CountdownTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The random suffix keeps runs apart, so a stored end left by another run is not picked up.
    dir = fs::temp_directory_path() / ("orblink-countdown-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    Clock::SetFixedUtc(kStart);
    Chest::finished = 0;
  }
  void TearDown() override {
    // The store is closed before its folder is deleted. Later tests then find a memory store and
    // the real clock instead of this test's file and fixed time.
    PlayerPrefs::Close();
    PlayerPrefs::UseMemory();
    Clock::UseRealTime();
    fs::remove_all(dir);
    WorldTest::TearDown();
  }
  Chest* Make() {
    GameObject* g = GameObject::Create("Chest");
    // Inactive while the key and the text are assigned, so that the component is first enabled
    // with both in place.
    g->SetActive(false);
    text = GameObject::Create("Time", g)->AddComponent<Text>();
    Chest* c = g->AddComponent<Chest>();
    c->_timeReciprocalKey = "ChestTime";
    c->_nowTimeText = text;
    g->SetActive(true);
    // One frame, so the text already shows the time left when the caller reads it.
    Step();
    return c;
  }
  // The clock and Chest::finished keep their values, as they stand for the world outside the game.
  // Pointers taken before the call, including `text`, belong to the old world; call Make again
  // before using them.
  void Restart() {
    World::Get().Reset();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
  }
  fs::path dir;
  Text* text = nullptr;
};

TEST(CountdownFormat, HoursMinutesSecondsWithoutLeadingZeros) {
  struct Case { int64_t s; const char* want; };
  // Hours are not carried over into days: 360001 seconds are 100h0m1s, not four days and a rest.
  for (Case c : {Case{71 * 3600 + 5 * 60 + 3, "71h5m3s"}, Case{45 * 3600 + 57 * 60, "45h57m0s"},
                 Case{59, "0h0m59s"}, Case{72 * 3600, "72h0m0s"}, Case{3600 * 100 + 1, "100h0m1s"}})
    EXPECT_EQ(TimeReciprocal::FormatLeft(c.s), c.want);
}

TEST_F(CountdownTest, FirstRunStoresThreeDaysAndCountsOnAcrossARestart) {
  Chest* c = Make();
  EXPECT_EQ(PlayerPrefs::GetString("ChestTime"), "2026-01-04 00:00:00");
  EXPECT_EQ(text->text, "72h0m0s");

  // 26h3m gone from 72h leaves 45h57m.
  Clock::Advance(24 * 3600 + 2 * 3600 + 3 * 60);
  Step();
  EXPECT_EQ(text->text, "45h57m0s");
  // Adds another 72h to the time left, 45h57m to 117h57m, without writing the new end to the
  // store.
  c->AddTime();
  Step();
  EXPECT_EQ(text->text, "117h57m0s") << "lengthened on screen";

  Restart();
  // The stored end still counts from the first run: 72h less 26h3m and this one minute is 45h56m.
  Clock::Advance(60);
  Make();
  EXPECT_EQ(text->text, "45h56m0s") << "the stored end applies again, not the lengthened one";
  EXPECT_EQ(Chest::finished, 0);
}

TEST_F(CountdownTest, TimeUpRunsOnceNotOnEveryEnableOrRestart) {
  Chest* c = Make();
  // One second short of 72h. The end is reached when the time left is zero, and its text is then
  // padded to 00h00m00s, unlike the running 0h0m1s.
  Clock::Advance(3 * 24 * 3600 - 1);
  Step();
  EXPECT_EQ(text->text, "0h0m1s");
  Clock::Advance(1);
  Step();
  EXPECT_EQ(text->text, "00h00m00s");
  EXPECT_EQ(Chest::finished, 1);
  EXPECT_FALSE(c->isTime());

  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  Step(3);
  EXPECT_EQ(Chest::finished, 1) << "enabling again does not report the same end";
  EXPECT_EQ(text->text, "00h00m00s");

  Restart();
  // An hour past the end. The component Make adds is a new one, so the knowledge that this end was
  // reported has to outlive the old one.
  Clock::Advance(3600);
  Make();
  EXPECT_EQ(text->text, "00h00m00s");
  EXPECT_EQ(Chest::finished, 1) << "nor does a restart";
  EXPECT_EQ(PlayerPrefs::GetString("ChestTime"), "2026-01-04 00:00:00") << "the stored end stays";

  // Someone removes the key: a new countdown starts, and its end is reported in its turn.
  Restart();
  PlayerPrefs::DeleteKey("ChestTime");
  Make();
  EXPECT_EQ(text->text, "72h0m0s");
  // The clock stood at 2026-01-04 01:00:00 when the new countdown began, so this reaches its end
  // exactly, and the count goes from 1 to 2.
  Clock::Advance(3 * 24 * 3600);
  Step();
  EXPECT_EQ(Chest::finished, 2);
}

TEST_F(CountdownTest, AnEndPassedWhileTheGameWasClosedIsReportedOnce) {
  Make();
  // No component exists while the clock passes the end by seven days, so the report can only come
  // once Make has added a new one.
  Restart();
  Clock::Advance(10 * 24 * 3600);
  Make();
  EXPECT_EQ(text->text, "00h00m00s");
  EXPECT_EQ(Chest::finished, 1);
}

TEST_F(CountdownTest, AnUnreadableStoredEndStartsANewCountdown) {
  // Day first and no seconds, unlike the year-first form the countdown stores. The value is
  // replaced by a fresh end, 72h from now.
  PlayerPrefs::SetString("ChestTime", "04/01/2026 00:00");
  Make();
  EXPECT_EQ(PlayerPrefs::GetString("ChestTime"), "2026-01-04 00:00:00");
  EXPECT_EQ(text->text, "72h0m0s");
}

// ---- Tool ----

TEST(ToolHelpers, RandomNumbersCoverTheirRangeAndShufflesArePermutations) {
  std::set<int> seen;
  // With six equally likely values, the chance that 400 draws miss one is below 1 in 10^30, so a
  // failure means an unreachable end.
  for (int i = 0; i < 400; ++i) {
    int r = Tool::GetRandom(1, 6);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 6u) << "both ends reachable";
  EXPECT_EQ(Tool::GetRandom(9, 9), 9);
  // Bounds in the wrong order are taken as the range 3 to 5.
  int swapped = Tool::GetRandom(5, 3);
  EXPECT_TRUE(swapped >= 3 && swapped <= 5);

  EXPECT_EQ(Tool::RandomTheNum(1), std::vector<int>{0});
  EXPECT_TRUE(Tool::RandomTheNum(0).empty());
  EXPECT_TRUE(Tool::RandomTheNum(-3).empty());
  std::vector<int> p = Tool::RandomTheNum(50);
  std::vector<int> sorted = p;
  // A permutation of 0 to 49 sorts back to 0, 1, 2 and so on; a repeated or missing number would
  // break sorted[i] == i.
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_NE(p, sorted) << "50 elements left in order is a 1 in 50! chance";
}

TEST(ToolHelpers, StampsAndDateTimes) {
  Clock::SetFixedUtc(kStart);
  EXPECT_EQ(Tool::GetStamp(), kStart);
  Clock::Advance(90);
  EXPECT_EQ(Tool::GetStamp(), kStart + 90);
  Clock::UseRealTime();
  // The argument counts 10,000,000 ticks a second. One tick before the next second still shows the
  // current one, and one tick before 1970 rounds down to 23:59:59, not towards zero.
  EXPECT_EQ(Tool::ConvertUtcToDateTime(int64_t(kStart) * 10'000'000 + 9'999'999).ToString(), "2026-01-01 00:00:00");
  EXPECT_EQ(Tool::ConvertUtcToDateTime(-1).ToString(), "1969-12-31 23:59:59");
  EXPECT_EQ(Tool::ConverIntDataTime(kStart), DateTime::FromUnixLocal(kStart));
}

TEST(ToolHelpers, TextAssetsAndScreenPoints) {
  EXPECT_TRUE(Tool::JsonRead("TextAsset/level1").has_value());
  EXPECT_EQ(Tool::JsonRead("TextAsset/no-such-level"), std::nullopt);

  World::Get().Reset();
  Screen::SetSize(1080, 1920);
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->isMain = true;
  // The centre of a 1080 by 1920 screen lies on the camera's axis, and a depth of 10 from z -10
  // lands on z 0. The top edge is orthographicSize above it.
  Vector3 mid = Tool::PointVec2ToVec3({540, 960}, 10);
  EXPECT_NEAR(mid.x, 0.f, 1e-4);
  EXPECT_NEAR(mid.y, 0.f, 1e-4);
  EXPECT_NEAR(mid.z, 0.f, 1e-4) << "10 in front of a camera at z -10";
  Vector3 top = Tool::PointVec2ToVec3({540, 1920}, 10);
  EXPECT_NEAR(top.y, cam->orthographicSize, 1e-3);
  World::Get().Reset();
}


// Waiting for an animation: the callback comes once, on the first frame after the named state
// has played through; another state, a caller gone quiet, or an animator destroyed never call it.
class AniFinishTest : public enginetest::WorldTest {};

TEST_F(AniFinishTest, CallsOnceWhenTheNamedStateHasPlayedThrough) {
  GameObject* g = GameObject::Create("Chest");
  auto* ani = g->AddComponent<Animator>();
  ani->AddState("open", 0.5f);
  ani->AddState("idle", 1.f);
  ani->Play("open");
  int called = 0;
  float at = -1, t = 0;
  // The first argument is the component that runs the routine, the second the animator watched;
  // here one object is both.
  Tool::YieldAniFinish(ani, ani, 0, "open", [&] { ++called; at = t; });
  for (int f = 0; f < 120; ++f) {
    Step();
    t += enginetest::kDt;
  }
  EXPECT_EQ(called, 1);
  // `t` grows only after each Step, so `at` is the time before the frame that made the call; the
  // tolerance of 2.5 frames covers that lag.
  EXPECT_NEAR(at, 0.5f, 2.5f * enginetest::kDt);
  EXPECT_EQ(ani->GetCurrentAnimatorStateInfo(1).name, "") << "a layer never played is empty";

  struct Case { const char* why; std::function<void(GameObject*, Animator*)> spoil; };
  const Case cases[] = {
      {"another state plays", [](GameObject*, Animator* a) { a->Play("idle"); }},
      {"the caller goes inactive", [](GameObject* o, Animator*) { o->SetActive(false); }},
      {"the animator is destroyed", [](GameObject*, Animator* a) { GameObject::Destroy(a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Waiter and animator sit on separate objects, so deactivating the caller leaves the animation
    // itself playing.
    GameObject* o = GameObject::Create("Waiter");
    GameObject* h = GameObject::Create("Holder");
    auto* waiter = o->AddComponent<Animator>();  // any component runs the routine
    auto* a = h->AddComponent<Animator>();
    a->AddState("open", 0.5f);
    // Shorter than the 1.5 s run below, so "idle" plays through as well and must not be taken for
    // "open".
    a->AddState("idle", 0.1f);
    a->Play("open");
    int n = 0;
    Tool::YieldAniFinish(waiter, a, 0, "open", [&] { ++n; });
    // A few frames let the wait get under way before it is spoiled.
    Step(3);
    c.spoil(o, a);
    Run(1.5f);
    EXPECT_EQ(n, 0);
  }
}

}  // namespace
