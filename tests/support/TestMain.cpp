// Entry point of every test executable: the engine is told that the test program is its
// instance and resource module, as the client's entry does for the client.
#include <gtest/gtest.h>

#include "engine/core/SkinDefs.h"
#include "engine/window/PaintManagerUI.h"
#include "support/TestOutcome.h"

int main(int argc, char** argv) {
  testsupport::ReportStarted();
  testsupport::FailFastOnCrash();
  ::testing::InitGoogleTest(&argc, argv);
  ::OleInitialize(NULL);
  HINSTANCE self = ::GetModuleHandleW(NULL);
  SkinUI::CPaintManagerUI::SetInstance(self);
  SkinUI::CPaintManagerUI::SetResourceDll(self);
  const int result = RUN_ALL_TESTS();
  // The rest is the way out, where Wine now and then stalls.
  testsupport::ReportWorkDone(result);
  ::OleUninitialize();
  return result;
}
