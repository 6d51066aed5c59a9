// How a test program tells the test command that its work is done and how it went, so that
// a stall of Wine on the program's way out can be told from a hang of the test, and how a
// crash ends the program at once and says so instead of waiting for a debugger.
#pragma once

namespace testsupport {

// Makes an unhandled exception print what and where to standard error and end the program
// with the exception's code at once.
void FailFastOnCrash();

// Writes to the file named by MICROCLIENT_TEST_STARTED (set by the wrapper) that the
// program's main has begun, so that a program Wine ends before then can be told from a test
// that fails; nothing when it is not set. The first thing a test program's main does.
void ReportStarted();

// Writes `result` to the file named by MICROCLIENT_TEST_DONE (set by the test command's
// wrapper), once all the program's work is done; nothing when it is not set.
void ReportWorkDone(int result);

}  // namespace testsupport
