// A test program that misbehaves on request, for the tests of the harness that runs test
// programs under Wine (build/win64/wine-test):
//   probe pass    reports its work done and exits 0
//   probe crash   dereferences a null pointer, with no handler of its own
//   probe hang    never reports its work done
//   probe stall   reports its work done (result 0) and then never exits, as Wine sometimes
//                 keeps a finished program from exiting
//   probe nostart exits with 3 before it says it has started, as a program Wine ends before
//                 its main begins
// Every mode but the last says it has started first.
#include <windows.h>

#include <cstring>

#include "support/TestOutcome.h"

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "nostart") == 0) return 3;
  testsupport::ReportStarted();
  if (std::strcmp(mode, "pass") == 0) {
    testsupport::ReportWorkDone(0);
    return 0;
  }
  if (std::strcmp(mode, "crash") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
  }
  if (std::strcmp(mode, "stall") == 0) testsupport::ReportWorkDone(0);
  if (std::strcmp(mode, "hang") == 0 || std::strcmp(mode, "stall") == 0) {
    for (;;) ::Sleep(1000);
  }
  return 2;
}
