/*
 * Finds and calls the handler for a notification. NotifyPump first offers it to registered pumps
 * whose key matches its virtual window name, and turns to this object's own maps when none of them
 * handles it. LoopDispatch climbs from the map of the object's dynamic class to its bases and
 * calls what FindEntry picks; the root map defined here has no base, which ends the climb.
 */
#include "engine/window/NotifyPump.h"

#include "engine/controls/ControlUI.h"

namespace SkinUI {

// The root of every chain: no entries and no base.
const SKIN_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {
    {L"", L"", MSGMAP_SIG_END, nullptr},
};

const SKIN_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap,
                                             &CNotifyPump::_messageEntries[0]};

const SKIN_MSGMAP* CNotifyPump::_GetBaseMessageMap() { return nullptr; }

const SKIN_MSGMAP* CNotifyPump::GetMessageMap() const { return &CNotifyPump::messageMap; }

bool CNotifyPump::AddVirtualWnd(LPCWSTR name, CNotifyPump* pump) {
  // A null pump could not be told apart from a missing name, nor be called.
  if (name == nullptr || pump == nullptr || virtualWndMap.Find(name) != nullptr) return false;
  return virtualWndMap.Insert(name, pump);
}

bool CNotifyPump::RemoveVirtualWnd(LPCWSTR name) {
  if (name == nullptr || virtualWndMap.Find(name) == nullptr) return false;
  return virtualWndMap.Remove(name);
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.virtualWnd.IsEmpty()) {
    for (int i = 0; i < virtualWndMap.GetSize(); ++i) {
      LPCWSTR key = virtualWndMap.GetAt(i);
      if (key == nullptr || msg.virtualWnd.CompareNoCase(key) != 0) continue;
      CNotifyPump* pump = static_cast<CNotifyPump*>(virtualWndMap.Find(key, false));
      // False means the pump called no handler, so the search goes on; its own virtual windows are
      // not consulted.
      if (pump != nullptr && pump->LoopDispatch(msg)) return;
    }
  }
  LoopDispatch(msg);
}

namespace {

// The entry of one table for the notification: one naming the sender wins at once; failing
// that, the last entry for any sender.
const SKIN_MSGMAP_ENTRY* FindEntry(const SKIN_MSGMAP_ENTRY* entries, const TNotifyUI& msg,
                                   const CSkinString& senderName) {
  // With click entries for any sender (A), for okbtn (B) and for any sender (C), in that order,
  // okbtn gets B and every other sender gets C.
  const SKIN_MSGMAP_ENTRY* anySender = nullptr;
  for (const SKIN_MSGMAP_ENTRY* entry = entries; entry->signature != MSGMAP_SIG_END; ++entry) {
    if (entry->msgType != msg.type) continue;
    if (entry->ctrlName.IsEmpty()) {
      anySender = entry;
    } else if (entry->ctrlName == senderName) {
      return entry;
    }
  }
  return anySender;
}

}  // namespace

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  const CSkinString senderName = msg.sender != nullptr ? msg.sender->GetName() : CSkinString();
  const SKIN_MSGMAP_ENTRY* entry = nullptr;
  // The climb stops at the first map with a fitting entry, so an any-sender entry in a derived
  // class hides a base entry that names the sender.
  for (const SKIN_MSGMAP* map = GetMessageMap(); map != nullptr && entry == nullptr;
       map = map->getBaseMap != nullptr ? map->getBaseMap() : nullptr) {
    if (map->entries != nullptr) entry = FindEntry(map->entries, msg, senderName);
  }
  if (entry == nullptr) return false;
  switch (entry->signature) {
    case MSGMAP_SIG_NOTIFY:
      // A null handler ends the search as unhandled: the base maps are not tried.
      if (entry->handler.notify == nullptr) return false;
      (this->*(entry->handler.notify))(msg);
      return true;
    case MSGMAP_SIG_WPARAM_LPARAM:
      if (entry->handler.params == nullptr) return false;
      (this->*(entry->handler.params))(msg.wParam, msg.lParam);
      return true;
    default:
      return false;
  }
}

}  // namespace SkinUI
