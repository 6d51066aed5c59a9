// A real window driven by a paint manager the way a frame drives it, for hosting ActiveX
// controls: every message goes to the manager first, and what it leaves goes to the default
// procedure. Trees come from inline skin markup.
#pragma once

#include <string>

#include "engine/controls/ControlUI.h"
#include "engine/window/PaintManagerUI.h"
#include "window/TestWindow.h"

namespace activextest {

class HostWindow {
 public:
  // A popup at (left, top) of the screen with the given client size, shown without
  // activation.
  explicit HostWindow(int width = 400, int height = 300, int left = 40, int top = 40);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  SkinUI::CPaintManagerUI& manager() { return manager_; }
  HWND hwnd() const { return window_.GetHWND(); }

  // Builds the markup (the content of a Window element), attaches the tree and, unless told
  // otherwise, lays it out at once; answers the root.
  SkinUI::CControlUI* Attach(const wchar_t* markup, bool layout = true);
  // Lays the tree out again over the whole client area.
  void Layout();
  template <class T>
  T* Find(const wchar_t* name) {
    return static_cast<T*>(manager_.FindControl(name));
  }

 private:
  SkinUI::CPaintManagerUI manager_;
  windowtest::TestWindow window_{L"SkinUIActiveXHost"};
};

// The window's position relative to its parent's client area.
RECT ChildRect(HWND child);

}  // namespace activextest
