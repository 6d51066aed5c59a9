#include "app/TrayIcon.h"

#include <cwchar>

#if !defined(_WIN64)
// The record the shell is handed is the full structure of 32-bit Windows.
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full NOTIFYICONDATAW of 32-bit Windows");
#endif

CTrayIcon::CTrayIcon() : data() {}

CTrayIcon::~CTrayIcon() {
  Remove();
  if (icon != nullptr) ::DestroyIcon(icon);
}

bool CTrayIcon::Add(HWND window, HICON image, LPCWSTR tooltip) {
  data = NOTIFYICONDATAW();
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = image;
  if (tooltip != nullptr) {
    data.uFlags |= NIF_TIP;
    // The field holds 127 characters and a terminator; a longer name keeps its start.
    const size_t room = sizeof(data.szTip) / sizeof(data.szTip[0]);
    std::wcsncpy(data.szTip, tooltip, room - 1);
    data.szTip[room - 1] = L'\0';
  }
  if (icon != nullptr && icon != image) ::DestroyIcon(icon);
  icon = image;
  owner = window;
  return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void CTrayIcon::Remove() {
  if (owner == nullptr) return;
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  data = NOTIFYICONDATAW();
  owner = nullptr;
}

void CTrayIcon::Clear() {
  Remove();
  if (icon != nullptr) ::DestroyIcon(icon);
  icon = nullptr;
}

bool CTrayIcon::ShowAgain() {
  if (owner == nullptr) return false;
  return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}
