// The child window a windowed ActiveX object lives in, made by its site as a child of the
// paint manager's window. It deletes itself when its native window is gone, but never while
// one of its own messages is still being handled: a focus change inside the object can
// deactivate it, and deactivation destroys this window from inside its own handler.
#pragma once

#include "engine/window/WindowWnd.h"

namespace SkinUI {

class CActiveXCtrl;

class SKINUI_API CActiveXWnd final : public CWindowWnd {
 public:
  // A new window object with its native window; null (and nothing left behind) when the
  // window cannot be made.
  static CActiveXWnd* Open(CActiveXCtrl* pOwner, HWND hWndParent);

  // The site lets go of the window: no message reaches the site any more.
  void Detach();

 protected:
  LPCWSTR GetWindowClass() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  CActiveXWnd() = default;
  ~CActiveXWnd() = default;

  // Sends a verb to the object with this window as its parent.
  void DoVerb(LONG iVerb);
  LRESULT OnSetFocus();
  LRESULT OnMouseActivate(bool& bHandled);

  CActiveXCtrl* owner = nullptr;
  bool open = false;          // the native window exists (Create succeeded)
  int dispatchDepth = 0;      // HandleMessage calls of this window still running
  bool finalPending = false;  // the window is gone; delete when the last call returns
};

}  // namespace SkinUI
