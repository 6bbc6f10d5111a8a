#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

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

}  // namespace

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
  if (text.size() != 10 && text.size() != 19) return false;
  DateTime d;
  if (!Digits(text, 0, 4, d.year) || text[4] != '-' || !Digits(text, 5, 2, d.month) ||
      text[7] != '-' || !Digits(text, 8, 2, d.day))
    return false;
  d.hour = d.minute = d.second = 0;
  if (text.size() == 19) {
    if (text[10] != ' ' || !Digits(text, 11, 2, d.hour) || text[13] != ':' ||
        !Digits(text, 14, 2, d.minute) || text[16] != ':' || !Digits(text, 17, 2, d.second))
      return false;
  }
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return false;
  if (d.hour > 23 || d.minute > 59 || d.second > 59) return false;
  out = d;
  return true;
}

int64_t DateTime::ToUnixLocal() const {
  std::tm t = ToTm(*this);
  return static_cast<int64_t>(std::mktime(&t));
}

int64_t DateTime::ToUnixUtc() const {
  std::tm t = ToTm(*this);
  t.tm_isdst = 0;
  return static_cast<int64_t>(timegm(&t));
}

DateTime DateTime::FromUnixLocal(int64_t unixSeconds) {
  std::time_t tt = static_cast<std::time_t>(unixSeconds);
  std::tm t{};
  localtime_r(&tt, &t);
  return FromTm(t);
}

DateTime DateTime::FromUnixUtc(int64_t unixSeconds) {
  std::time_t tt = static_cast<std::time_t>(unixSeconds);
  std::tm t{};
  gmtime_r(&tt, &t);
  return FromTm(t);
}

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
