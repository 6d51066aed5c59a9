#include "engine/window/InputRouter.h"

#include <cctype>
#include <cstddef>
#include <cwchar>

#include "engine/controls/ControlUI.h"
#include "engine/core/Point.h"
#include "engine/core/SystemLibrary.h"
#include "engine/markup/ResourceSource.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

const UINT kHoverTimeWithoutTooltip = 400;  // ms
const WORD kKeyStateAlt = 0x20;

// The tool record without its trailing reserved pointer: 44 bytes on 32-bit Windows, and the
// same fields (64 bytes) on 64-bit Windows, where a fixed 44 would cut the text pointer.
const UINT kToolInfoSize = static_cast<UINT>(offsetof(TTTOOLINFOW, lpReserved));
static_assert(sizeof(void*) != 4 || offsetof(TTTOOLINFOW, lpReserved) == 44,
              "the 32-bit tool record is 44 bytes");

const UINT kTabOrder = FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST;

typedef BOOL(WINAPI* InitCommonControlsExProc)(const INITCOMMONCONTROLSEX*);

// The common controls (the tooltip window class among them) come from the system's
// comctl32, loaded rather than imported: it is not one of the libraries the system always
// takes from its own folder. The manifest's dependency still picks version 6. Started once,
// by the first tooltip of the process: nothing before it needs them.
void StartCommonControls() {
  static bool started = false;
  if (started) return;
  started = true;
  HMODULE comctl32 = LoadSystemLibrary(L"comctl32.dll");
  if (comctl32 == nullptr) return;
  const InitCommonControlsExProc init = reinterpret_cast<InitCommonControlsExProc>(
      reinterpret_cast<void*>(::GetProcAddress(comctl32, "InitCommonControlsEx")));
  if (init == nullptr) return;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  init(&classes);
}

// State of one Tab search (see FindFromTab).
struct TabSearch {
  CControlUI* focus;  // where the walk starts; null: the first tab stop is the answer
  CControlUI* last;   // the last tab stop seen so far
  bool forward;
  bool nextIsIt;  // forward: the focus has been passed, the next tab stop is the answer
};

// State of one Alt-key search (see FindFromShortcut).
struct ShortcutSearch {
  WCHAR ch;       // upper-cased
  bool pickNext;  // a control with the shortcut has been seen
};

// The modifier state that key, wheel and set-cursor events carry.
WORD KeyStateFromKeyboard() {
  WORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= kKeyStateAlt;
  return state;
}

// The C library's upper-casing, which is defined for single-byte values only; wider
// characters (an Alt key typed in another script) stay as they are.
WCHAR UpperCase(WCHAR ch) {
  return ch <= 0xFF ? static_cast<WCHAR>(std::toupper(static_cast<int>(ch))) : ch;
}

bool ClassContains(CControlUI* control, LPCWSTR part) {
  LPCWSTR name = control->GetClass();
  return name != nullptr && std::wcsstr(name, part) != nullptr;
}

// A rich edit that wants the Tab key keeps it from moving the focus. This product builds no
// rich edit control, so only a control that claims to be one (class name and interface) and
// thus keeps a rich edit's default of taking Tab characters is let through.
bool FocusWantsTab(CControlUI* focus) {
  return focus != nullptr && focus->IsVisible() && focus->IsEnabled() &&
         ClassContains(focus, L"RichEditUI") && focus->GetInterface(L"RichEdit") != nullptr;
}

}  // namespace

CInputRouter::CInputRouter(CPaintManagerUI& owner) : manager(owner) {}

CInputRouter::~CInputRouter() { DestroyTooltip(); }

void CInputRouter::DestroyTooltip() {
  if (tooltipWindow != nullptr) ::DestroyWindow(tooltipWindow);
  tooltipWindow = nullptr;
}

bool CInputRouter::WindowAlive() const { return manager.HasWindow(); }

CControlUI* CInputRouter::FindOwnControl(POINT pt) const {
  CControlUI* control = manager.FindControl(pt);
  // A control of a nested window's manager never gets this manager's mouse events.
  return control != nullptr && control->GetManager() == &manager ? control : nullptr;
}

