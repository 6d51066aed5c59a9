// The smallest size at which a control tree's fixed parts still fit whole: what a window
// whose skin gives no minimum size may not be made smaller than.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CControlUI;

// Along a box layout's axis the children's sizes and paddings add up, with the child padding
// between them; across it, and in a plain container, the largest child counts. A control with
// a fixed size has that size; one without takes what its children need; either is then held
// to the control's minimum first and its maximum after, as the layouts hold it. Containers
// add their inset. Hidden and floating children take no room.
SIZE MinimumLayoutSize(CControlUI& control);

}  // namespace SkinUI
