/*
 * Gives tests access to a COM test DLL in two ways: by calling its exported functions directly,
 * and by registering its class so that hosts can create it by CLSID or ProgID. Both use the same
 * path, so the counters and the log read here belong to the module the hosts load. The query
 * functions fetch their export by name on each call and fall back to -1, null or no action when
 * the module or the export is absent.
 */
#include "activex/TestObjectModule.h"

#include "support/TestPaths.h"

namespace activextest {

namespace {

std::wstring GuidText(const GUID& guid) {
  wchar_t text[64] = {};
  ::StringFromGUID2(guid, text, 64);
  return text;
}

bool SetDefaultValue(const std::wstring& key, const std::wstring& value,
                     const wchar_t* name = nullptr) {
  HKEY handle = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The byte count includes the terminating null, as REG_SZ data should: "Apartment" is (9 + 1) *
  // 2 = 20 bytes.
  const LONG status =
      ::RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

const std::wstring kClassesKey = L"Software\\Classes\\";

}  // namespace

std::wstring TestObjectModulePath() {
  return testpaths::BinaryDir() + L"\\tests\\activex_test_object.dll";
}

HMODULE TestObjectModule() {
  // The load runs on the first call alone. A failed load is remembered as null too, so a later
  // call does not try again.
  static HMODULE module = ::LoadLibraryW(TestObjectModulePath().c_str());
  return module;
}

LONG TestObjectsAlive() {
  HMODULE module = TestObjectModule();
  auto alive = module != nullptr ? reinterpret_cast<TestObjectsAliveProc>(reinterpret_cast<void*>(
                                       ::GetProcAddress(module, "TestObjectsAlive")))
                                 : nullptr;
  return alive != nullptr ? alive() : -1;
}

namespace {

template <class Proc>
Proc Export(const char* name) {
  HMODULE module = TestObjectModule();
  return module != nullptr
             ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
             : nullptr;
}

}  // namespace

LONG TestObjectsMade() {
  auto made = Export<TestObjectsMadeProc>("TestObjectsMade");
  return made != nullptr ? made() : -1;
}

void SetTestObjectInitNewResult(HRESULT result) {
  auto set = Export<TestObjectSetInitNewResultProc>("TestObjectSetInitNewResult");
  if (set != nullptr) set(result);
}

testobject::ObjectLog* TestObjectLog() {
  HMODULE module = TestObjectModule();
  auto last = module != nullptr ? reinterpret_cast<TestObjectLastLogProc>(reinterpret_cast<void*>(
                                      ::GetProcAddress(module, "TestObjectLastLog")))
                                : nullptr;
  return last != nullptr ? last() : nullptr;
}

TestObjectRegistration::TestObjectRegistration() {
  const std::wstring clsid = GuidText(testobject::kClsidWindowless);
  const std::wstring server = kClassesKey + L"CLSID\\" + clsid + L"\\InprocServer32";
  // The chain stops at the first write that fails and leaves ok_ false, so a test must check ok()
  // before it creates the object. The destructor deletes both trees whatever ok_ says, which also
  // clears a half-written registration.
  ok_ = SetDefaultValue(server, TestObjectModulePath()) &&
        SetDefaultValue(server, L"Apartment", L"ThreadingModel") &&
        SetDefaultValue(kClassesKey + testobject::kProgId + L"\\CLSID", clsid);
}

TestObjectRegistration::~TestObjectRegistration() {
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE,
                   (kClassesKey + L"CLSID\\" + GuidText(testobject::kClsidWindowless)).c_str());
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kClassesKey + testobject::kProgId).c_str());
}

}  // namespace activextest
