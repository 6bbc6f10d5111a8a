/*
 * Converts between calendar fields and Unix seconds, in UTC and in local time, and supplies the
 * current time. UTC conversions are pure day-count arithmetic; local ones use the C library where
 * time_t can hold the instant, and otherwise shift the UTC result by a zone offset. NowUtc and
 * NowLocal both start from UtcNowSeconds, so a fixed or advanced clock moves them together.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {
namespace {

bool g_fixed = false;
int64_t g_fixedSeconds = 0;
int64_t g_offset = 0;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

// Accepts digits only, so a sign or space fails, and leaves out alone on failure. The caller makes
// sure that pos + n is within the string.
bool Digits(const std::string& s, size_t pos, size_t n, int& out) {
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

std::tm ToTm(const DateTime& d) {
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  t.tm_isdst = -1;  // let the zone rules decide summer time
  return t;
}

DateTime FromTm(const std::tm& t) {
  return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// UTC calendar maths in 64 bits, by day counts from 1970-01-01 in the proleptic Gregorian
// calendar, rather than through time_t, which is 32 bits on some targets (wasm) and ends in 2038.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Years are counted from 1 March, which puts the leap day last, and grouped into eras of 400
// years, each 146097 days long. For 1970-01-01 the year becomes 1969, era 4, year 369 of it, day
// 306 of that year: 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime CivilFromSeconds(int64_t unixSeconds) {
  // Rounding down keeps secs in 0..86399 before 1970 too: -1 becomes day -1, second 86399, which
  // is 1969-12-31 23:59:59.
  int64_t days = FloorDiv(unixSeconds, 86400);
  int64_t secs = unixSeconds - days * 86400;
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t doe = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the era's final day,
  // 146096, which would otherwise land in year 400 instead of 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
  // calendar year; the line below adds that year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return DateTime{static_cast<int>(y), m, d, static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60)};
}

// The zone's offset from UTC at an instant, in seconds. Where time_t cannot hold the instant,
// the nearest instant it can hold stands in (zone rules that far out are a guess anyway).
int64_t LocalOffsetAt(int64_t unixSeconds) {
  constexpr int64_t lo = std::numeric_limits<std::time_t>::min() + 86400;
  constexpr int64_t hi = std::numeric_limits<std::time_t>::max() - 86400;
  std::time_t tt = static_cast<std::time_t>(std::clamp(unixSeconds, lo, hi));
  std::tm t{};
  localtime_r(&tt, &t);
  // Local fields read as if they were UTC, less the true instant, leave the offset: two hours east
  // of UTC, instant 0 reads 02:00 and gives 7200.
  return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec}.ToUnixUtc() -
         static_cast<int64_t>(tt);
}

}  // namespace

// For years 0 to 9999 the padding gives exactly the 19 characters that Parse accepts.
std::string DateTime::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

std::string DateTime::ToDateString() const {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

bool DateTime::Parse(const std::string& text, DateTime& out) {
  // Only a date, or a date and time, has one of these lengths; the check also keeps the fixed
  // positions below inside the string.
  if (text.size() != 10 && text.size() != 19) return false;
  DateTime d;
  if (!Digits(text, 0, 4, d.year) || text[4] != '-' || !Digits(text, 5, 2, d.month) ||
      text[7] != '-' || !Digits(text, 8, 2, d.day))
    return false;
  // A date alone means midnight.
  d.hour = d.minute = d.second = 0;
  if (text.size() == 19) {
    if (text[10] != ' ' || !Digits(text, 11, 2, d.hour) || text[13] != ':' ||
        !Digits(text, 14, 2, d.minute) || text[16] != ':' || !Digits(text, 17, 2, d.second))
      return false;
  }
  // The month is tested first because DaysInMonth uses it as an array index.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return false;
  if (d.hour > 23 || d.minute > 59 || d.second > 59) return false;
  // Assigned only after every check, so a failed parse leaves the caller's value unchanged.
  out = d;
  return true;
}

int64_t DateTime::ToUnixLocal() const {
  const int64_t asUtc = ToUnixUtc();
  // The fields read as UTC differ from the real instant by the zone offset; two days of margin
  // cover that before mktime is trusted with the date.
  if (asUtc > std::numeric_limits<std::time_t>::min() + 2 * 86400 &&
      asUtc < std::numeric_limits<std::time_t>::max() - 2 * 86400) {
    std::tm t = ToTm(*this);
    return static_cast<int64_t>(std::mktime(&t));
  }
  return asUtc - LocalOffsetAt(asUtc);
}

int64_t DateTime::ToUnixUtc() const {
  // The month must be 1 to 12, but the other fields may run over: 32 January counts as 1 February.
  return DaysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

DateTime DateTime::FromUnixLocal(int64_t unixSeconds) {
  if (unixSeconds >= std::numeric_limits<std::time_t>::min() &&
      unixSeconds <= std::numeric_limits<std::time_t>::max()) {
    std::time_t tt = static_cast<std::time_t>(unixSeconds);
    std::tm t{};
    localtime_r(&tt, &t);
    return FromTm(t);
  }
  return CivilFromSeconds(unixSeconds + LocalOffsetAt(unixSeconds));
}

DateTime DateTime::FromUnixUtc(int64_t unixSeconds) { return CivilFromSeconds(unixSeconds); }

int64_t Clock::UtcNowSeconds() {
  if (g_fixed) return g_fixedSeconds;
  return static_cast<int64_t>(std::time(nullptr)) + g_offset;
}

DateTime Clock::NowUtc() { return DateTime::FromUnixUtc(UtcNowSeconds()); }
DateTime Clock::NowLocal() { return DateTime::FromUnixLocal(UtcNowSeconds()); }

void Clock::SetFixedUtc(int64_t unixSeconds) {
  g_fixed = true;
  g_fixedSeconds = unixSeconds;
}

void Clock::Advance(int64_t seconds) {
  // A fixed clock moves only by these calls, and g_offset keeps its value meanwhile; UseRealTime
  // clears it.
  if (g_fixed)
    g_fixedSeconds += seconds;
  else
    g_offset += seconds;
}

void Clock::UseRealTime() {
  g_fixed = false;
  g_offset = 0;
}

}  // namespace engine
