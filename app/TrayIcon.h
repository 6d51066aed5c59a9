// The client's notification-area icon: the window it calls back, the icon and the record the
// shell is given. It calls that window back with WM_USER + 1 (lParam: the mouse message).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class CTrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_USER + 1;

  CTrayIcon();
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Shows `icon` for `owner`, with `tooltip` (its first 127 characters) when not null. The
  // record takes the icon over: it is destroyed with the record.
  bool Add(HWND owner, HICON icon, LPCWSTR tooltip);
  // Gives the shell the icon again after the shell has restarted (and lost it); nothing
  // happens when none is shown.
  bool ShowAgain();
  // Takes the icon away again; nothing happens when none is shown.
  void Remove();
  // Takes the icon away and destroys its image.
  void Clear();
  // Takes the icon off the shell but keeps the record, for ShowAgain to bring it back.
  void Hide();
  // A balloon over the icon with `title` and `text` (the first 63 and 255 characters; a
  // longer text keeps its end, where a path names its file), as a warning when `warning`.
  // False when no icon is shown or the shell refuses.
  bool ShowBalloon(const wchar_t* title, const std::wstring& text, bool warning);

  // Whether there is an icon for a window (shown, or hidden to be shown again).
  bool IsShown() const { return owner != nullptr; }
  HICON Icon() const { return icon; }
  const NOTIFYICONDATAW& Data() const { return data; }

 private:
  HWND owner = nullptr;
  HICON icon = nullptr;
  // The whole structure of this platform: 956 bytes for 32-bit Windows, 976 for 64-bit.
  NOTIFYICONDATAW data;
};
