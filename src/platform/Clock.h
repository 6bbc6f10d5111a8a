#pragma once
// Wall clocks for the game's time stamps. Tests fix or advance the clock instead of sleeping.
#include <cstdint>
#include <string>

namespace engine {

// A calendar time without zone; whether it is local or UTC depends on where it came from.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  std::string ToString() const;      // "yyyy-MM-dd HH:mm:ss"
  std::string ToDateString() const;  // "yyyy-MM-dd"
  // Strict: exactly "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd" (time 00:00:00), a real calendar day
  // and time. On failure `out` is left untouched.
  static bool Parse(const std::string& text, DateTime& out);

  // Reads this as a local time of the process's zone.
  int64_t ToUnixLocal() const;
  // Reads this as UTC.
  int64_t ToUnixUtc() const;
  static DateTime FromUnixLocal(int64_t unixSeconds);
  static DateTime FromUnixUtc(int64_t unixSeconds);

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  static int64_t UtcNowSeconds();
  static DateTime NowUtc();
  static DateTime NowLocal();

  // Freezes the clock at the given instant until UseRealTime().
  static void SetFixedUtc(int64_t unixSeconds);
  // Moves the clock forward (or back, if negative); on the real clock it adds an offset.
  static void Advance(int64_t seconds);
  // Back to the system clock, dropping any fixed time or offset.
  static void UseRealTime();
};

}  // namespace engine