void CInputRouter::SendKeyEvent(CControlUI* control, int type, WPARAM wParam) {
  TEventUI event = MakeEvent(type, nullptr);
  event.key = static_cast<WCHAR>(wParam);
  event.mousePos = lastMousePos;
  event.keyState = KeyStateFromKeyboard();
  control->Event(event);
}

// ---------------------------------------------------------------- capture, reset, death

void CInputRouter::SetCapture() {
  ::SetCapture(manager.GetPaintWindow());
  mouseCaptured = true;
}

void CInputRouter::ReleaseCapture() {
  ::ReleaseCapture();
  mouseCaptured = false;
}

void CInputRouter::Reset() {
  SetFocus(nullptr);
  keyControl = hotControl = clickControl = nullptr;
  focusNeeded = true;
}

void CInputRouter::Forget(CControlUI* control) {
  if (control == keyControl) keyControl = nullptr;
  if (control == hotControl) hotControl = nullptr;
  if (control == clickControl) clickControl = nullptr;
  if (control == focus) {
    focus = nullptr;
    ++focusChanges;
  }
  if (control == focusTarget) focusTarget = nullptr;
  if (control == focusLoser) focusLoser = nullptr;
}

// ---------------------------------------------------------------- focus

bool CInputRouter::DropFocus(CControlUI* next) {
  if (focus == nullptr) return false;
  CControlUI* old = focus;
  // Let go first: while the old control hears of its loss, nobody has the focus, and what
  // its handlers do with the focus is a new move of its own.
  focus = nullptr;
  focusLoser = old;
  const unsigned changes = ++focusChanges;
  TEventUI event = MakeEvent(EVENT_KILLFOCUS, next);
  old->Event(event);
  // The event may have ended the window or the old control (which is then forgotten).
  if (WindowAlive() && focusLoser == old) manager.SendNotify(old, L"killfocus");
  focusLoser = nullptr;
  return focusChanges != changes;
}

void CInputRouter::SetFocus(CControlUI* control) {
  HWND window = manager.GetPaintWindow();
  if (window != nullptr && ::GetFocus() != window && control != focus) ::SetFocus(window);
  if (control == focus) return;
  focusTarget = control;
  if (DropFocus(control) || !WindowAlive()) return;
  // The control may have died while the old focus heard of its loss.
  if (control == nullptr || focusTarget != control) return;
  focusTarget = nullptr;
  if (control->GetManager() != &manager || !control->IsVisible() || !control->IsEnabled()) return;
  focus = control;
  ++focusChanges;
  TEventUI event = MakeEvent(EVENT_SETFOCUS, control);
  control->Event(event);
  if (WindowAlive() && focus == control) manager.SendNotify(control, L"setfocus");
}

void CInputRouter::SetFocusNeeded(CControlUI* control) {
  HWND window = manager.GetPaintWindow();
  if (window != nullptr) ::SetFocus(window);
  if (control == nullptr) return;
  if (DropFocus(control) || !WindowAlive()) return;
  // The focus goes to the tab stop before the control, silently; the Tab move forward that
  // the next paint makes after its layout then lands on the control with every event.
  CControlUI* root = manager.GetRoot();
  TabSearch search = {control, nullptr, false, false};
  focus = root != nullptr ? root->FindControl(FindFromTab, &search, kTabOrder) : nullptr;
  ++focusChanges;
  focusNeeded = true;
  if (root != nullptr) root->NeedUpdate();
}

bool CInputRouter::SetNextTabControl(bool forward) {
  CControlUI* root = manager.GetRoot();
  if (manager.IsUpdateNeeded() && forward) {
    // Positions are stale: the move happens in the next paint, after the layout.
    focusNeeded = true;
    HWND window = manager.GetPaintWindow();
    if (window != nullptr) ::InvalidateRect(window, nullptr, FALSE);
    return true;
  }
  TabSearch search = {focus, nullptr, forward, false};
  CControlUI* next = root != nullptr ? root->FindControl(FindFromTab, &search, kTabOrder) : nullptr;
  if (next == nullptr) {
    if (forward) {
      // Past the last tab stop: wrap around to the first.
      TabSearch fromStart = {nullptr, nullptr, true, false};
      next = root != nullptr ? root->FindControl(FindFromTab, &fromStart, kTabOrder) : nullptr;
    } else {
      // Before the first tab stop: wrap around to the last one seen.
      next = search.last;
    }
  }
  focusNeeded = false;
  if (next != nullptr) SetFocus(next);
  return true;
}

