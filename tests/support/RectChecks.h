// Rectangle checks whose failures say which rectangle was found.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace testsupport {

// Side by side, so that a failure names the side that is wrong.
inline void ExpectRect(const RECT& rc, LONG l, LONG t, LONG r, LONG b) {
  EXPECT_EQ(l, rc.left);
  EXPECT_EQ(t, rc.top);
  EXPECT_EQ(r, rc.right);
  EXPECT_EQ(b, rc.bottom);
}

// For EXPECT_TRUE, which then reports the failure where the check stands.
inline ::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  if (actual.left == expected.left && actual.top == expected.top &&
      actual.right == expected.right && actual.bottom == expected.bottom) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "rectangle (" << actual.left << "," << actual.top << "," << actual.right << ","
         << actual.bottom << "), expected (" << expected.left << "," << expected.top << ","
         << expected.right << "," << expected.bottom << ")";
}

}  // namespace testsupport
