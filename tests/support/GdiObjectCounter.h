// Counts the GDI objects and device contexts that this program has created through its
// imports from gdi32 (which is how the statically linked engine reaches them) and not yet
// deleted (or given to a window, as a region), so that tests can show that drawing and
// repainting leak nothing.
#pragma once

#include <cstddef>

namespace testsupport {

// Installed once, before anything is drawn so that it sees every object; stays for the life
// of the process.
class CGdiObjectCounter {
 public:
  static void Install();
  static size_t Live();
};

}  // namespace testsupport
