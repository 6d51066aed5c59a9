// Small pieces shared by the paint manager's message rows: every control event starts zeroed
// and stamped with the tick count, and mouse messages carry a signed client point in lParam.
#pragma once

#include "engine/core/UIEvents.h"

namespace SkinUI {

// A zeroed event of `type` for `sender`, stamped now.
inline TEventUI MakeEvent(int type, CControlUI* sender) {
  TEventUI event = {};
  event.type = type;
  event.sender = sender;
  event.timestamp = ::GetTickCount();
  return event;
}

// The point of a mouse message: signed low word x, signed high word y.
inline POINT PointFromLParam(LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return pt;
}

}  // namespace SkinUI
