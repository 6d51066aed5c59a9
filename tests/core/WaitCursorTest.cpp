/*
 * Checks that a wait cursor object shows the system wait cursor while it lives and restores the
 * earlier cursor when destroyed, also when two are nested.
 */
#include <gtest/gtest.h>

#include "engine/core/WaitCursor.h"

namespace {

TEST(WaitCursorTest, ShowsTheWaitCursorForItsLifetime) {
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  {
    SkinUI::CWaitCursor wait;
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_WAIT), ::GetCursor());
    {
      SkinUI::CWaitCursor nested;
      EXPECT_EQ(::LoadCursorW(nullptr, IDC_WAIT), ::GetCursor());
    }
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_WAIT), ::GetCursor());
  }
  EXPECT_EQ(arrow, ::GetCursor());
}

}  // namespace
