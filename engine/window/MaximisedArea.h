// Where a skinned frame goes when it is maximised: the work area of the monitor that holds
// most of it, so that the taskbar stays visible, and, where an auto-hide taskbar waits at an
// edge (it reserves no work area), one pixel less on that edge, so that the pointer can
// still reach the edge and reveal the taskbar.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Edges, one bit each, in the order of the shell's ABE_ values (left, top, right, bottom).
enum : UINT {
  kEdgeLeft = 1u << 0,
  kEdgeTop = 1u << 1,
  kEdgeRight = 1u << 2,
  kEdgeBottom = 1u << 3,
};

// The maximised area relative to the monitor's top-left corner (the coordinates the system
// places a maximised window in), from the monitor's rectangle, its work area and the edges
// where an auto-hide taskbar waits. Pure computation.
RECT MaximisedArea(const RECT& monitor, const RECT& work, UINT autoHideEdges);

// The same for the monitor that holds most of `window`, asking the shell about auto-hide
// taskbars on it.
RECT MaximisedAreaOfWindow(HWND window);

}  // namespace SkinUI
