// Support for the control tests: a paint manager attached to a real hidden window that
// forwards its messages to the manager, and solid test pictures made in memory. They paint
// into the shared testsupport::CDibCanvas and listen through testsupport::CNotifyRecorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/core/SkinString.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"

namespace controlstest {

// A hidden popup window whose messages go to its paint manager first.
class ManagerWindow {
 public:
  explicit ManagerWindow(int width = 400, int height = 300);
  ~ManagerWindow();
  ManagerWindow(const ManagerWindow&) = delete;
  ManagerWindow& operator=(const ManagerWindow&) = delete;

  SkinUI::CPaintManagerUI& manager() { return *manager_; }
  HWND hwnd() const { return hwnd_; }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(hwnd_, message, wParam, lParam);
  }
  void MouseMove(int x, int y) { Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  void ButtonDown(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void ButtonUp(int x, int y) { Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void Key(UINT virtualKey) {
    Send(WM_KEYDOWN, virtualKey, 1);
    Send(WM_KEYUP, virtualKey, 0xC0000001);
  }
  // Dispatches whatever the thread has queued (deferred deletions among it).
  void Pump();

  // Destroys the manager (and with it the control tree) before the window.
  void DestroyManager();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::unique_ptr<SkinUI::CPaintManagerUI> manager_;
};

// An opaque picture of `colors.size()` side by side parts, each `partWidth` x `height` in
// one colour (0x00RRGGBB), entered into the manager's image table under `name`.
void AddStripImage(SkinUI::CPaintManagerUI& manager, LPCWSTR name,
                   const std::vector<DWORD>& colors, int partWidth, int height);

inline RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

inline std::string Describe(const RECT& rc) {
  return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
         std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

inline void ExpectRect(const RECT& expected, const RECT& actual, const std::string& what) {
  EXPECT_EQ(Describe(expected), Describe(actual)) << what;
}

}  // namespace controlstest
