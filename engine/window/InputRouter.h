// The input half of a paint manager: which control is hot (under the mouse), pressed (it
// got the last press and gets the moves and the release), keyed (it got the last key-down
// and gets the key-up) and focused; mouse capture, hover and the tooltip; the keyboard
// focus order, Tab and Alt shortcuts. It turns the native mouse and keyboard messages of
// the manager's window into control events.
//
// Press and release:
//
//   message          | pressed control before | events                          | after
//   -----------------+------------------------+---------------------------------+---------
//   left/right down, | any                    | SETFOCUS to it (not on double   | it, with
//   double click     |                        | click); BUTTONDOWN, RBUTTONDOWN | capture
//                    |                        | or DBLCLICK                     |
//   move             | set                    | MOUSEMOVE to it, also outside   | same
//   left up          | set                    | BUTTONUP to it                  | none
//   context menu     | set                    | CONTEXTMENU to it               | none
//
// Lifetime rules, the same for every row:
// - A control that dies is forgotten here at once (Forget), so no event goes to a dead one.
// - Any event may end the window (a click that closes the frame). The frame object lives
//   until the message that ended it has been dispatched, but after every event the router
//   checks that the window still exists and does nothing more for a window that is gone.
// - The focus is let go of before the control that loses it hears of it, so a "killfocus"
//   handler may move the focus anywhere, back to the same control included; the handler's
//   choice then stands.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/UIEvents.h"

namespace SkinUI {

class CPaintManagerUI;

class CInputRouter {
 public:
  explicit CInputRouter(CPaintManagerUI& manager);
  ~CInputRouter();
  CInputRouter(const CInputRouter&) = delete;
  CInputRouter& operator=(const CInputRouter&) = delete;

  CControlUI* GetFocus() const { return focus; }
  POINT GetMousePos() const { return lastMousePos; }
  HWND GetTooltipWindow() const { return tooltipWindow; }
  bool IsCaptured() const { return mouseCaptured; }
  bool IsFocusNeeded() const { return focusNeeded; }
  void SetFocusNeededFlag() { focusNeeded = true; }

  void SetCapture();
  void ReleaseCapture();

  void SetFocus(CControlUI* control);
  // Moves the focus to `control` once the pending layout is done (at the next paint).
  void SetFocusNeeded(CControlUI* control);
  bool SetNextTabControl(bool forward);

  // A new tree: nobody has the focus, nothing is hot, pressed or keyed.
  void Reset();
  // A control that dies or leaves the tree.
  void Forget(CControlUI* control);
  void DestroyTooltip();

  // One row of the manager's message handling; true when the message is handled.
  bool HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Tab, Alt + character and system keys during pre-translation; true consumes the message.
  bool PreHandleKeys(UINT uMsg, WPARAM wParam, LPARAM lParam);

  // The manager's search callbacks for Tab order and Alt shortcuts.
  static CControlUI* CALLBACK FindFromTab(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK FindFromShortcut(CControlUI* pThis, LPVOID pData);

 private:
  // False once the window is gone: nothing more is done for it.
  bool WindowAlive() const;
  // The control under the point when it belongs to this manager, else null.
  CControlUI* FindOwnControl(POINT pt) const;
  void SendKeyEvent(CControlUI* control, int type, WPARAM wParam);
  // The focus goes from the focused control to nobody; the old one hears who will take it
  // (`next`, possibly null). True when a handler of the old one has placed the focus itself.
  bool DropFocus(CControlUI* next);

  void OnMouseMove(LPARAM lParam);
  void OnButtonPress(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnButtonUp(WPARAM wParam, LPARAM lParam);
  bool OnMouseHover(LPARAM lParam);
  void OnMouseLeave();
  void OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnMouseWheel(WPARAM wParam, LPARAM lParam);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnClose();

  CPaintManagerUI& manager;
  HWND tooltipWindow = nullptr;
  TOOLINFOW toolInfo = {};
  CControlUI* focus = nullptr;
  CControlUI* hotControl = nullptr;
  CControlUI* clickControl = nullptr;
  CControlUI* keyControl = nullptr;
  POINT lastMousePos = {-1, -1};
  bool focusNeeded = false;
  bool mouseTracking = false;
  bool mouseCaptured = false;
  // Counts every change of the focus, so that a focus move can tell that a handler it
  // called has moved the focus meanwhile.
  unsigned focusChanges = 0;
  // The control a focus move is on its way to; cleared should it die meanwhile.
  CControlUI* focusTarget = nullptr;
  // The control that is hearing of the loss of the focus; cleared should it die meanwhile.
  CControlUI* focusLoser = nullptr;
};

}  // namespace SkinUI
