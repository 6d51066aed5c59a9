#include "app/InstanceActivation.h"

#include <string>

namespace {

// Registered names are atoms, limited to 255 characters; a longer client name is cut,
// which two clients differing only beyond that point would share.
constexpr size_t kMaxName = 200;

}  // namespace

UINT InstanceActivationMessage(LPCWSTR clientName) {
  std::wstring name = L"Varnholm.MicroClient.Show:";
  name += std::wstring(clientName != nullptr ? clientName : L"").substr(0, kMaxName);
  return ::RegisterWindowMessageW(name.c_str());
}

void AskRunningInstanceToShow(LPCWSTR clientName) {
  const UINT message = InstanceActivationMessage(clientName);
  if (message == 0) return;
  // The running instance is in the background; it may take the foreground from us.
  ::AllowSetForegroundWindow(ASFW_ANY);
  ::PostMessageW(HWND_BROADCAST, message, 0, 0);
}

void BringVisibleWindowToFront(HWND window) {
  if (window == nullptr || !::IsWindowVisible(window)) return;
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(window);
}
