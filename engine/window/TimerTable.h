// The control timers of one paint manager. Each control names its timers by its own
// identifiers; the table maps them onto native timers of the manager's window, whose
// WM_TIMER the manager turns back into EVENT_TIMER for the control.
//
// Native identifiers are handed out in turn from 4096 + 1 modulo 255, so the first timer
// gets 17, passing over every identifier that an entry of the same window holds; only when
// all 255 are held does the table go on above them. A killed timer keeps its entry, so that
// starting the same timer of the same control again reuses its native identifier.
#pragma once

#include <vector>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// One control timer.
struct TimerEntry {
  CControlUI* sender;  // the control that owns the timer
  UINT localId;        // the control's own timer identifier
  HWND window;         // the window the native timer runs on
  UINT nativeId;       // the identifier given to the platform's SetTimer
  bool killed;
};

class CTimerTable {
 public:
  CTimerTable() = default;
  ~CTimerTable();
  CTimerTable(const CTimerTable&) = delete;
  CTimerTable& operator=(const CTimerTable&) = delete;

  // Starts the control's timer on the window; false when the native timer cannot be made or
  // the control already has this timer running.
  bool Set(HWND window, CControlUI* control, UINT localId, UINT elapse);
  // Stops a running timer and keeps its entry; false when none runs.
  bool Kill(HWND window, CControlUI* control, UINT localId);
  // Stops and forgets every timer of the control on the window.
  void Forget(HWND window, CControlUI* control);
  // Stops the timers of the window and forgets every entry.
  void RemoveAll(HWND window);
  // The running timer behind a native identifier of the window; null when there is none.
  const TimerEntry* Find(HWND window, UINT nativeId) const;

 private:
  static constexpr UINT kCycle = 255;
  static constexpr UINT kNoId = 0xFFFFFFFF;

  TimerEntry* FindEntry(HWND window, CControlUI* control, UINT localId);
  // Whether an entry of the window, running or killed, holds the native identifier.
  bool IsTaken(HWND window, UINT nativeId) const;
  // The next native identifier no entry of the window holds; kNoId when there is none.
  UINT NextFreeId(HWND window);

  std::vector<TimerEntry> entries;
  UINT lastTimerId = 0x1000;
};

}  // namespace SkinUI
