// Keyboard focus order and keyboard pre-handling: Tab and Shift+Tab walk the visible, enabled
// tab stops in search order (wrapping at both ends), a focus wanted before the next layout
// waits for that layout, Alt plus a shortcut character activates a control, and system keys
// reach the focused control.
#include <cctype>
#include <cwchar>

#include "engine/controls/ControlUI.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// State of one Tab search (see __FindControlFromTab).
struct TabSearch {
  CControlUI* focus;  // where the walk starts; null: the first tab stop is the answer
  CControlUI* last;   // the last tab stop seen so far
  bool forward;
  bool nextIsIt;  // forward: the focus has been passed, the next tab stop is the answer
};

// State of one Alt-key search (see __FindControlFromShortcut).
struct ShortcutSearch {
  WCHAR ch;       // upper-cased
  bool pickNext;  // a control with the shortcut has been seen
};

const UINT kTabOrder = FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST;

// The C library's upper-casing, which is defined for single-byte values only; wider
// characters (an Alt key typed in another script) stay as they are.
WCHAR UpperCase(WCHAR ch) {
  return ch <= 0xFF ? static_cast<WCHAR>(std::toupper(static_cast<int>(ch))) : ch;
}

bool ClassContains(CControlUI* control, LPCWSTR part) {
  LPCWSTR name = control->GetClass();
  return name != NULL && std::wcsstr(name, part) != NULL;
}

// A rich edit that wants the Tab key keeps it from moving the focus. This product builds no
// rich edit control, so only a control that claims to be one (class name and interface) and
// thus keeps a rich edit's default of taking Tab characters is let through.
bool FocusWantsTab(CControlUI* focus) {
  return focus != NULL && focus->IsVisible() && focus->IsEnabled() &&
         ClassContains(focus, L"RichEditUI") && focus->GetInterface(L"RichEdit") != NULL;
}

}  // namespace

// ---------------------------------------------------------------- search callbacks

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* pThis, LPVOID pData) {
  TabSearch* search = static_cast<TabSearch*>(pData);
  if (pThis == search->focus) {
    if (search->forward) search->nextIsIt = true;
    return search->forward ? NULL : search->last;
  }
  if ((pThis->GetControlFlags() & CTRLFLAG_TABSTOP) == 0) return NULL;
  search->last = pThis;
  return search->nextIsIt || search->focus == NULL ? pThis : NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromShortcut(CControlUI* pThis,
                                                                 LPVOID pData) {
  if (!pThis->IsVisible()) return NULL;
  ShortcutSearch* search = static_cast<ShortcutSearch*>(pData);
  const WCHAR shortcut = pThis->GetShortcut();
  // A control without a shortcut (0) never matches, whatever character came.
  if (shortcut != 0 && UpperCase(shortcut) == search->ch) search->pickNext = true;
  // A label only names the control that follows it in the search.
  return search->pickNext && !ClassContains(pThis, L"LabelUI") ? pThis : NULL;
}

// ---------------------------------------------------------------- focus order

void CPaintManagerUI::DropFocus(CControlUI* pNext) {
  if (focus == NULL) return;
  CControlUI* old = focus;
  TEventUI event = MakeEvent(EVENT_KILLFOCUS, pNext);
  old->Event(event);
  SendNotify(old, L"killfocus");
  focus = NULL;
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
  if (paintWindow != NULL) ::SetFocus(paintWindow);
  if (pControl == NULL) return;
  DropFocus(pControl);
  // The focus goes to the tab stop before the control, silently; the Tab move forward that
  // the next paint makes after its layout then lands on the control with every event.
  TabSearch search = {pControl, NULL, false, false};
  focus = root != NULL ? root->FindControl(__FindControlFromTab, &search, kTabOrder) : NULL;
  focusNeeded = true;
  if (root != NULL) root->NeedUpdate();
}

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  if (updateNeeded && bForward) {
    // Positions are stale: the move happens in the next paint, after the layout.
    focusNeeded = true;
    if (paintWindow != NULL) ::InvalidateRect(paintWindow, NULL, FALSE);
    return true;
  }
  TabSearch search = {focus, NULL, bForward, false};
  CControlUI* next =
      root != NULL ? root->FindControl(__FindControlFromTab, &search, kTabOrder) : NULL;
  if (next == NULL) {
    if (bForward) {
      // Past the last tab stop: wrap around to the first.
      TabSearch fromStart = {NULL, NULL, true, false};
      next = root != NULL ? root->FindControl(__FindControlFromTab, &fromStart, kTabOrder)
                          : NULL;
    } else {
      // Before the first tab stop: wrap around to the last one seen.
      next = search.last;
    }
  }
  if (next != NULL) SetFocus(next);
  focusNeeded = false;
  return true;
}

// ---------------------------------------------------------------- keyboard pre-handling

bool CPaintManagerUI::PreHandleKeys(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (uMsg) {
    case WM_KEYDOWN:
      if (wParam != VK_TAB) return false;
      if (FocusWantsTab(focus)) return false;
      SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
      return true;

    case WM_SYSCHAR: {
      if (root == NULL) return false;
      ShortcutSearch search = {UpperCase(static_cast<WCHAR>(wParam)), false};
      CControlUI* target = root->FindControl(__FindControlFromShortcut, &search,
                                             FIND_ENABLED | FIND_TOP_FIRST | FIND_ME_FIRST);
      if (target == NULL) return false;
      target->SetFocus();
      target->Activate();
      return true;
    }

    case WM_SYSKEYDOWN:
      if (focus != NULL) SendKeyEvent(focus, EVENT_SYSKEY, wParam);
      return false;

    default:
      return false;
  }
}

}  // namespace SkinUI
