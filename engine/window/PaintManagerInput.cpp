// The paint manager's input rows: closing, size limits, hover and tooltips, the mouse leaving
// the window, button presses, the context menu, the wheel, the cursor, key events and the
// reflection of native child windows' messages. MessageHandler (PaintManagerMessages.cpp)
// calls them from its switch.
#include <cstddef>

#include "engine/controls/ControlUI.h"
#include "engine/core/Point.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

const UINT kReflectedMessageBase = 0x2000;  // OCM__BASE
const WORD kKeyStateAlt = 0x20;

// The tool record without its trailing reserved pointer: 44 bytes on 32-bit Windows, and the
// same fields (64 bytes) on 64-bit Windows, where a fixed 44 would cut the text pointer.
const UINT kToolInfoSize = static_cast<UINT>(offsetof(TTTOOLINFOW, lpReserved));
static_assert(sizeof(void*) != 4 || offsetof(TTTOOLINFOW, lpReserved) == 44,
              "the 32-bit tool record is 44 bytes");

}  // namespace

HWND CPaintManagerUI::GetTooltipWindow() const { return tooltipWindow; }

SIZE CPaintManagerUI::GetClientSize() const {
  RECT rc = {};
  if (paintWindow != NULL) ::GetClientRect(paintWindow, &rc);
  SIZE size = {rc.right - rc.left, rc.bottom - rc.top};
  return size;
}

WORD CPaintManagerUI::GetKeyStateFromKeyboard() {
  WORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= kKeyStateAlt;
  return state;
}

CControlUI* CPaintManagerUI::FindOwnControl(POINT pt) const {
  CControlUI* control = FindControl(pt);
  // A control of a nested window's manager never gets this manager's mouse events.
  return control != NULL && control->GetManager() == this ? control : NULL;
}

void CPaintManagerUI::SendKeyEvent(CControlUI* pControl, int type, WPARAM wParam) const {
  TEventUI event = MakeEvent(type, NULL);
  event.key = static_cast<WCHAR>(wParam);
  event.mousePos = lastMousePos;
  event.keyState = GetKeyStateFromKeyboard();
  pControl->Event(event);
}

// ---------------------------------------------------------------- window rows

void CPaintManagerUI::OnCloseMessage() {
  // The hot and the pressed control are told that the mouse is gone, so that no state of
  // theirs outlives the window.
  TEventUI event = MakeEvent(EVENT_MOUSELEAVE, hotControl);
  event.mousePos = lastMousePos;
  if (hotControl != NULL) hotControl->Event(event);
  if (clickControl != NULL) {
    event.type = EVENT_BUTTONUP;
    event.sender = clickControl;
    clickControl->Event(event);
  }
  SetFocus(NULL);
  // The owner takes the keyboard over before this window goes away.
  HWND owner = ::GetWindow(paintWindow, GW_OWNER);
  if (owner != NULL) ::SetFocus(owner);
}

void CPaintManagerUI::OnGetMinMaxInfo(LPARAM lParam) const {
  MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info == NULL) return;
  if (minInfo.cx > 0) info->ptMinTrackSize.x = minInfo.cx;
  if (minInfo.cy > 0) info->ptMinTrackSize.y = minInfo.cy;
  if (maxInfo.cx > 0) info->ptMaxTrackSize.x = maxInfo.cx;
  if (maxInfo.cy > 0) info->ptMaxTrackSize.y = maxInfo.cy;
}

// ---------------------------------------------------------------- hover and tooltips

bool CPaintManagerUI::OnMouseHover(LPARAM lParam) {
  mouseTracking = false;  // the next move asks for hover and leave notification again
  const POINT pt = CPoint(lParam);
  CControlUI* control = FindOwnControl(pt);
  if (control == NULL) return false;
  if (hotControl != NULL) {
    TEventUI event = MakeEvent(EVENT_MOUSEHOVER, hotControl);
    event.mousePos = pt;
    hotControl->Event(event);
  }
  const CSkinString tip = control->GetToolTip();
  if (tip.IsEmpty()) return true;

  toolInfo = TTTOOLINFOW{};
  toolInfo.cbSize = kToolInfoSize;
  toolInfo.uFlags = TTF_IDISHWND;
  toolInfo.hwnd = paintWindow;
  toolInfo.uId = reinterpret_cast<UINT_PTR>(paintWindow);
  toolInfo.hinst = m_hInstance;
  toolInfo.lpszText = const_cast<LPWSTR>(tip.GetData());
  toolInfo.rect = control->GetPos();
  if (tooltipWindow == NULL) {
    tooltipWindow = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, paintWindow,
                                      NULL, m_hInstance, NULL);
    if (tooltipWindow != NULL) {
      ::SendMessageW(tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo));
    }
  }
  if (tooltipWindow != NULL) {
    ::SendMessageW(tooltipWindow, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
    ::SendMessageW(tooltipWindow, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&toolInfo));
    ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&toolInfo));
  }
  // The tooltip window keeps its own copy of the text; the record must not keep pointing
  // into the string that dies here.
  toolInfo.lpszText = NULL;
  return true;
}

