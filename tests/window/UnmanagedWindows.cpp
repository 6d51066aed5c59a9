// Wine without a window manager (the test display) waits two seconds for every visible
// top-level window it hands to the window manager to be withdrawn when the window is hidden
// or destroyed. Asked before the first window exists, Wine keeps this program's windows to
// itself, and the tests that show windows run in milliseconds. On Windows the key is unused.
#include <windows.h>

namespace {

struct KeepWindowsUnmanaged {
  KeepWindowsUnmanaged() {
    WCHAR path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const WCHAR* name = path;
    for (const WCHAR* p = path; *p != L'\0'; ++p) {
      if (*p == L'\\' || *p == L'/') name = p + 1;
    }
    WCHAR subKey[MAX_PATH + 64] = {};
    ::wsprintfW(subKey, L"Software\\Wine\\AppDefaults\\%s\\X11 Driver", name);
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
      return;
    }
    static const WCHAR kNo[] = L"N";
    ::RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo),
                     sizeof(kNo));
    ::RegCloseKey(key);
  }
} keepWindowsUnmanaged;

}  // namespace
