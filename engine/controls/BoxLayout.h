// What the two box layouts share: the size limits applied to a child, and the first pass
// of a layout that learns what the visible, laid-out children want along the axis.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CContainerUI;

// A size held to the child's minimum first and then its maximum, so the maximum wins.
LONG ClampToWidthLimits(const CControlUI& child, LONG width);
LONG ClampToHeightLimits(const CControlUI& child, LONG height);

struct TBoxDemand {
  int flexibleCount;  // children without a size of their own along the axis
  int fixedTotal;     // fixed sizes and paddings along the axis, and the child paddings
  int placedCount;    // visible children that are not floating
};

TBoxDemand MeasureBoxChildren(CContainerUI& box, SIZE available, bool vertical);

}  // namespace SkinUI
