// Leaves the thread's message queue empty, so that no test sees another's messages and
// work the engine defers through the queue (deletions, queued notifications) is done.
#pragma once

#include <windows.h>

namespace testsupport {

// Dispatches whatever is still queued; a WM_QUIT among it is dropped.
inline void DrainQueue() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace testsupport
