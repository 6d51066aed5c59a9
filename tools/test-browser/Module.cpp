// The DLL's entry points: the class factory for the browser (under its own class identifier
// and the system browser's), unloading, registration and the live-object count.
#include "tools/test-browser/LiveCount.h"

#include <ole2.h>
#include <olectl.h>

#include <cwchar>
#include <string>

#include "tools/test-browser/ClassFactory.h"
#include "tools/test-browser/InfoBox.h"
#include "tools/test-browser/PageView.h"
#include "tools/test-browser/TestBrowserApi.h"

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}
const GUID kClsidWebBrowser = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};

// Changed through interlocked calls, since objects may be created and released on different
// threads.
LONG g_live = 0;
HINSTANCE g_instance = nullptr;

// The key covers the test browser's own identifier. The system browser's is answered by
// DllGetClassObject but is not written to the registry here.
std::wstring ClassKey() { return std::wstring(L"Software\\Classes\\CLSID\\") + TESTBROWSER_CLSID_TEXT; }

}  // namespace

namespace testbrowser {

void ModuleObjectCreated() { ::InterlockedIncrement(&g_live); }
void ModuleObjectDestroyed() { ::InterlockedDecrement(&g_live); }
// Exchanging 0 for 0 leaves the value as it is and gives an atomic read.
LONG ModuleLiveObjects() { return ::InterlockedCompareExchange(&g_live, 0, 0); }
HINSTANCE ModuleInstance() { return g_instance; }

void UnregisterWindowClasses() {
  ::UnregisterClassW(CPageView::ClassName(), g_instance);
  ::UnregisterClassW(CInfoBox::ClassName(), g_instance);
}

}  // namespace testbrowser

extern "C" {

// A non-null reserved at detach means the process is ending, when Windows reclaims the classes
// itself, so nothing is unregistered then.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    ::DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Unloaded by FreeLibrary (no windows of ours are left once DllCanUnloadNow said so):
    // the window classes go with the code their procedures point into, so a later load
    // registers them afresh.
    testbrowser::UnregisterWindowClasses();
  }
  return TRUE;
}

// Sets *out to null before anything can fail, so a caller never sees a stale pointer. Both
// identifiers lead to the same factory class.
HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(clsid, CLSID_TestBrowser) && !IsEqualGUID(clsid, kClsidWebBrowser)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  auto* factory = new testbrowser::CClassFactory();
  const HRESULT hr = factory->QueryInterface(iid, out);
  // Gives up the reference held here. After a successful QueryInterface the caller's own reference
  // keeps the factory alive.
  factory->Release();
  return hr;
}

HRESULT WINAPI DllCanUnloadNow() { return testbrowser::ModuleLiveObjects() == 0 ? S_OK : S_FALSE; }

LONG WINAPI TestBrowserLiveObjects() { return testbrowser::ModuleLiveObjects(); }

HRESULT WINAPI DllRegisterServer() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(g_instance, path, MAX_PATH);
  // A path that does not fit is cut and reported as MAX_PATH characters, so that length counts as
  // failure rather than registering a broken path.
  if (length == 0 || length >= MAX_PATH) return SELFREG_E_CLASS;
  HKEY key = nullptr;
  const std::wstring server = ClassKey() + L"\\InprocServer32";
  // Creates the missing parent keys as well, so the class key needs no call of its own. Writing
  // below HKEY_LOCAL_MACHINE normally takes administrator rights.
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, server.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return SELFREG_E_CLASS;
  }
  static const wchar_t kApartment[] = L"Apartment";
  // The null name sets the key's default value, where COM looks for the DLL's path. The size is in
  // bytes and counts the terminator: 20 characters give 42 bytes.
  LONG status = ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                                 static_cast<DWORD>((length + 1) * sizeof(wchar_t)));
  if (status == ERROR_SUCCESS) {
    status = ::RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(kApartment),
                              sizeof kApartment);
  }
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// RegDeleteKeyW refuses a key that has subkeys, so InprocServer32 goes first. Its result can be
// ignored, because a subkey left behind makes the second call fail. A missing key counts as
// success, so unregistering twice works.
HRESULT WINAPI DllUnregisterServer() {
  const std::wstring base = ClassKey();
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, (base + L"\\InprocServer32").c_str());
  const LONG status = ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, base.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

}  // extern "C"
