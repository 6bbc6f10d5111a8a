// The UTC calendar against known instants, past 2038 and before 1970 too: time stamps are
// stored as whole seconds, and the web build's time_t is 32 bits wide.
#include <gtest/gtest.h>

#include "platform/Clock.h"

using engine::DateTime;

TEST(ClockCalendar, UtcInstantsAcrossTheCenturies) {
  struct Case { int64_t seconds; const char* text; };
  const Case cases[] = {
      {0, "1970-01-01 00:00:00"},
      {-1, "1969-12-31 23:59:59"},
      {-2208988800, "1900-01-01 00:00:00"},
      {951868799, "2000-02-29 23:59:59"},
      {2147483647, "2038-01-19 03:14:07"},
      {2147483648, "2038-01-19 03:14:08"},
      {4102444800, "2100-01-01 00:00:00"},
      {13574563200, "2400-02-29 00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::FromUnixUtc(c.seconds).ToString(), c.text) << c.seconds;
    DateTime d;
    ASSERT_TRUE(DateTime::Parse(c.text, d)) << c.text;
    EXPECT_EQ(d.ToUnixUtc(), c.seconds) << c.text;
  }
}
