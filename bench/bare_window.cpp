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
#include "bench/BareLayeredWindow.h"

namespace {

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
  bench::BareLayeredWindow shown(instance);
  if (IsFirstPaintReportArmed()) ReportFirstPaintAndExit();
  return 0;
}
