// One control timer of a paint manager. A killed entry stays in the list, so that starting
// the same timer of the same control again reuses its native identifier.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

struct TimerEntry {
  CControlUI* sender;  // the control that owns the timer
  UINT localId;        // the control's own timer identifier
  HWND window;         // the window the native timer runs on
  UINT nativeId;       // the identifier given to the platform's SetTimer
  bool killed;
};

}  // namespace SkinUI
