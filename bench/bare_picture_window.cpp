// A floor of the start-up benchmark: the bare layered window of bench/BareLayeredWindow.h
// showing the picture the login window shows (bench/LoginBackground.h), taken from the
// skin archive and decoded as any program that shows it must. It reports the moment it
// shows, as the client does, through the file named by MICROCLIENT_FIRST_PAINT_REPORT, and
// ends; 1 when the picture is not there.
#include <windows.h>

#include <vector>

#include "app/FirstPaintReport.h"
#include "bench/BareLayeredWindow.h"
#include "bench/LoginBackground.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  ArmFirstPaintReport();
  const std::vector<DWORD> picture = bench::LoginBackground();
  if (picture.empty()) return 1;
  bench::BareLayeredWindow shown(instance, picture.data());
  if (IsFirstPaintReportArmed()) ReportFirstPaintAndExit();
  return 0;
}
