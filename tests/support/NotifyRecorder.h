// A notifier for the tests: records type, sender and wParam of every notification it hears,
// in order, and lets a test act on each one as it arrives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/UIEvents.h"

namespace testsupport {

class CNotifyRecorder : public SkinUI::INotifyUI {
 public:
  struct Entry {
    std::wstring type;
    SkinUI::CControlUI* sender;
    WPARAM wParam;
  };

  void Notify(SkinUI::TNotifyUI& msg) override;
  // How many of the recorded notifications have the type.
  int Count(const std::wstring& type) const;

  std::vector<Entry> entries;
  // Runs after each notification is recorded.
  std::function<void(SkinUI::TNotifyUI&)> onNotify;
};

}  // namespace testsupport
