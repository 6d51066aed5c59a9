#include "engine/window/TimerTable.h"

namespace SkinUI {

CTimerTable::~CTimerTable() {
  for (const TimerEntry& entry : entries) {
    if (!entry.killed && ::IsWindow(entry.window)) ::KillTimer(entry.window, entry.nativeId);
  }
}

TimerEntry* CTimerTable::FindEntry(HWND window, CControlUI* control, UINT localId) {
  for (TimerEntry& entry : entries) {
    if (entry.sender == control && entry.window == window && entry.localId == localId) {
      return &entry;
    }
  }
  return nullptr;
}

bool CTimerTable::Set(HWND window, CControlUI* control, UINT localId, UINT elapse) {
  // Without a window the platform would make a thread timer under an identifier of its own
  // choosing, which no entry could name and nothing could stop.
  if (window == nullptr) return false;
  if (TimerEntry* entry = FindEntry(window, control, localId)) {
    // A killed timer restarts under its old native identifier; a running one is refused.
    if (entry->killed && ::SetTimer(window, entry->nativeId, elapse, nullptr) != 0) {
      entry->killed = false;
      return true;
    }
    return false;
  }
  const UINT nativeId = NextFreeId(window);
  if (nativeId == kNoId) return false;
  if (::SetTimer(window, nativeId, elapse, nullptr) == 0) return false;
  entries.push_back(TimerEntry{control, localId, window, nativeId, false});
  return true;
}

bool CTimerTable::IsTaken(HWND window, UINT nativeId) const {
  // A killed entry keeps its identifier for its restart, so it holds it as a running one does.
  for (const TimerEntry& entry : entries) {
    if (entry.window == window && entry.nativeId == nativeId) return true;
  }
  return false;
}

UINT CTimerTable::NextFreeId(HWND window) {
  // Setting a timer under an identifier the window already uses would replace that timer
  // without a word, and its control would hear nothing more: the turn passes over those.
  for (UINT step = 0; step < kCycle; ++step) {
    lastTimerId = (lastTimerId + 1) % kCycle;
    if (!IsTaken(window, lastTimerId)) return lastTimerId;
  }
  // Every identifier of the turn is held on this window: the ones above it, up to what the
  // low word of WM_TIMER's wParam can carry back.
  for (UINT id = kCycle; id <= 0xFFFF; ++id) {
    if (!IsTaken(window, id)) return id;
  }
  return kNoId;
}

bool CTimerTable::Kill(HWND window, CControlUI* control, UINT localId) {
  TimerEntry* entry = FindEntry(window, control, localId);
  if (entry == nullptr || entry->killed) return false;
  if (::IsWindow(window)) ::KillTimer(entry->window, entry->nativeId);
  entry->killed = true;
  return true;
}

void CTimerTable::Forget(HWND window, CControlUI* control) {
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->sender != control || it->window != window) {
      ++it;
      continue;
    }
    if (!it->killed && ::IsWindow(window)) ::KillTimer(it->window, it->nativeId);
    it = entries.erase(it);
  }
}

void CTimerTable::RemoveAll(HWND window) {
  for (const TimerEntry& entry : entries) {
    if (entry.window == window && !entry.killed && ::IsWindow(window)) {
      ::KillTimer(entry.window, entry.nativeId);
    }
  }
  // Entries of a window the manager was attached to before go as well: nothing else
  // refers to them.
  entries.clear();
}

const TimerEntry* CTimerTable::Find(HWND window, UINT nativeId) const {
  for (const TimerEntry& entry : entries) {
    if (entry.window == window && entry.nativeId == nativeId && !entry.killed) return &entry;
  }
  return nullptr;
}

}  // namespace SkinUI
