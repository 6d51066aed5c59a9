// The browser's own small windows: the script error box, the save box of a download nobody
// took, and the context menu shown when the host does not answer S_OK. Each is a top-level
// window with a fixed title (TestBrowserApi.h), a text and an OK button, and none runs a
// modal loop: the browser goes on, a program (or a test) finds the window by its title, and
// Escape, Enter, the button or closing it ends it. The browser closes those still open when
// it is closed itself.
#pragma once

#include <windows.h>

#include <string>

namespace testbrowser {

class CInfoBox {
 public:
  // The new window, or null. `anchor` (screen) places it; null centres it on the screen.
  static HWND Show(const wchar_t* title, const std::wstring& text, const POINT* anchor);
  static bool IsBox(HWND hwnd);
  static const wchar_t* ClassName();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace testbrowser
