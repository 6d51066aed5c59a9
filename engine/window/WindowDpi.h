// What the system says about the dots per inch a window is shown at. The functions that tell
// a window's own monitor apart came after Windows 7 and are looked up at run time.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// The dots per inch of the monitor that holds most of the window: GetDpiForWindow where the
// system has it (Windows 10 1607 on), else GetDpiForMonitor of the window's monitor (Windows
// 8.1), else the screen's LOGPIXELSX, the one figure of the whole desktop that older systems
// know. 96 when nothing answers.
SKINUI_API UINT WindowDpi(HWND hWnd);

// The screen's LOGPIXELSY: what the system's stock fonts and metrics are made for. Read once
// for the process, as the system keeps it for the process's life.
SKINUI_API UINT SystemDpi();

}  // namespace SkinUI
