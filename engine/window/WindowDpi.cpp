#include "engine/window/WindowDpi.h"

#include "engine/core/SystemLibrary.h"

namespace SkinUI {

namespace {

const UINT kBaseDpi = 96;
const int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

typedef UINT(WINAPI* GetDpiForWindowProc)(HWND);
typedef HRESULT(WINAPI* GetDpiForMonitorProc)(HMONITOR, int, UINT*, UINT*);

template <typename Proc>
Proc Entry(HMODULE module, LPCSTR name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Looked up once: user32 is always loaded; shcore only where user32 cannot answer.
GetDpiForWindowProc DpiForWindowEntry() {
  static const GetDpiForWindowProc entry =
      Entry<GetDpiForWindowProc>(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
  return entry;
}

GetDpiForMonitorProc DpiForMonitorEntry() {
  static const GetDpiForMonitorProc entry =
      Entry<GetDpiForMonitorProc>(LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
  return entry;
}

UINT ScreenDpi(int index) {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return kBaseDpi;
  const int dpi = ::GetDeviceCaps(screen, index);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND hWnd) {
  if (hWnd != nullptr) {
    if (GetDpiForWindowProc forWindow = DpiForWindowEntry()) {
      const UINT dpi = forWindow(hWnd);
      if (dpi != 0) return dpi;
    } else if (GetDpiForMonitorProc forMonitor = DpiForMonitorEntry()) {
      UINT x = 0, y = 0;
      HMONITOR monitor = ::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
      if (monitor != nullptr && SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)) && x != 0) {
        return x;
      }
    }
  }
  return ScreenDpi(LOGPIXELSX);
}

// The system's figure stays the same for the process's life (a new one takes a new session),
// and every paint manager asks for it: it is read once.
UINT SystemDpi() {
  static const UINT dpi = ScreenDpi(LOGPIXELSY);
  return dpi;
}

}  // namespace SkinUI
