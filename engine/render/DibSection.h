// 32-bit DIB sections, the engine's drawing surface and picture format.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// A 32-bit BI_RGB DIB section with rows top to bottom; `bits` receives its pixels
// (blue, green, red, alpha in memory). Null when it cannot be made.
SKINUI_API HBITMAP CreateDibSection32(HDC hDC, int width, int height, void** bits);

}  // namespace SkinUI
