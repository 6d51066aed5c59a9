// The game page's zoom steps, how a remembered value is taken, and the value remembered per
// client name in the registry.
#include "app/PageZoom.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

TEST(PageZoom, GoesThroughTheBrowsersStepsAndStopsAtTheEnds) {
  const int up[] = {50, 75, 100, 125, 150, 175, 200, 250, 300};
  for (size_t i = 0; i + 1 < sizeof up / sizeof up[0]; ++i) {
    EXPECT_EQ(up[i + 1], ZoomInStep(up[i])) << up[i];
    EXPECT_EQ(up[i], ZoomOutStep(up[i + 1])) << up[i + 1];
  }
  EXPECT_EQ(kMaxPageZoom, ZoomInStep(kMaxPageZoom));
  EXPECT_EQ(kMinPageZoom, ZoomOutStep(kMinPageZoom));
  // Between two steps (or beyond the ends) the next step in the direction asked.
  struct Case {
    int from;
    int in;
    int out;
  } cases[] = {{110, 125, 100}, {260, 300, 250}, {10, 50, 50}, {1000, 300, 300}, {-5, 50, 50}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.in, ZoomInStep(c.from)) << c.from;
    EXPECT_EQ(c.out, ZoomOutStep(c.from)) << c.from;
  }
}

TEST(PageZoom, ARememberedValueBecomesTheNearestStep) {
  struct Case {
    long long stored;
    int taken;
  } cases[] = {{100, 100}, {175, 175},          {300, 300}, {50, 50},
               {112, 100}, {113, 125},          {225, 200},  // between 200 and 250, as near to
                                                             // both: the lower
               {0, 50},    {4294967295LL, 300}, {-7, 50}};
  for (const Case& c : cases) EXPECT_EQ(c.taken, PageZoomFromStored(c.stored)) << c.stored;
}

// The test's values under the client's key, gone before the test and after it however it
// ends: an earlier run that stopped half-way may have left them (process ids come again).
class TestValues {
 public:
  explicit TestValues(std::initializer_list<std::wstring> names) : names(names) { Remove(); }
  ~TestValues() { Remove(); }

 private:
  void Remove() const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kPageZoomKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
      return;
    }
    for (const std::wstring& name : names) ::RegDeleteValueW(key, name.c_str());
    ::RegCloseKey(key);
  }

  std::vector<std::wstring> names;
};

// Each client name has a value of its own under the client's key; a value of the wrong type
// or size is not taken.
TEST(PageZoom, IsRememberedPerClientNameUnderTheClientsKey) {
  const std::wstring name = L"zoom test \x661F " + std::to_wstring(::GetCurrentProcessId());
  const std::wstring other = name + L" other";
  const TestValues values{name, other};
  EXPECT_EQ(kDefaultPageZoom, ReadPageZoom(name.c_str())) << "nothing remembered yet";
  ASSERT_TRUE(WritePageZoom(name.c_str(), 150));
  ASSERT_TRUE(WritePageZoom(other.c_str(), 75));
  EXPECT_EQ(150, ReadPageZoom(name.c_str()));
  EXPECT_EQ(75, ReadPageZoom(other.c_str()));

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, kPageZoomKey, 0,
                                           KEY_QUERY_VALUE | KEY_SET_VALUE, &key));
  DWORD value = 0, size = sizeof value, type = 0;
  EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(&value), &size));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  EXPECT_EQ(150u, value);
  const wchar_t text[] = L"150";
  ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  EXPECT_EQ(kDefaultPageZoom, ReadPageZoom(name.c_str())) << "a text is not a zoom";
  const ULONGLONG wide = 150;
  ::RegSetValueExW(key, name.c_str(), 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide),
                   sizeof wide);
  EXPECT_EQ(kDefaultPageZoom, ReadPageZoom(name.c_str()));
  const DWORD odd = 130;
  ::RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&odd),
                   sizeof odd);
  EXPECT_EQ(125, ReadPageZoom(name.c_str()));
  ::RegCloseKey(key);
  EXPECT_EQ(std::wstring(L"Software\\Varnholm\\MicroClient\\PageZoom"), kPageZoomKey);
}

}  // namespace