CControlUI* CALLBACK CInputRouter::FindFromTab(CControlUI* pThis, LPVOID pData) {
  TabSearch* search = static_cast<TabSearch*>(pData);
  if (pThis == search->focus) {
    if (search->forward) search->nextIsIt = true;
    return search->forward ? nullptr : search->last;
  }
  if ((pThis->GetControlFlags() & CTRLFLAG_TABSTOP) == 0) return nullptr;
  search->last = pThis;
  return search->nextIsIt || search->focus == nullptr ? pThis : nullptr;
}

CControlUI* CALLBACK CInputRouter::FindFromShortcut(CControlUI* pThis, LPVOID pData) {
  if (!pThis->IsVisible()) return nullptr;
  ShortcutSearch* search = static_cast<ShortcutSearch*>(pData);
  const WCHAR shortcut = pThis->GetShortcut();
  // A control without a shortcut (0) never matches, whatever character came.
  if (shortcut != 0 && UpperCase(shortcut) == search->ch) search->pickNext = true;
  // A label only names the control that follows it in the search.
  return search->pickNext && !ClassContains(pThis, L"LabelUI") ? pThis : nullptr;
}

// ---------------------------------------------------------------- keyboard pre-handling

bool CInputRouter::PreHandleKeys(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (uMsg) {
    case WM_KEYDOWN:
      if (wParam != VK_TAB) return false;
      if (FocusWantsTab(focus)) return false;
      SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
      return true;

    case WM_SYSCHAR: {
      CControlUI* root = manager.GetRoot();
      if (root == nullptr) return false;
      ShortcutSearch search = {UpperCase(static_cast<WCHAR>(wParam)), false};
      CControlUI* target = root->FindControl(FindFromShortcut, &search,
                                             FIND_ENABLED | FIND_TOP_FIRST | FIND_ME_FIRST);
      if (target == nullptr) return false;
      target->SetFocus();
      if (WindowAlive()) target->Activate();
      return true;
    }

    case WM_SYSKEYDOWN:
      if (focus != nullptr) SendKeyEvent(focus, EVENT_SYSKEY, wParam);
      return false;

    default:
      return false;
  }
}

// ---------------------------------------------------------------- message rows

bool CInputRouter::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonPress(uMsg, wParam, lParam);
      return false;
    case WM_LBUTTONUP:
      OnButtonUp(wParam, lParam);
      return false;
    case WM_KEYDOWN:
      if (focus == nullptr) return false;
      keyControl = focus;
      SendKeyEvent(focus, EVENT_KEYDOWN, wParam);
      return false;
    case WM_KEYUP: {
      if (keyControl == nullptr) return false;
      CControlUI* control = keyControl;
      keyControl = nullptr;
      SendKeyEvent(control, EVENT_KEYUP, wParam);
      return false;
    }
    case WM_CHAR:
      if (focus != nullptr) SendKeyEvent(focus, EVENT_CHAR, wParam);
      return false;
    case WM_CLOSE:
      OnClose();  // the frame's own close handling goes on
      return false;
    case WM_SIZE:
      if (focus != nullptr) {
        TEventUI event = MakeEvent(EVENT_WINDOWSIZE, focus);
        focus->Event(event);
      }
      return false;
    case WM_MOUSEHOVER:
      return OnMouseHover(lParam);
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return false;
    case WM_CONTEXTMENU:
      OnContextMenu(wParam, lParam);
      return false;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam, lParam);
      return false;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam);
    default:
      return false;
  }
}

