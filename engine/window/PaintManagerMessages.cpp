// The paint manager's message handling: native window messages become control events.
//
// MessageHandler runs in fixed steps: (1) nothing without a window; (2) queued
// notifications go out; (3) the message filters may take the message; (4) one row per
// message (the switch below); (5) a row that leaves the message unhandled delivers the
// queue once more and answers false. A row that handles the message returns at once.
// Each row is one case of the switch; rows that need a control under the mouse end as
// unhandled ("break") when there is none or when it belongs to another manager. The longer
// rows are member functions in PaintManagerInput.cpp.
#include "engine/controls/ControlUI.h"
#include "engine/core/Point.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/TimerEntry.h"

namespace SkinUI {

namespace {

const UINT kHoverTimeWithoutTooltip = 400;  // ms

}  // namespace

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (paintWindow == NULL) return false;
  DeliverQueuedNotifications();
  // The size is read on every round: a filter may unregister itself while it runs.
  for (int i = 0; i < messageFilters.GetSize(); ++i) {
    bool handled = false;
    LRESULT answer = static_cast<IMessageFilterUI*>(messageFilters[i])
                         ->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = answer;
      return true;
    }
  }

  switch (uMsg) {
    case WM_TIMER: {
      const UINT nativeId = LOWORD(wParam);
      for (int i = 0; i < timers.GetSize(); ++i) {
        const TimerEntry* entry = static_cast<const TimerEntry*>(timers[i]);
        if (entry->window != paintWindow || entry->nativeId != nativeId || entry->killed) {
          continue;
        }
        TEventUI event = MakeEvent(EVENT_TIMER, entry->sender);
        event.wParam = entry->localId;
        entry->sender->Event(event);
        break;
      }
      break;
    }

    case WM_MOUSEMOVE: {
      if (!mouseTracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = paintWindow;
        track.dwHoverTime =
            tooltipWindow == NULL
                ? kHoverTimeWithoutTooltip
                : static_cast<DWORD>(::SendMessageW(tooltipWindow, TTM_GETDELAYTIME,
                                                    TTDT_INITIAL, 0));
        ::_TrackMouseEvent(&track);
        mouseTracking = true;
      }
      const POINT pt = CPoint(lParam);
      lastMousePos = pt;
      CControlUI* newHot = FindControl(pt);
      if (newHot != NULL && newHot->GetManager() != this) break;
      // One record serves the leave, enter and move events, so they share the timestamp.
      TEventUI event = MakeEvent(EVENT_MOUSELEAVE, NULL);
      event.mousePos = pt;
      if (newHot != hotControl && hotControl != NULL) {
        event.sender = hotControl;
        hotControl->Event(event);
        hotControl = NULL;
        if (tooltipWindow != NULL) {
          ::SendMessageW(tooltipWindow, TTM_TRACKACTIVATE, FALSE,
                         reinterpret_cast<LPARAM>(&toolInfo));
        }
      }
      if (newHot != hotControl && newHot != NULL) {
        event.type = EVENT_MOUSEENTER;
        event.sender = newHot;
        newHot->Event(event);
        hotControl = newHot;
      }
      // The pressed control sees every move, also outside itself.
      CControlUI* mover = clickControl != NULL ? clickControl : newHot;
      if (mover != NULL) {
        event.type = EVENT_MOUSEMOVE;
        event.sender = mover;
        mover->Event(event);
      }
      break;
    }

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonPress(uMsg, wParam, lParam);
      break;

    case WM_LBUTTONUP: {
      const POINT pt = CPoint(lParam);
      lastMousePos = pt;
      if (clickControl == NULL) {
        // The pressed control died during the press: the capture it took must not outlive
        // it, or the window would keep the mouse of the whole desktop.
        if (mouseCaptured) ReleaseCapture();
        break;
      }
      ReleaseCapture();
      TEventUI event = MakeEvent(EVENT_BUTTONUP, clickControl);
      event.wParam = wParam;
      event.lParam = lParam;
      event.mousePos = pt;
      event.keyState = LOWORD(wParam);
      clickControl->Event(event);
      clickControl = NULL;
      break;
    }

    case WM_KEYDOWN:
      if (focus == NULL) break;
      SendKeyEvent(focus, EVENT_KEYDOWN, wParam);
      keyControl = focus;
      break;

    case WM_KEYUP:
      if (keyControl == NULL) break;
      SendKeyEvent(keyControl, EVENT_KEYUP, wParam);
      keyControl = NULL;
      break;

    case WM_CHAR:
      if (focus != NULL) SendKeyEvent(focus, EVENT_CHAR, wParam);
      break;

    case WM_CLOSE:
      OnCloseMessage();  // the frame's own close handling goes on
      break;

    case WM_ERASEBKGND:
      // Painting covers every pixel through the off-screen bitmap; erasing would flicker.
      lRes = 1;
      return true;

    case WM_PAINT:
      if (OnPaintMessage(lRes)) return true;
      break;

    case WM_PRINTCLIENT:
      if (OnPrintClientMessage(wParam, lParam, lRes)) return true;
      break;

    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(lParam);  // the default procedure and the frame still see it
      break;

    case WM_SIZE:
      if (focus != NULL) {
        TEventUI event = MakeEvent(EVENT_WINDOWSIZE, focus);
        focus->Event(event);
      }
      if (root != NULL) root->NeedUpdate();
      return true;

    case WM_MOUSEHOVER:
      if (OnMouseHover(lParam)) return true;
      break;

    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;

    case WM_CONTEXTMENU:
      OnContextMenu(wParam, lParam);
      break;

    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam, lParam);
      break;

    case WM_SETCURSOR:
      if (OnSetCursor(wParam, lParam)) return true;
      break;

    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (ReflectToChild(uMsg, wParam, lParam, lRes)) return true;
      break;

    case kDelayedCleanupMessage:
      // One at a time off the front: a dying control may defer the deletion of others,
      // which then go in this same pass.
      while (!delayedCleanup.IsEmpty()) {
        CControlUI* control = static_cast<CControlUI*>(delayedCleanup[0]);
        delayedCleanup.Remove(0);
        delete control;
      }
      break;

    default:
      break;
  }

  DeliverQueuedNotifications();
  return false;
}

}  // namespace SkinUI
