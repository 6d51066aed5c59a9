/*
 * Swaps the cursor, then restores it on destruction.
 */
#include "engine/core/WaitCursor.h"

namespace SkinUI {

// SetCursor returns the cursor it replaced.
CWaitCursor::CWaitCursor() : origCursor(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor() { ::SetCursor(origCursor); }

}  // namespace SkinUI
