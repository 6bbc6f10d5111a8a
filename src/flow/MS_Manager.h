#pragma once
// The heart store operations used from both scenes: take a heart, add hearts, read the clock,
// and turn elapsed time into refilled hearts.
//
// Refill: one heart comes back per 30 minutes of elapsed time, up to 5, however long the player
// was away (away 3 hours with 2 hearts: 5). The stamp marks the start of the running 30 minutes;
// each heart granted moves it on by exactly 30 minutes rather than to the moment of the grant,
// so the countdown always shows the time to the next heart. The stamp's stored form stays:
// decimal whole seconds since 1970 UTC under "HeartCountDownStamp", deleted when full.
#include <cstdint>
#include <functional>
#include <string>

#include "toolutil/Singleton.h"

class MS_Manager : public SceneSingleton<MS_Manager> {
 public:
  static constexpr int MaxHearts = 5;
  static constexpr int64_t RefillSeconds = 30 * 60;

  std::string Tag = "HeartCountDown";

  // Raised whenever hearts are added; the heart display subscribes its refresh.
  static inline std::function<void()> UpdateHeartUI_del;

  // Takes one heart (nothing at 0) and starts the refill countdown unless one is running.
  void SubHeart();
  // Adds hearts without an upper bound (purchases may go past 5) and raises the refresh event.
  // The stamp is not touched.
  void AddHeart(int addCount);
  // Whole seconds since 1970-01-01 00:00 UTC on the game's clock.
  int64_t GetStamp() const;

  int HeartCount() const;
  // Grants every heart that elapsed time has earned and returns how many. A stamp later than
  // now (a clock set back) restarts the 30 minutes from now, so no wait is ever longer than 30
  // minutes. When the hearts are full the stamp is deleted.
  int ApplyRefill();
  // Seconds until the next heart, in [1, 1800]; 0 when the hearts are full. Call ApplyRefill
  // first, or the answer may be stale.
  int64_t SecondsToNextHeart() const;
  // "Full", or the time to the next heart as mm:ss.
  std::string CountdownText() const;

  std::string StampKey() const { return Tag + "Stamp"; }

 private:
  // The stored stamp, or 0 when absent or unreadable.
  int64_t ReadStamp() const;
  void WriteStamp(int64_t stamp);
};
