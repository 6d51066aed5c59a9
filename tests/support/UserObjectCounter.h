// Counts the user-interface objects this program holds: its windows, and the icons, menus
// and window device contexts that the statically linked engine and client obtained through
// their imports from user32 and have not given back. Wine answers 0 to GetGuiResources, so
// tests that look for leaks of such objects count them here instead.
#pragma once

#include <cstddef>

namespace testsupport {

struct TUserObjects {
  size_t windows = 0;         // top-level, child and message-only windows of this process
  size_t icons = 0;           // from LoadImageW (not shared) and not destroyed
  size_t menus = 0;           // from LoadMenuW and not destroyed
  size_t deviceContexts = 0;  // from GetDC and not released

  size_t Total() const { return windows + icons + menus + deviceContexts; }
};

// Installed once, before the objects of interest are made; stays for the life of the process.
class CUserObjectCounter {
 public:
  static void Install();
  static TUserObjects Live();
};

}  // namespace testsupport
