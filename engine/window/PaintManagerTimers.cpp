// Control timers: each control names its timers by its own identifiers; the manager maps
// them onto native timers of its window and turns WM_TIMER into EVENT_TIMER for the control
// (PaintManagerMessages.cpp).
#include "engine/window/PaintManagerUI.h"
#include "engine/window/TimerEntry.h"

namespace SkinUI {

namespace {

TimerEntry* EntryAt(const CStdPtrArray& timers, int index) {
  return static_cast<TimerEntry*>(timers[index]);
}

// The entry of the control's timer on the window, killed or not; SetTimer never makes two.
TimerEntry* FindEntry(const CStdPtrArray& timers, CControlUI* control, HWND window,
                      UINT localId) {
  for (int i = 0; i < timers.GetSize(); ++i) {
    TimerEntry* entry = EntryAt(timers, i);
    if (entry->sender == control && entry->window == window && entry->localId == localId) {
      return entry;
    }
  }
  return NULL;
}

}  // namespace

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  // Without a window the platform would make a thread timer under an identifier of its own
  // choosing, which no entry could name and nothing could stop.
  if (paintWindow == NULL) return false;
  if (TimerEntry* entry = FindEntry(timers, pControl, paintWindow, nTimerID)) {
    // A killed timer restarts under its old native identifier; a running one is refused.
    if (entry->killed && ::SetTimer(paintWindow, entry->nativeId, uElapse, NULL) != 0) {
      entry->killed = false;
      return true;
    }
    return false;
  }
  // 255 identifiers in turn; with the initial 4096 the first timer gets 17.
  lastTimerId = (lastTimerId + 1) % 255;
  if (::SetTimer(paintWindow, lastTimerId, uElapse, NULL) == 0) return false;
  TimerEntry* entry = new TimerEntry{pControl, nTimerID, paintWindow, lastTimerId, false};
  if (!timers.Add(entry)) {
    ::KillTimer(paintWindow, lastTimerId);
    delete entry;
    return false;
  }
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  TimerEntry* entry = FindEntry(timers, pControl, paintWindow, nTimerID);
  if (entry == NULL || entry->killed) return false;
  if (::IsWindow(paintWindow)) ::KillTimer(entry->window, entry->nativeId);
  entry->killed = true;
  return true;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  for (int i = timers.GetSize() - 1; i >= 0; --i) {
    TimerEntry* entry = EntryAt(timers, i);
    if (entry->sender != pControl || entry->window != paintWindow) continue;
    if (!entry->killed) ::KillTimer(entry->window, entry->nativeId);
    delete entry;
    timers.Remove(i);
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  for (int i = 0; i < timers.GetSize(); ++i) {
    TimerEntry* entry = EntryAt(timers, i);
    if (entry->window == paintWindow && !entry->killed && ::IsWindow(paintWindow)) {
      ::KillTimer(entry->window, entry->nativeId);
    }
    // Entries of a window the manager was attached to before are freed as well: the list
    // is emptied below and nothing else refers to them.
    delete entry;
  }
  timers.Empty();
}

}  // namespace SkinUI
