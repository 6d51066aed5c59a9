// Waiting in a test for what the thread's message loop brings about: a page loaded, a window
// shown, a paint done, a count reached. A wait ends when its condition holds; its limit only
// keeps a fault from hanging the program, and is sized for a machine running fifteen test
// programs at once (the harness counts a program as hung after 150 s without its work done).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace testsupport {

const DWORD kWaitLimitMs = 60000;

// Dispatches the thread's messages until `done` holds, asking it again after every message;
// fails with "waited N s for <what>" once `limitMs` has passed.
::testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::string& what,
                                     DWORD limitMs = kWaitLimitMs);

// The same with the caller's way of handling the queue (a loop that pre-translates, or keeps
// a WM_QUIT): `handleMessages` is called whenever messages may have arrived, and `done` is
// asked after each call.
::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what,
                                     const std::function<void()>& handleMessages,
                                     DWORD limitMs = kWaitLimitMs);

// Dispatches the thread's messages for `ms` milliseconds. Only for checks that something does
// not happen (nothing more arrives, no box shows), which have no condition to wait for; the
// caller says so where it is not plain.
void PumpFor(DWORD ms);

}  // namespace testsupport
