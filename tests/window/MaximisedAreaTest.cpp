/*
 * Checks, case by case, the rectangle that MaximisedArea computes from a monitor, its work area
 * and the edges that hold an auto-hide bar. Inputs are screen coordinates, while the expected area
 * counts from the monitor's own top left corner.
 */
#include "engine/window/MaximisedArea.h"

#include <gtest/gtest.h>

namespace {

using SkinUI::MaximisedArea;

TEST(MaximisedArea, WorkAreaRelativeToTheMonitorLessAPixelAtAnAutoHideBar) {
  const RECT primary = {0, 0, 1920, 1080};
  // Its origin is not zero and its top is negative, so a result left in screen coordinates would
  // fail.
  const RECT secondary = {1920, -200, 3200, 824};  // right of the primary, higher up
  struct Case {
    const char* name;
    RECT monitor, work;
    UINT autoHide;
    RECT area;
  };
  // On the second monitor the work area's bottom is 784, and 784 - (-200) = 984; its right edge is
  // 3200 - 1920 = 1280, or 1279 with an auto-hide bar there.
  const Case cases[] = {
      {"no taskbar", primary, primary, 0, {0, 0, 1920, 1080}},
      {"taskbar at the bottom", primary, {0, 0, 1920, 1040}, 0, {0, 0, 1920, 1040}},
      {"taskbar at the left", primary, {62, 0, 1920, 1080}, 0, {62, 0, 1920, 1080}},
      {"auto-hide at the bottom", primary, primary, SkinUI::kEdgeBottom, {0, 0, 1920, 1079}},
      {"auto-hide at the top", primary, primary, SkinUI::kEdgeTop, {0, 1, 1920, 1080}},
      {"auto-hide at the left", primary, primary, SkinUI::kEdgeLeft, {1, 0, 1920, 1080}},
      {"auto-hide at the right", primary, primary, SkinUI::kEdgeRight, {0, 0, 1919, 1080}},
      // A bar that reserves room keeps the window off its edge already.
      {"auto-hide flag with reserved room", primary, {0, 0, 1920, 1040}, SkinUI::kEdgeBottom,
       {0, 0, 1920, 1040}},
      {"second monitor, taskbar at its bottom", secondary, {1920, -200, 3200, 784}, 0,
       {0, 0, 1280, 984}},
      {"second monitor, auto-hide at its right", secondary, secondary, SkinUI::kEdgeRight,
       {0, 0, 1279, 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT area = MaximisedArea(c.monitor, c.work, c.autoHide);
    EXPECT_EQ(c.area.left, area.left);
    EXPECT_EQ(c.area.top, area.top);
    EXPECT_EQ(c.area.right, area.right);
    EXPECT_EQ(c.area.bottom, area.bottom);
  }
}

}  // namespace
