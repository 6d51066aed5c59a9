// The floor of the start-up benchmark: the least a program needs to show what the client's
// login window shows, one layered 1250 x 750 window with per-pixel alpha, made visible by
// one UpdateLayeredWindow. It reports the moment that is done, as the client does, through
// the file named by MICROCLIENT_FIRST_PAINT_REPORT, and ends.
//
// With "--platform-start" it first does what the client asks of the platform before its
// first paint, and nothing of its own: the libraries the client imports beyond this
// program's (loaded here, so that the plain run imports none of them), COM and OLE started,
// the common controls registered, msimg32 loaded. That run is the floor for any program that
// must start those before it shows a window.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "app/FirstPaintReport.h"

namespace {

const int kWidth = 1250;
const int kHeight = 750;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

template <typename Procedure>
Procedure Find(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Procedure>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

void StartThePlatformAsTheClientDoes() {
  HMODULE ole32 = ::LoadLibraryW(L"ole32.dll");
  ::LoadLibraryW(L"oleaut32.dll");
  ::LoadLibraryW(L"shlwapi.dll");
  ::LoadLibraryW(L"shell32.dll");
  typedef HRESULT(WINAPI * CoInitializeProc)(void*);
  if (CoInitializeProc coInitialize = Find<CoInitializeProc>(ole32, "CoInitialize")) {
    coInitialize(nullptr);
  }
  if (CoInitializeProc oleInitialize = Find<CoInitializeProc>(ole32, "OleInitialize")) {
    oleInitialize(nullptr);
  }
  typedef BOOL(WINAPI * InitCommonControlsExProc)(const INITCOMMONCONTROLSEX*);
  HMODULE comctl32 = ::LoadLibraryW(L"comctl32.dll");
  if (auto init = Find<InitCommonControlsExProc>(comctl32, "InitCommonControlsEx")) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    init(&classes);
  }
  ::LoadLibraryW(L"msimg32.dll");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  ArmFirstPaintReport();
  // "--stay": a hidden window that waits until the program is ended, which keeps Wine's
  // desktop process running between the measured starts.
  if (commandLine != nullptr && wcsstr(commandLine, L"--stay") != nullptr) {
    HWND keeper = ::CreateWindowExW(0, L"STATIC", L"keeper", WS_POPUP, 0, 0, 1, 1, nullptr,
                                    nullptr, instance, nullptr);
    MSG msg;
    while (keeper != nullptr && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
  }
  if (commandLine != nullptr && wcsstr(commandLine, L"--platform-start") != nullptr) {
    StartThePlatformAsTheClientDoes();
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"BareLayeredWindow";
  ::RegisterClassW(&wc);
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = ::CreateWindowExW(WS_EX_LAYERED, wc.lpszClassName, L"bare", WS_POPUP, left, top,
                                  kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  ::ShowWindow(window, SW_SHOWNORMAL);

  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  DWORD* pixels = static_cast<DWORD*>(bits);
  for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF203050;  // opaque, premultiplied
  POINT destination = {left, top};
  SIZE size = {kWidth, kHeight};
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(window, screen, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
  if (IsFirstPaintReportArmed()) ReportFirstPaintAndExit();

  ::SelectObject(memory, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  ::DestroyWindow(window);
  return 0;
}
