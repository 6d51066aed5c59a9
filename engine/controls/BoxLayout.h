// What the two box layouts share: the size limits applied to a child, the first pass of a
// layout that learns what the visible, laid-out children want along the axis, and the
// second that places them. The layouts differ only in the axis and in where they start.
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

// Places the children of `box` one after the other along the axis from `origin`, floating
// ones through SetFloatPos: fixed sizes first, the rest shared among the flexible children,
// the last of which takes what the rounding left over. Across the axis a child without a
// fixed size gets what `available` has across, less its paddings. A child's trailing
// padding is part of its rectangle. Answers the extent the children need along the axis.
int PlaceBoxChildren(CContainerUI& box, SIZE available, POINT origin, bool vertical);

}  // namespace SkinUI
