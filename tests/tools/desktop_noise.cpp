// Disturbs a display's shared input state as a careless neighbour would, so that a test run
// beside it shows whether a test depends on that state: every two milliseconds it shows a
// topmost window over the whole screen and takes the foreground, the keyboard focus and
// mouse capture with it, warps the pointer to a random place, and hides the window again.
//
//   desktop_noise SECONDS     disturbs for that long (0: until it is ended)
//
// `tools/dev.sh test-isolation` runs the unit tests that share one session beside it: a test
// that fails there depends on the pointer, focus, foreground or capture, and belongs among
// the tests that run alone on a session of their own (tests/CMakeLists.txt).
#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace {

LRESULT CALLBACK NoiseProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (::IsWindowVisible(hwnd)) {
      ::ReleaseCapture();
      ::ShowWindow(hwnd, SW_HIDE);
    } else {
      ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
      ::SetForegroundWindow(hwnd);
      ::SetFocus(hwnd);
      ::SetCapture(hwnd);
    }
    ::SetCursorPos(std::rand() % (width > 0 ? width : 1), std::rand() % (height > 0 ? height : 1));
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputws(L"usage: desktop_noise SECONDS\n", stderr);
    return 2;
  }
  const long seconds = std::wcstol(argv[1], nullptr, 10);
  std::srand(::GetTickCount());
  WNDCLASSW wc = {};
  wc.lpfnWndProc = NoiseProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"DesktopNoise";
  if (!::RegisterClassW(&wc)) return 1;
  HWND window = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"desktop noise", WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) return 1;
  // As fast as the machine lets it: a test's window on the pointer, or its focus, lasts only
  // milliseconds, and a slow neighbour would seldom meet it.
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      ::DispatchMessageW(&msg);
    }
    ::SendMessageW(window, WM_TIMER, 1, 0);
    if (seconds > 0 && ::GetTickCount() - start > static_cast<DWORD>(seconds) * 1000) return 0;
    ::Sleep(2);
  }
}
