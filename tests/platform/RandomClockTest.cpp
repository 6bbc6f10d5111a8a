/*
 * Checks the game's random numbers, clock and ids. Random and Clock hold process-wide state, so
 * the tests that need repeatable draws seed the generator first, and the clock fixture saves the
 * time zone and returns to real time afterwards. Exact values are pinned where replays depend on
 * them, while ranges, averages and id shapes are checked over many draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Random.h"

using engine::Clock;
using engine::DateTime;
using engine::Random;

// Two runs from one seed must agree, and fixed draws guard the algorithm itself. The pinned
// integers also cover how Range reduces a raw draw, so changing that step alone fails here too.
TEST(Random, SameSeedReplaysAndSequenceIsPinned) {
  Random::InitState(12345);
  std::vector<uint64_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::NextUInt64());
  Random::InitState(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextUInt64(), a[i]);
  // Pinned draws of xoshiro256** seeded through splitmix64, worked out from the reference
  // algorithm, so a change of generator or a platform difference shows up here, not in replays.
  Random::InitState(0);
  EXPECT_EQ(Random::NextUInt64(), 0x99ec5f36cb75f2b4ULL);
  EXPECT_EQ(Random::NextUInt64(), 0xbf6e1f784956452aULL);
  Random::InitState(0);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{60, 74, 10, 41, 73, 99, 42, 53}));
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
  Random::InitState(7);
  struct IntCase { int lo, hi; };
  // INT_MIN to INT_MAX spans 4294967295 values, more than an int can hold, so the width must be
  // computed in a wider type.
  for (IntCase c : {IntCase{0, 4}, {-3, 3}, {5, 6}, {INT_MIN, INT_MAX}, {-10, -9}}) {
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
      int v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    // Full coverage is asked only of narrow ranges: -3 to 3 has six values, which 4000 draws
    // practically always hit. The widening keeps the subtraction from overflowing in the widest
    // case.
    if (static_cast<long long>(c.hi) - c.lo <= 6) {
      EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.hi) - c.lo)
          << c.lo << ".." << c.hi;
    }
  }
  // An empty or reversed integer range gives its first bound instead of failing.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);

  struct FloatCase { float a, b; };
  for (FloatCase c : {FloatCase{0.f, 1.f}, {0.1f, 0.3f}, {-2.f, 2.f}, {3.f, -1.f}, {2.f, 2.f}}) {
    // Float bounds may come in either order, so 3 and -1 are checked as -1 to 3. Unlike the
    // integer form, the upper end is allowed.
    float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 4000; ++i) {
      float v = Random::Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    sum += v;
  }
  // The mean of 20,000 even draws strays by about 0.002, so 0.02 leaves ample room while still
  // catching a skewed generator.
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
}

TEST(Random, SmallRangeIsUnbiased) {
  Random::InitState(99);
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 30000; ++i) counts[Random::Range(0, 3)]++;
  // Each count should be near 10,000 with a standard deviation of about 82, so 400 is almost five
  // of them. The fixed seed makes the result the same on every run.
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

// Puts the process in UTC so local times can be written as literals. hadTz keeps an unset TZ apart
// from an empty one, and tzset makes the C library take up each change.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    if (tz) oldTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    Clock::UseRealTime();
    if (hadTz) setenv("TZ", oldTz.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  bool hadTz = false;
  std::string oldTz;
};

TEST_F(ClockTest, FixedAndAdvancedTime) {
  Clock::SetFixedUtc(1700000000);  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(Clock::UtcNowSeconds(), 1700000000);
  EXPECT_EQ(Clock::NowUtc().ToString(), "2023-11-14 22:13:20");
  EXPECT_EQ(Clock::NowLocal().ToString(), "2023-11-14 22:13:20");
  // 7240 seconds are 2:00:40, which carries 22:13:20 past midnight to 00:14:00 the next day.
  Clock::Advance(3600 * 2 + 40);
  EXPECT_EQ(Clock::NowLocal().ToString(), "2023-11-15 00:14:00");
  EXPECT_EQ(Clock::NowLocal().ToDateString(), "2023-11-15");

  Clock::UseRealTime();
  int64_t real = Clock::UtcNowSeconds();
  EXPECT_NEAR(static_cast<double>(real), static_cast<double>(std::time(nullptr)), 2);
  // Advance also shifts the real clock, which keeps running; the tolerance allows for seconds
  // passing between the two readings.
  Clock::Advance(86400);
  EXPECT_NEAR(static_cast<double>(Clock::UtcNowSeconds() - real), 86400, 2);
}

TEST_F(ClockTest, LocalTimeFollowsTheProcessZone) {
  setenv("TZ", "UTC-3", 1);  // POSIX sign: three hours east of UTC
  tzset();
  Clock::SetFixedUtc(0);
  EXPECT_EQ(Clock::NowLocal().ToString(), "1970-01-01 03:00:00");
  // The local fields say 03:00, yet reading them back in the same zone must return to the original
  // instant, 0.
  EXPECT_EQ(Clock::NowLocal().ToUnixLocal(), 0);
  EXPECT_EQ(Clock::NowUtc().ToString(), "1970-01-01 00:00:00");
}

TEST_F(ClockTest, ParseIsStrict) {
  struct Case { const char* text; bool ok; const char* back; };
  const Case cases[] = {
      {"2024-02-29 23:59:59", true, "2024-02-29 23:59:59"},
      {"2024-03-01", true, "2024-03-01 00:00:00"},
      {"2000-02-29 00:00:00", true, "2000-02-29 00:00:00"},
      {"2023-02-29 00:00:00", false, nullptr},
      {"1900-02-29", false, nullptr},
      {"2024-13-01 00:00:00", false, nullptr},
      {"2024-04-31 00:00:00", false, nullptr},
      {"2024-01-01 24:00:00", false, nullptr},
      {"2024-01-01 12:60:00", false, nullptr},
      {"2024-01-01T12:00:00", false, nullptr},
      {"2024-1-01 12:00:00", false, nullptr},
      {" 2024-01-01 12:00:0", false, nullptr},
      {"2024-01-01 12:00:00 ", false, nullptr},
      {"+024-01-01 12:00:00", false, nullptr},
      {"", false, nullptr},
      {"garbage", false, nullptr},
  };
  for (const Case& c : cases) {
    // An unlikely but valid date serves as a marker, so a failed parse that wrote even one field
    // would show.
    DateTime d{1999, 9, 9, 9, 9, 9};
    EXPECT_EQ(DateTime::Parse(c.text, d), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(d.ToString(), c.back);
    else
      EXPECT_EQ(d, (DateTime{1999, 9, 9, 9, 9, 9})) << "failed parse leaves out untouched";
  }
}

TEST_F(ClockTest, UnixConversionsRoundTrip) {
  for (int64_t t : {int64_t{0}, int64_t{951782400} /* 2000-02-29 */, int64_t{1700000000},
                    int64_t{4102444800} /* 2100-01-01 */}) {
    // Both directions are checked for each instant, and the local form also goes through text and
    // Parse, so formatting must lose nothing down to the second.
    EXPECT_EQ(DateTime::FromUnixUtc(t).ToUnixUtc(), t);
    EXPECT_EQ(DateTime::FromUnixLocal(t).ToUnixLocal(), t);
    DateTime parsed;
    ASSERT_TRUE(DateTime::Parse(DateTime::FromUnixLocal(t).ToString(), parsed));
    EXPECT_EQ(parsed.ToUnixLocal(), t);
  }
  EXPECT_LT((DateTime{2024, 1, 1, 0, 0, 0}), (DateTime{2024, 1, 1, 0, 0, 1}));
}

TEST(Guid, ShapeAndIndependenceFromGameRandom) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    // With the same seed before every id, ids drawn from the game's generator would all be equal
    // and the final count would be 1, not 200.
    Random::InitState(1);  // seeding the game must not repeat ids
    std::string g = engine::NewGuid();
    ASSERT_EQ(g.size(), 32u);
    for (char c : g) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << g;
    // Without dashes, a version 4 UUID has its version digit at index 12 and its variant digit,
    // one of 8, 9, a or b, at index 16.
    EXPECT_EQ(g[12], '4') << g;
    EXPECT_NE(std::string("89ab").find(g[16]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
}
