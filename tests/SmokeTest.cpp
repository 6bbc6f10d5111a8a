/*
 * Checks that a quarter turn about z takes x to y and reads back as 90 degrees.
 */
#include <gtest/gtest.h>
#include "platform/Math.h"
TEST(Math, EulerRoundTrip) {
  auto q = engine::Quaternion::Euler({0, 0, 90});
  auto v = q.Rotate({1, 0, 0});
  EXPECT_NEAR(v.y, 1.f, 1e-5);
  EXPECT_NEAR(q.EulerAngles().z, 90.f, 1e-3);
}
