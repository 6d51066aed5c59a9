// What a paint manager does once per process before anything is drawn: msimg32 is loaded
// so that the drawing routines find the platform's AlphaBlend and GradientFill. The GDI
// object counter goes in first so that it sees every object the engine makes.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/GdiObjectCounter.h"

namespace {

class RenderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testsupport::CGdiObjectCounter::Install();
    ASSERT_NE(::LoadLibraryW(L"msimg32.dll"), nullptr);
  }
};

::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace
