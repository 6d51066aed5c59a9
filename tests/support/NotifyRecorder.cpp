/*
 * Appends each notification to a list before passing it on, so that a callback already finds its
 * own notification recorded.
 */
#include "support/NotifyRecorder.h"

namespace testsupport {

void CNotifyRecorder::Notify(SkinUI::TNotifyUI& msg) {
  entries.push_back({msg.type.GetData(), msg.sender, msg.wParam});
  if (onNotify) onNotify(msg);
}

int CNotifyRecorder::Count(const std::wstring& type) const {
  int n = 0;
  for (const Entry& entry : entries) n += entry.type == type ? 1 : 0;
  return n;
}

}  // namespace testsupport
