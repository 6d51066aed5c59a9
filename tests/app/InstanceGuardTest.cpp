// The single-instance guard's name and the guard itself. Two guards in one process stand for
// two starts: the system answers a second create of a named mutex the same way whichever
// process asks.
#include "app/InstanceGuard.h"

#include <gtest/gtest.h>

#include <string>

#include "app/InstanceGuardName.h"
#include "support/ImportPatch.h"

namespace {

// A name no other test (or program of the test prefix) uses.
std::wstring Unique(const std::wstring& stem) {
  return stem + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
         std::to_wstring(::GetTickCount64());
}

TEST(InstanceGuardName, TakesWhatTheSystemCanUseAndDerivesTheRest) {
  struct Case {
    const char* name;
    std::wstring clientName;
    bool usable;
  };
  const Case cases[] = {
      {"the game's name", L"\x661F\x6CB3\x5F81\x9014", true},
      {"every session", L"Global\\a", true},
      {"this session", L"Local\\a", true},
      {"a slash", L"a/b", true},
      {"the longest", std::wstring(kMaxObjectNameLength, L'n'), true},
      {"the longest with a namespace", L"Global\\" + std::wstring(kMaxObjectNameLength - 7, L'n'),
       true},
      {"empty", L"", false},
      {"a backslash after the namespace", L"Global\\a\\b", false},
      {"a backslash", L"a\\b", false},
      {"a leading backslash", L"\\a", false},
      {"a namespace in small letters", L"global\\a", false},
      {"the namespace alone", L"Local\\", false},
      {"a system link", L"Global", false},
      {"a system link in the namespace", L"Global\\session", false},
      {"one too long", std::wstring(kMaxObjectNameLength + 1, L'n'), false},
      {"far too long", std::wstring(40000, L'n'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.usable, ObjectNameProblem(c.clientName).empty());
    const std::wstring guard = InstanceGuardName(c.clientName);
    if (c.usable) {
      EXPECT_EQ(c.clientName, guard) << "a usable name is kept, as every version has used it";
      continue;
    }
    EXPECT_EQ(guard, DerivedGuardName(c.clientName));
    EXPECT_EQ(L"", ObjectNameProblem(guard)) << "the derived name is one the system takes";
    EXPECT_LE(guard.size(), kMaxObjectNameLength);
    EXPECT_EQ(guard, InstanceGuardName(std::wstring(c.clientName))) << "the same every start";
  }
}

TEST(InstanceGuardName, DerivedNamesKeepTheNamespaceAndTellClientNamesApart) {
  EXPECT_EQ(0u, DerivedGuardName(L"Global\\a\\b").find(L"Global\\a/b#"));
  EXPECT_EQ(0u, DerivedGuardName(L"Local\\a\\b").find(L"Local\\a/b#"));
  EXPECT_EQ(0u, DerivedGuardName(L"a\\b").find(L"a/b#"));
  // Names that the derivation would otherwise make alike: a slash for a backslash, and
  // long names alike in everything that is kept of them.
  const std::wstring base(300, L'n');
  const std::wstring pairs[][2] = {
      {L"a\\b", L"a/b"},
      {L"Global\\a\\b", L"Local\\a\\b"},
      {base + L"1", base + L"2"},
      {L"", L"#"},
  };
  for (const auto& pair : pairs) {
    EXPECT_NE(DerivedGuardName(pair[0]), DerivedGuardName(pair[1]));
  }
  // A character outside the basic plane is not cut in half at the end of what is kept.
  std::wstring wide;
  while (wide.size() < 400) wide += L"\xD83D\xDE00";  // U+1F600, a pair of UTF-16 units
  const std::wstring derived = DerivedGuardName(L"a\\" + wide);
  const size_t hash = derived.rfind(L'#');
  ASSERT_NE(std::wstring::npos, hash);
  ASSERT_GT(hash, 0u);
  EXPECT_FALSE(derived[hash - 1] >= 0xD800 && derived[hash - 1] <= 0xDBFF);
  EXPECT_LE(derived.size(), kMaxObjectNameLength);
}

TEST(InstanceGuard, ASecondStartUnderTheSameNameIsCaught) {
  const std::wstring stem = Unique(L"microclient-guard-test");
  struct Case {
    const char* name;
    std::wstring clientName;
  };
  const Case cases[] = {
      {"a usable name", stem},
      {"a namespace", L"Local\\" + stem},
      {"a backslash after the namespace", L"Global\\" + stem + L"\\b"},
      {"a backslash", stem + L"\\b"},
      {"too long", stem + std::wstring(300, L'n')},
      {"empty", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstanceGuard first;
    ASSERT_EQ(InstanceGuard::kFirst, first.Acquire(c.clientName));
    EXPECT_TRUE(first.IsHeld());
    InstanceGuard second;
    EXPECT_EQ(InstanceGuard::kAlreadyRunning, second.Acquire(c.clientName));
    EXPECT_FALSE(second.IsHeld());
    // Once the first lets go, the name is free again.
    first.Release();
    EXPECT_FALSE(first.IsHeld());
    InstanceGuard third;
    EXPECT_EQ(InstanceGuard::kFirst, third.Acquire(c.clientName));
  }
}

// Another start that takes the name at the last moment, after anything this start could
// have looked at and just before its own create: only the create's answer can tell.
decltype(&::CreateMutexExW) g_createMutex = nullptr;
HANDLE g_rival = nullptr;
HANDLE WINAPI CreateAfterARival(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags,
                                DWORD access) {
  if (g_rival == nullptr && name != nullptr) g_rival = g_createMutex(nullptr, name, 0, SYNCHRONIZE);
  return g_createMutex(attributes, name, flags, access);
}

TEST(InstanceGuard, AStartThatComesInBetweenIsCaughtByTheCreateItself) {
  const testsupport::TImportHook hook = {"CreateMutexExW", reinterpret_cast<void*>(&CreateAfterARival),
                                         reinterpret_cast<void**>(&g_createMutex)};
  testsupport::PatchImports("kernel32.dll", &hook, 1);
  ASSERT_NE(nullptr, g_createMutex) << "the guard creates its mutex with CreateMutexExW";
  InstanceGuard guard;
  const InstanceGuard::Outcome outcome = guard.Acquire(Unique(L"microclient-guard-rival"));
  void* hooked = nullptr;
  const testsupport::TImportHook restore = {"CreateMutexExW", reinterpret_cast<void*>(g_createMutex),
                                            &hooked};
  testsupport::PatchImports("kernel32.dll", &restore, 1);
  ASSERT_NE(nullptr, g_rival);
  EXPECT_EQ(InstanceGuard::kAlreadyRunning, outcome);
  EXPECT_FALSE(guard.IsHeld());
  ::CloseHandle(g_rival);
}

TEST(InstanceGuard, ANameTakenByAnotherKindOfObjectFallsBackToTheDerivedName) {
  const std::wstring name = Unique(L"microclient-guard-event");
  HANDLE squatter = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(nullptr, squatter);
  {
    InstanceGuard first;
    ASSERT_EQ(InstanceGuard::kFirst, first.Acquire(name));
    EXPECT_EQ(DerivedGuardName(name), first.Name());
    InstanceGuard second;
    EXPECT_EQ(InstanceGuard::kAlreadyRunning, second.Acquire(name));
  }
  ::CloseHandle(squatter);
}

}  // namespace
