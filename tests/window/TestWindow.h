// Windows for the window tests: a CWindowWnd that records what reaches it, and helpers that
// leave the thread's queue empty between tests.
#pragma once

#include <functional>
#include <vector>

#include "engine/window/WindowWnd.h"
#include "support/MessageQueue.h"

namespace windowtest {

// One message as HandleMessage saw it.
struct Seen {
  UINT message;
  WPARAM wParam;
};

class TestWindow final : public SkinUI::CWindowWnd {
 public:
  explicit TestWindow(LPCWSTR windowClass = L"SkinUITestWindow", LPCWSTR superClass = nullptr)
      : windowClass_(windowClass), superClass_(superClass) {}
  ~TestWindow() {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }

  // Runs before the default handling; answers true when it handled the message (the answer
  // then goes to *result).
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> onMessage;
  // Runs at the end of OnFinalMessage.
  std::function<void()> onFinal;

  std::vector<Seen> seen;
  int finalMessages = 0;
  HWND finalWindow = nullptr;
  HWND hwndDuringFinal = reinterpret_cast<HWND>(-1);
  LONG_PTR userDataDuringFinal = -1;
  HANDLE propertyDuringFinal = reinterpret_cast<HANDLE>(-1);

  WNDPROC OldWndProc() const { return oldWndProc; }
  bool IsSubclassed() const { return subclassed; }

  int Count(UINT message) const {
    int n = 0;
    for (const Seen& s : seen) n += s.message == message ? 1 : 0;
    return n;
  }
  int Count(UINT message, WPARAM wParam) const {
    int n = 0;
    for (const Seen& s : seen) n += s.message == message && s.wParam == wParam ? 1 : 0;
    return n;
  }

 protected:
  LPCWSTR GetWindowClass() const override { return windowClass_; }
  LPCWSTR GetSuperClassName() const override { return superClass_; }

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    seen.push_back({uMsg, wParam});
    LRESULT result = 0;
    if (onMessage && onMessage(uMsg, wParam, lParam, &result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }

  void OnFinalMessage(HWND hWnd) override {
    ++finalMessages;
    finalWindow = hWnd;
    hwndDuringFinal = hwnd;
    userDataDuringFinal = ::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    propertyDuringFinal = ::GetPropW(hWnd, L"WndX");
    if (onFinal) onFinal();
  }

 private:
  LPCWSTR windowClass_;
  LPCWSTR superClass_;
};

using testsupport::DrainQueue;

// The work area of the monitor nearest to the window (the whole screen without a window
// manager).
inline RECT WorkArea(HWND hWnd) {
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

inline RECT WindowRect(HWND hWnd) {
  RECT rc = {};
  ::GetWindowRect(hWnd, &rc);
  return rc;
}

inline SIZE ClientSize(HWND hWnd) {
  RECT rc = {};
  ::GetClientRect(hWnd, &rc);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

// A key-down message as the keyboard would post it: repeat count 1 and the key's scan code.
inline LPARAM KeyDownLParam(UINT virtualKey) {
  const UINT scan = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  return static_cast<LPARAM>(1 | (scan << 16));
}

}  // namespace windowtest
