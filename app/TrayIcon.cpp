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

void CTrayIcon::Hide() {
  if (owner == nullptr) return;
  NOTIFYICONDATAW gone = data;
  ::Shell_NotifyIconW(NIM_DELETE, &gone);
}

bool CTrayIcon::ShowBalloon(const wchar_t* title, const std::wstring& text, bool warning) {
  if (owner == nullptr) return false;
  NOTIFYICONDATAW balloon = data;
  balloon.uFlags = NIF_INFO;
  const size_t titleRoom = sizeof(balloon.szInfoTitle) / sizeof(balloon.szInfoTitle[0]);
  std::wcsncpy(balloon.szInfoTitle, title != nullptr ? title : L"", titleRoom - 1);
  balloon.szInfoTitle[titleRoom - 1] = L'\0';
  const size_t room = sizeof(balloon.szInfo) / sizeof(balloon.szInfo[0]);
  std::wstring shown = text;
  if (shown.size() > room - 1) shown = L"\x2026" + shown.substr(shown.size() - (room - 2));
  std::wcsncpy(balloon.szInfo, shown.c_str(), room - 1);
  balloon.szInfo[room - 1] = L'\0';
  balloon.dwInfoFlags = warning ? NIIF_WARNING : NIIF_INFO;
  balloon.uTimeout = 10000;  // what systems before Vista take; later ones decide themselves
  return ::Shell_NotifyIconW(NIM_MODIFY, &balloon) != FALSE;
}

bool CTrayIcon::ShowAgain() {
  if (owner == nullptr) return false;
  return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}