void CInputRouter::OnMouseMove(LPARAM lParam) {
  HWND window = manager.GetPaintWindow();
  if (!mouseTracking) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = window;
    track.dwHoverTime = tooltipWindow == nullptr
                            ? kHoverTimeWithoutTooltip
                            : static_cast<DWORD>(::SendMessageW(tooltipWindow, TTM_GETDELAYTIME,
                                                                TTDT_INITIAL, 0));
    ::TrackMouseEvent(&track);
    mouseTracking = true;
  }
  const POINT pt = CPoint(lParam);
  lastMousePos = pt;
  CControlUI* newHot = manager.FindControl(pt);
  if (newHot != nullptr && newHot->GetManager() != &manager) return;
  // One record serves the leave, enter and move events, so they share the timestamp.
  TEventUI event = MakeEvent(EVENT_MOUSELEAVE, nullptr);
  event.mousePos = pt;
  if (newHot != hotControl && hotControl != nullptr) {
    CControlUI* leaving = hotControl;
    hotControl = nullptr;
    event.sender = leaving;
    leaving->Event(event);
    if (!WindowAlive()) return;
    if (tooltipWindow != nullptr) {
      ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolInfo));
    }
  }
  if (newHot != hotControl && newHot != nullptr) {
    hotControl = newHot;
    event.type = EVENT_MOUSEENTER;
    event.sender = newHot;
    newHot->Event(event);
    if (!WindowAlive()) return;
  }
  // The pressed control sees every move, also outside itself. Both may have died in the
  // events above; dead ones are forgotten, so the members are read again.
  CControlUI* mover = clickControl != nullptr ? clickControl : hotControl;
  if (mover != nullptr) {
    event.type = EVENT_MOUSEMOVE;
    event.sender = mover;
    mover->Event(event);
  }
}

void CInputRouter::OnButtonPress(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ::SetFocus(manager.GetPaintWindow());
  const POINT pt = CPoint(lParam);
  lastMousePos = pt;
  CControlUI* control = FindOwnControl(pt);
  if (control == nullptr) return;
  // Remembered before anything reaches the control: should the control die meanwhile, it
  // is forgotten again.
  clickControl = control;
  const bool doubleClick = uMsg == WM_LBUTTONDBLCLK;
  if (!doubleClick) {
    control->SetFocus();
    if (!WindowAlive() || clickControl != control) return;
  }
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

void CInputRouter::OnButtonUp(WPARAM wParam, LPARAM lParam) {
  const POINT pt = CPoint(lParam);
  lastMousePos = pt;
  if (clickControl == nullptr) {
    // The pressed control died during the press: the capture it took must not outlive it,
    // or the window would keep the mouse of the whole desktop.
    if (mouseCaptured) ReleaseCapture();
    return;
  }
  ReleaseCapture();
  CControlUI* control = clickControl;
  clickControl = nullptr;
  TEventUI event = MakeEvent(EVENT_BUTTONUP, control);
  event.wParam = wParam;
  event.lParam = lParam;
  event.mousePos = pt;
  event.keyState = LOWORD(wParam);
  control->Event(event);
}

void CInputRouter::OnClose() {
  // The hot and the pressed control are told that the mouse is gone, so that no state of
  // theirs outlives the window.
  TEventUI event = MakeEvent(EVENT_MOUSELEAVE, hotControl);
  event.mousePos = lastMousePos;
  if (hotControl != nullptr) {
    hotControl->Event(event);
    if (!WindowAlive()) return;
  }
  if (clickControl != nullptr) {
    event.type = EVENT_BUTTONUP;
    event.sender = clickControl;
    clickControl->Event(event);
    if (!WindowAlive()) return;
  }
  SetFocus(nullptr);
  if (!WindowAlive()) return;
  // The owner takes the keyboard over before this window goes away.
  HWND owner = ::GetWindow(manager.GetPaintWindow(), GW_OWNER);
  if (owner != nullptr) ::SetFocus(owner);
}

bool CInputRouter::OnMouseHover(LPARAM lParam) {
  mouseTracking = false;  // the next move asks for hover and leave notification again
  const POINT pt = CPoint(lParam);
  CControlUI* control = FindOwnControl(pt);
  if (control == nullptr) return false;
  if (hotControl != nullptr) {
    TEventUI event = MakeEvent(EVENT_MOUSEHOVER, hotControl);
    event.mousePos = pt;
    hotControl->Event(event);
    if (!WindowAlive()) return true;
    // The control under the mouse may have died in its hover event.
    control = FindOwnControl(pt);
    if (control == nullptr) return true;
  }
  const CSkinString tip = control->GetToolTip();
  if (tip.IsEmpty()) return true;

  HWND window = manager.GetPaintWindow();
  HINSTANCE instance = CResourceSource::GetInstance();
  toolInfo = TTTOOLINFOW{};
  toolInfo.cbSize = kToolInfoSize;
  toolInfo.uFlags = TTF_IDISHWND;
  toolInfo.hwnd = window;
  toolInfo.uId = reinterpret_cast<UINT_PTR>(window);
  toolInfo.hinst = instance;
  toolInfo.lpszText = const_cast<LPWSTR>(tip.GetData());
  toolInfo.rect = control->GetPos();
  if (tooltipWindow == nullptr) {
    StartCommonControls();
    tooltipWindow = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                                      nullptr, instance, nullptr);
    if (tooltipWindow != nullptr) {
      ::SendMessageW(tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo));
    }
  }
  if (tooltipWindow != nullptr) {
    ::SendMessageW(tooltipWindow, TTM_SETMAXTIPWIDTH, 0,
                   control->GetScale().Scale(control->GetToolTipWidth()));
    ::SendMessageW(tooltipWindow, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&toolInfo));
    ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&toolInfo));
  }
  // The tooltip window keeps its own copy of the text; the record must not keep pointing
  // into the string that dies here.
  toolInfo.lpszText = nullptr;
  return true;
}

