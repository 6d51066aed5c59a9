/*
 * Registers the running executable, by its bare file name, for the newest rendering mode of the
 * embedded browser. The full path is read first and cut to its last component, which then names a
 * DWORD value under the per-user key.
 */
#include "app/BrowserEmulation.h"

#include <vector>

const wchar_t kBrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

bool OptIntoNewestBrowserMode() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return false;
    // A length equal to the buffer size means the path was cut, so the buffer doubles from 260 up
    // to 33280 characters before giving up.
    if (length < path.size()) break;
    if (path.size() >= 32768) return false;
    path.resize(path.size() * 2);
  }
  // The value is named after the file name alone, as the browser looks it up.
  const wchar_t* name = path.data();
  for (const wchar_t* p = path.data(); *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/') name = p + 1;
  }
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserEmulationKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD mode = kNewestStandardsMode;
  const LONG result = ::RegSetValueExW(key, name, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&mode), sizeof mode);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