void CPaintManagerUI::OnMouseLeave() {
  if (tooltipWindow != NULL) {
    ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolInfo));
  }
  // A move to (-1, -1) leaves the hot control. The flag is still set while the move runs,
  // so that the move does not ask for tracking again for a mouse that has left.
  if (mouseTracking) ::SendMessageW(paintWindow, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  mouseTracking = false;
}

// ---------------------------------------------------------------- buttons, menu, wheel

void CPaintManagerUI::OnButtonPress(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ::SetFocus(paintWindow);
  const POINT pt = CPoint(lParam);
  lastMousePos = pt;
  CControlUI* control = FindOwnControl(pt);
  if (control == NULL) return;
  // Remembered before anything reaches the control: should the control die meanwhile, its
  // reaping clears the pointer again.
  clickControl = control;
  const bool doubleClick = uMsg == WM_LBUTTONDBLCLK;
  if (!doubleClick) control->SetFocus();
  SetCapture();
  int type = EVENT_BUTTONDOWN;
  if (uMsg == WM_RBUTTONDOWN) type = EVENT_RBUTTONDOWN;
  if (doubleClick) type = EVENT_DBLCLICK;
  TEventUI event = MakeEvent(type, control);
  event.mousePos = pt;
  event.keyState = LOWORD(wParam);
  if (!doubleClick) {
    event.wParam = wParam;
    event.lParam = lParam;
  }
  control->Event(event);
}

void CPaintManagerUI::OnContextMenu(WPARAM wParam, LPARAM lParam) {
  POINT pt = CPoint(lParam);
  ::ScreenToClient(paintWindow, &pt);
  lastMousePos = pt;
  if (clickControl == NULL) return;
  ReleaseCapture();
  TEventUI event = MakeEvent(EVENT_CONTEXTMENU, clickControl);
  event.mousePos = pt;
  event.keyState = LOWORD(wParam);
  event.lParam = reinterpret_cast<LPARAM>(clickControl);
  clickControl->Event(event);
  clickControl = NULL;
}

void CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT pt = CPoint(lParam);
  ::ScreenToClient(paintWindow, &pt);
  lastMousePos = pt;
  CControlUI* control = FindOwnControl(pt);
  if (control == NULL) return;
  TEventUI event = MakeEvent(EVENT_SCROLLWHEEL, control);
  event.wParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP;
  event.lParam = lParam;
  event.keyState = GetKeyStateFromKeyboard();
  control->Event(event);
  // Content that scrolled under the resting cursor becomes hot.
  ::SendMessageW(paintWindow, WM_MOUSEMOVE, 0, MAKELPARAM(lastMousePos.x, lastMousePos.y));
}

bool CPaintManagerUI::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return false;
  if (mouseCaptured) return true;
  POINT pt = {};
  ::GetCursorPos(&pt);
  ::ScreenToClient(paintWindow, &pt);
  CControlUI* control = FindOwnControl(pt);
  // Without the flag the class cursor (the arrow) applies.
  if (control == NULL || (control->GetControlFlags() & CTRLFLAG_SETCURSOR) == 0) return false;
  TEventUI event = MakeEvent(EVENT_SETCURSOR, NULL);
  event.wParam = wParam;
  event.lParam = lParam;
  event.mousePos = pt;
  event.keyState = GetKeyStateFromKeyboard();
  control->Event(event);
  return true;
}

// ---------------------------------------------------------------- native children

bool CPaintManagerUI::ReflectToChild(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lRes) const {
  // Notifications and commands of native child windows go back to the child that sent them,
  // which can then act on them itself.
  if (uMsg == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != NULL) {
      lRes = ::SendMessageW(header->hwndFrom, kReflectedMessageBase + uMsg, wParam, lParam);
    }
    return true;
  }
  // Menus and accelerators send WM_COMMAND without a window: those are the frame's.
  if (lParam == 0) return false;
  lRes = ::SendMessageW(reinterpret_cast<HWND>(lParam), kReflectedMessageBase + uMsg, wParam,
                        lParam);
  return true;
}

}  // namespace SkinUI
