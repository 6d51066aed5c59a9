// Waiting for something the browser does from its message loop.
#pragma once

#include <windows.h>

namespace activextest {

// Dispatches messages until `done` answers true or about `limitMs` milliseconds passed;
// answers `done`'s last answer.
template <class Done>
bool PumpUntil(Done done, DWORD limitMs = 60000) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > limitMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

}  // namespace activextest
