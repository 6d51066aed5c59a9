// Makes chosen platform calls of this program fail, through its import table (where the
// statically linked engine reaches gdi32 and the C run-time's allocator), so that tests can
// show what a paint or a skin load does when the platform gives out part-way: the calls
// are counted, the Nth one (or every one from the Nth on) fails as the platform fails, and
// the allocations made meanwhile can be followed to show that every one is freed again.
#pragma once

#include <cstddef>

namespace testsupport {

enum class EPlatformCall {
  kCreateDIBSection,     // answers null
  kCreateCompatibleBitmap,  // answers null
  kCreateCompatibleDC,   // answers null
  kCreateFontIndirect,   // answers null
  kAllocation,           // malloc, calloc and realloc answer null (operator new throws)
  kCount
};

const char* NameOf(EPlatformCall call);

class CFaultInjector {
 public:
  // Installed once per process, after CGdiObjectCounter::Install when both are used.
  static void Install();

  // From now on, call number `nth` (counted from 1) of that kind fails, and with `sticky`
  // every later one as well. Counts start again at 0.
  static void Arm(EPlatformCall call, unsigned nth, bool sticky = false);
  // Nothing fails; the calls are still counted.
  static void Disarm();
  // Calls of that kind since the last Arm or ResetCounts; whether the armed one failed.
  static unsigned Calls(EPlatformCall call);
  static bool Fired();
  static void ResetCounts();

  // While on, every block the allocator hands out is remembered until it is freed.
  static void TrackAllocations(bool on);
  static size_t LiveAllocations();

  // Puts `replacement` in the program's import table in place of `function` of `module`
  // (such as "user32.dll", "MessageBoxW"); answers what was there, or null when the
  // program does not import it.
  static void* ReplaceImport(const char* module, const char* function, void* replacement);
};

// Arms a failure for the length of a scope, so that a failed assertion cannot leave it
// armed for the test framework itself.
class CArmedFault {
 public:
  CArmedFault(EPlatformCall call, unsigned nth, bool sticky = false) {
    CFaultInjector::Arm(call, nth, sticky);
  }
  ~CArmedFault() { CFaultInjector::Disarm(); }
  CArmedFault(const CArmedFault&) = delete;
  CArmedFault& operator=(const CArmedFault&) = delete;
};

}  // namespace testsupport
