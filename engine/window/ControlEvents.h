// Shared by the paint manager's message rows: every control event starts zeroed and stamped
// with the tick count.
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

}  // namespace SkinUI
