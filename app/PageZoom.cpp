#include "app/PageZoom.h"

#include <cstdlib>

namespace {

const int kSteps[] = {50, 75, 100, 125, 150, 175, 200, 250, 300};
const int kStepCount = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));

}  // namespace

const wchar_t kClientRegistryKey[] = L"Software\\Varnholm\\MicroClient";
const wchar_t kPageZoomKey[] = L"Software\\Varnholm\\MicroClient\\PageZoom";

int ZoomInStep(int zoom) {
  for (int step : kSteps) {
    if (step > zoom) return step;
  }
  return kSteps[kStepCount - 1];
}

int ZoomOutStep(int zoom) {
  for (int i = kStepCount - 1; i >= 0; --i) {
    if (kSteps[i] < zoom) return kSteps[i];
  }
  return kSteps[0];
}

int PageZoomFromStored(long long stored) {
  int best = kSteps[0];
  for (int step : kSteps) {
    if (std::llabs(stored - step) < std::llabs(stored - best)) best = step;
  }
  return best;
}

int ReadPageZoom(const wchar_t* clientName) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kPageZoomKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return kDefaultPageZoom;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG result = ::RegQueryValueExW(key, clientName != nullptr ? clientName : L"", nullptr,
                                         &type, reinterpret_cast<BYTE*>(&value), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return kDefaultPageZoom;
  return PageZoomFromStored(value);
}

bool WritePageZoom(const wchar_t* clientName, int zoom) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kPageZoomKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const DWORD value = static_cast<DWORD>(zoom);
  const LONG result = ::RegSetValueExW(key, clientName != nullptr ? clientName : L"", 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&value), sizeof value);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