void CInputRouter::OnMouseLeave() {
  if (tooltipWindow != nullptr) {
    ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolInfo));
  }
  // A move to (-1, -1) leaves the hot control. The flag is still set while the move runs,
  // so that the move does not ask for tracking again for a mouse that has left.
  if (mouseTracking) {
    ::SendMessageW(manager.GetPaintWindow(), WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  }
  mouseTracking = false;
}

void CInputRouter::OnContextMenu(WPARAM wParam, LPARAM lParam) {
  POINT pt = CPoint(lParam);
  ::ScreenToClient(manager.GetPaintWindow(), &pt);
  lastMousePos = pt;
  if (clickControl == nullptr) return;
  ReleaseCapture();
  CControlUI* control = clickControl;
  clickControl = nullptr;
  TEventUI event = MakeEvent(EVENT_CONTEXTMENU, control);
  event.mousePos = pt;
  event.keyState = LOWORD(wParam);
  event.lParam = reinterpret_cast<LPARAM>(control);
  control->Event(event);
}

void CInputRouter::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  HWND window = manager.GetPaintWindow();
  POINT pt = CPoint(lParam);
  ::ScreenToClient(window, &pt);
  lastMousePos = pt;
  CControlUI* control = FindOwnControl(pt);
  if (control == nullptr) return;
  TEventUI event = MakeEvent(EVENT_SCROLLWHEEL, control);
  event.wParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? SB_LINEDOWN : SB_LINEUP;
  event.lParam = lParam;
  event.keyState = KeyStateFromKeyboard();
  control->Event(event);
  if (!WindowAlive()) return;
  // Content that scrolled under the resting cursor becomes hot.
  ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(lastMousePos.x, lastMousePos.y));
}

bool CInputRouter::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return false;
  if (mouseCaptured) return true;
  POINT pt = {};
  ::GetCursorPos(&pt);
  ::ScreenToClient(manager.GetPaintWindow(), &pt);
  CControlUI* control = FindOwnControl(pt);
  // Without the flag the class cursor (the arrow) applies.
  if (control == nullptr || (control->GetControlFlags() & CTRLFLAG_SETCURSOR) == 0) return false;
  TEventUI event = MakeEvent(EVENT_SETCURSOR, nullptr);
  event.wParam = wParam;
  event.lParam = lParam;
  event.mousePos = pt;
  event.keyState = KeyStateFromKeyboard();
  control->Event(event);
  return true;
}

}  // namespace SkinUI
