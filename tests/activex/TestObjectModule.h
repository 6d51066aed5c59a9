// The tests' object module (activex_test_object.dll): where it is, what it reports, and a
// registration of its class and ProgID in the test prefix for as long as a test needs it.
#pragma once

#include <string>

#include "activex/testobject/TestObject.h"

namespace activextest {

// The module's Windows path in the build tree.
std::wstring TestObjectModulePath();
// The module, loaded once for the process (the same module the hosts load by path).
HMODULE TestObjectModule();
// Objects of the module not yet deleted; -1 when the module cannot be loaded.
LONG TestObjectsAlive();
// Objects the module made since it was loaded.
LONG TestObjectsMade();
// What the next objects answer from InitNew.
void SetTestObjectInitNewResult(HRESULT result);
// The record of the object made last (never null once the module loads).
testobject::ObjectLog* TestObjectLog();

// Registers the module's class (InprocServer32) and its ProgID machine-wide in the test
// prefix; removes both again when it goes.
class TestObjectRegistration {
 public:
  TestObjectRegistration();
  ~TestObjectRegistration();
  TestObjectRegistration(const TestObjectRegistration&) = delete;
  TestObjectRegistration& operator=(const TestObjectRegistration&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace activextest
