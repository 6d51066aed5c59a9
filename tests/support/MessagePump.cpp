#include "support/MessagePump.h"

namespace testsupport {

namespace {

// How long a wait sleeps between looks when no message comes: conditions that change off the
// message loop (a server thread's count, another process's window) are looked at this often.
const DWORD kPollMs = 20;

bool DispatchOne() {
  MSG msg;
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
  return true;
}

}  // namespace

::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what,
                                     const std::function<void()>& handleMessages, DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (done()) return ::testing::AssertionSuccess();
    if (::GetTickCount() - start >= limitMs) {
      ::testing::AssertionResult failed = ::testing::AssertionFailure();
      if (limitMs % 1000 == 0) {
        failed << "waited " << limitMs / 1000 << " s for " << what;
      } else {
        failed << "waited " << limitMs << " ms for " << what;
      }
      return failed;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    handleMessages();
  }
}

::testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::string& what,
                                     DWORD limitMs) {
  // Asked after every message, so that the wait ends on the message that made it true and
  // the test sees the state of that moment, not of the messages queued behind it.
  bool held = false;
  return WaitUntil([&] { return held || (held = done()); }, what,
                   [&] {
                     while (!held && DispatchOne()) held = done();
                   },
                   limitMs);
}

void PumpFor(DWORD ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= ms) return;
    if (DispatchOne()) continue;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

}  // namespace testsupport
