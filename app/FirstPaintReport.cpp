#include "app/FirstPaintReport.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

typedef VOID(WINAPI* SystemTimeProc)(LPFILETIME);

std::wstring g_reportPath;
// The precise clock exists from Windows 8 on; a static import of it would keep the client
// from starting at all on Windows 7. Looked up only when a report is wanted.
SystemTimeProc g_systemTime = nullptr;

}  // namespace

void ArmFirstPaintReport() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length =
      ::GetEnvironmentVariableW(L"MICROCLIENT_FIRST_PAINT_REPORT", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  g_reportPath = path;
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel != nullptr) {
    g_systemTime = reinterpret_cast<SystemTimeProc>(reinterpret_cast<void*>(
        ::GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")));
  }
  // Windows 7: the coarser clock of the same epoch.
  if (g_systemTime == nullptr) g_systemTime = &::GetSystemTimeAsFileTime;
}

bool IsFirstPaintReportArmed() { return !g_reportPath.empty(); }

void ReportFirstPaintAndExit() {
  FILETIME now = {};
  g_systemTime(&now);
  ULARGE_INTEGER ticks = {};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // 100-nanosecond ticks since 1601 to seconds since 1970.
  const double seconds = (static_cast<double>(ticks.QuadPart) - 116444736000000000.0) / 1e7;
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
  FILE* file = _wfopen(g_reportPath.c_str(), L"w");
  if (file != nullptr) {
    std::fprintf(file, "time=%.6f peak=%llu private=%llu\n", seconds,
                 static_cast<unsigned long long>(memory.PeakWorkingSetSize),
                 static_cast<unsigned long long>(memory.PrivateUsage));
    std::fclose(file);
  }
  ::ExitProcess(0);
}
