#include "engine/window/NotificationQueue.h"

#include <algorithm>

#include "engine/controls/ControlUI.h"

namespace SkinUI {

bool CNotificationQueue::AddNotifier(INotifyUI* notifier) {
  // Null would be called; a second registration is allowed and hears everything twice.
  if (notifier == nullptr) return false;
  notifiers.push_back(notifier);
  return true;
}

bool CNotificationQueue::RemoveNotifier(INotifyUI* notifier) {
  const auto found = std::find(notifiers.begin(), notifiers.end(), notifier);
  if (found == notifiers.end()) return false;
  notifiers.erase(found);
  return true;
}

void CNotificationQueue::Deliver(TNotifyUI& msg) {
  if (msg.sender != nullptr && msg.sender->onNotify) msg.sender->onNotify(&msg);
  // By index, the size read on every round: a notifier may register or unregister others.
  for (size_t i = 0; i < notifiers.size(); ++i) notifiers[i]->Notify(msg);
}

void CNotificationQueue::Enqueue(const TNotifyUI& msg) { queued.push_back(msg); }

bool CNotificationQueue::DeliverNext() {
  if (queued.empty()) return false;
  // Off the queue before it is delivered: its receivers may queue more.
  TNotifyUI msg = queued.front();
  queued.pop_front();
  Deliver(msg);
  return true;
}

void CNotificationQueue::ForgetSender(CControlUI* control) {
  for (TNotifyUI& msg : queued) {
    if (msg.sender == control) msg.sender = nullptr;
  }
}

}  // namespace SkinUI
