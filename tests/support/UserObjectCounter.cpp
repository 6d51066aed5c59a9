/*
 * Keeps count of user32 objects by routing six imported functions through wrappers, and counts
 * windows by enumerating them on demand. Each wrapper calls the original first and changes its
 * tally only when that call succeeded. Install has to run before the objects of interest are made,
 * since an earlier handle is in no tally. Live then combines the running tallies with a fresh
 * window count, so a test can compare two results.
 */
#include "support/UserObjectCounter.h"

#include <windows.h>

#include <set>

#include "support/ImportPatch.h"

namespace testsupport {

namespace {

// Holds handles rather than a number, so destroying an icon that was obtained in another way
// changes nothing.
std::set<HANDLE>& LiveIcons() {
  static std::set<HANDLE> live;
  return live;
}

std::set<HMENU>& LiveMenus() {
  static std::set<HMENU> live;
  return live;
}

// A window's DC may be handed out more than once; each GetDC needs its own ReleaseDC.
size_t& OutstandingDCs() {
  static size_t count = 0;
  return count;
}

decltype(&::LoadImageW) original_LoadImageW = nullptr;
HANDLE WINAPI Counted_LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy,
                                 UINT flags) {
  HANDLE image = original_LoadImageW(instance, name, type, cx, cy, flags);
  // Shared icons belong to the system; bitmaps are GDI objects.
  if (image != nullptr && (flags & LR_SHARED) == 0 && (type == IMAGE_ICON || type == IMAGE_CURSOR)) {
    LiveIcons().insert(image);
  }
  return image;
}

decltype(&::DestroyIcon) original_DestroyIcon = nullptr;
BOOL WINAPI Counted_DestroyIcon(HICON icon) {
  const BOOL destroyed = original_DestroyIcon(icon);
  if (destroyed) LiveIcons().erase(icon);
  return destroyed;
}

decltype(&::LoadMenuW) original_LoadMenuW = nullptr;
HMENU WINAPI Counted_LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HMENU menu = original_LoadMenuW(instance, name);
  if (menu != nullptr) LiveMenus().insert(menu);
  return menu;
}

decltype(&::DestroyMenu) original_DestroyMenu = nullptr;
BOOL WINAPI Counted_DestroyMenu(HMENU menu) {
  const BOOL destroyed = original_DestroyMenu(menu);
  // Erasing a menu that LoadMenuW did not supply has no effect.
  if (destroyed) LiveMenus().erase(menu);
  return destroyed;
}

decltype(&::GetDC) original_GetDC = nullptr;
HDC WINAPI Counted_GetDC(HWND window) {
  HDC dc = original_GetDC(window);
  if (dc != nullptr) ++OutstandingDCs();
  return dc;
}

decltype(&::ReleaseDC) original_ReleaseDC = nullptr;
int WINAPI Counted_ReleaseDC(HWND window, HDC dc) {
  const int released = original_ReleaseDC(window, dc);
  // ReleaseDC may also get a DC that was not counted, such as one from GetWindowDC; the check
  // keeps the unsigned count from wrapping below zero.
  if (released != 0 && OutstandingDCs() > 0) --OutstandingDCs();
  return released;
}

// HOOK(GetDC) yields the name "GetDC", the address of Counted_GetDC and the address of
// original_GetDC, so a new hook needs both of those under matching names.
#define HOOK(name)                                         \
  {                                                        \
#name, reinterpret_cast < void*>(&Counted_##name),     \
        reinterpret_cast < void**>(&original_##name)       \
  }

const TImportHook kHooks[] = {
    HOOK(LoadImageW), HOOK(DestroyIcon), HOOK(LoadMenuW),
    HOOK(DestroyMenu), HOOK(GetDC),      HOOK(ReleaseDC),
};

// EnumChildWindows visits deeper descendants as well, so this does not descend by itself.
BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++*reinterpret_cast<size_t*>(param);
  return TRUE;
}

// The enumeration covers the windows of other processes too, which are skipped here. A window of
// this process with one child that has a child of its own adds 3.
BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != ::GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<size_t*>(param);
  ::EnumChildWindows(window, CountChild, param);
  return TRUE;
}

size_t CountWindows() {
  size_t count = 0;
  ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  // Message-only windows are not top-level windows of the desktop.
  HWND window = nullptr;
  // Each search goes on after the window found last; the initial null starts at the first.
  while ((window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr) {
    CountTopLevel(window, reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

}  // namespace

void CUserObjectCounter::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  PatchImports("user32.dll", kHooks, static_cast<int>(sizeof(kHooks) / sizeof(kHooks[0])));
}

TUserObjects CUserObjectCounter::Live() {
  TUserObjects live;
  live.windows = CountWindows();
  live.icons = LiveIcons().size();
  live.menus = LiveMenus().size();
  live.deviceContexts = OutstandingDCs();
  return live;
}

}  // namespace testsupport
