// The floor of the start-up benchmark: the least a program needs to show what the client's
// login window shows, one layered 1250 x 750 window with per-pixel alpha, made visible by
// one UpdateLayeredWindow. It reports the moment that is done, as the client does, through
// the file named by MICROCLIENT_FIRST_PAINT_REPORT, and ends.
//
// The picture floor beside it is bench/bare_picture_window.cpp.
#include <windows.h>

#include <cwchar>

#include "app/FirstPaintReport.h"
#include "bench/BareLayeredWindow.h"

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
  bench::BareLayeredWindow shown(instance);
  if (IsFirstPaintReportArmed()) ReportFirstPaintAndExit();
  return 0;
}
