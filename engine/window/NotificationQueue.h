// Where a paint manager's notifications go: the notifiers in registration order, and the
// queue of notifications sent asynchronously, which go out the next time a message passes
// through the manager. A notification reaches its sender's own delegates first (their
// answer stops nothing), then every notifier.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/UIEvents.h"

namespace SkinUI {

class CNotificationQueue {
 public:
  CNotificationQueue() = default;
  CNotificationQueue(const CNotificationQueue&) = delete;
  CNotificationQueue& operator=(const CNotificationQueue&) = delete;

  // A null notifier is refused.
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);

  void Deliver(TNotifyUI& msg);
  void Enqueue(const TNotifyUI& msg);
  // Takes the oldest queued notification off the queue and delivers it; false when the
  // queue was empty. Notifications queued meanwhile follow in turn, none twice.
  bool DeliverNext();
  // Queued notifications of a control that dies go out with a null sender.
  void ForgetSender(CControlUI* control);
  void DropQueued() { queued.clear(); }

 private:
  std::vector<INotifyUI*> notifiers;
  std::deque<TNotifyUI> queued;
};

}  // namespace SkinUI
