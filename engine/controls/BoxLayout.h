// What the two box layouts share: the routine that places their children. The layouts
// differ only in the axis and in where they start.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CContainerUI;

// Places the children of `box` one after the other along the axis from `origin`, floating
// ones through SetFloatPos: fixed sizes first, the rest shared among the flexible children,
// the last of which takes what the rounding left over. Sizes are held to a child's minimum
// first and then its maximum, so the maximum wins. Across the axis a child without a
// fixed size gets what `available` has across, less its paddings. A child's trailing
// padding is part of its rectangle. Answers the extent the children need along the axis.
int PlaceBoxChildren(CContainerUI& box, SIZE available, POINT origin, bool vertical);

}  // namespace SkinUI
