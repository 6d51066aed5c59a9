// Diagnostic helpers kept for debugging sessions; release code does not call them.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Accepts a printf-style format and its arguments and does nothing: the engine logs nothing.
void SKINUI_API SKIN__Trace(LPCWSTR pstrFormat, ...);

// The symbolic name of a common window message ("WM_PAINT"), or the number as "0x%04X".
// The number form lives in one static buffer that the next call overwrites.
LPCWSTR SKINUI_API SKIN__TraceMsg(UINT uMsg);

}  // namespace SkinUI
