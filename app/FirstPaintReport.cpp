#include "app/FirstPaintReport.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "app/DocumentCompleteSink.h"

namespace {

typedef VOID(WINAPI* SystemTimeProc)(LPFILETIME);

const UINT kDefaultMemoryDelay = 10000;

std::wstring g_firstPaintPath;
std::wstring g_pagePath;
std::wstring g_memoryPath;
UINT g_memoryDelay = kDefaultMemoryDelay;
bool g_pageWatched = false;
bool g_memoryWatched = false;
// The precise clock exists from Windows 8 on; a static import of it would keep the client
// from starting at all on Windows 7. Looked up only when a report is wanted.
SystemTimeProc g_systemTime = nullptr;

std::wstring Variable(LPCWSTR name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return value;
}

// The committed private memory of the process, region by region: what Windows counts as
// its private bytes, where the system's own counter answers nothing (Wine's does).
SIZE_T CommittedPrivateBytes() {
  SIZE_T total = 0;
  const BYTE* at = nullptr;
  MEMORY_BASIC_INFORMATION region = {};
  while (::VirtualQuery(at, &region, sizeof(region)) == sizeof(region)) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const BYTE* next = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

void WriteReportAndExit(const std::wstring& path) {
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
  const SIZE_T privateBytes =
      memory.PrivateUsage != 0 ? memory.PrivateUsage : CommittedPrivateBytes();
  FILE* file = _wfopen(path.c_str(), L"w");
  if (file != nullptr) {
    std::fprintf(file, "time=%.6f peak=%llu private=%llu working=%llu\n", seconds,
                 static_cast<unsigned long long>(memory.PeakWorkingSetSize),
                 static_cast<unsigned long long>(privateBytes),
                 static_cast<unsigned long long>(memory.WorkingSetSize));
    std::fclose(file);
  }
  ::ExitProcess(0);
}

void CALLBACK LoginPageCompleted(void* /*context*/) { WriteReportAndExit(g_pagePath); }

void CALLBACK MemoryDelayOver(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/,
                              DWORD /*time*/) {
  WriteReportAndExit(g_memoryPath);
}

// The thread's message loop runs on while the page settles; a thread timer ends it.
void CALLBACK GamePageCompleted(void* /*context*/) {
  ::SetTimer(nullptr, 0, g_memoryDelay, MemoryDelayOver);
}

}  // namespace

void ArmFirstPaintReport() {
  g_firstPaintPath = Variable(L"MICROCLIENT_FIRST_PAINT_REPORT");
  g_pagePath = Variable(L"MICROCLIENT_PAGE_REPORT");
  g_memoryPath = Variable(L"MICROCLIENT_PAGE_MEMORY_REPORT");
  if (g_firstPaintPath.empty() && g_pagePath.empty() && g_memoryPath.empty()) return;
  const std::wstring delay = Variable(L"MICROCLIENT_PAGE_MEMORY_DELAY_MS");
  if (!delay.empty()) g_memoryDelay = static_cast<UINT>(std::wcstoul(delay.c_str(), nullptr, 10));
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel != nullptr) {
    g_systemTime = reinterpret_cast<SystemTimeProc>(reinterpret_cast<void*>(
        ::GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")));
  }
  // Windows 7: the coarser clock of the same epoch.
  if (g_systemTime == nullptr) g_systemTime = &::GetSystemTimeAsFileTime;
}

bool IsFirstPaintReportArmed() { return !g_firstPaintPath.empty(); }

void ReportFirstPaintAndExit() { WriteReportAndExit(g_firstPaintPath); }

bool IsPageReportArmed(PageReport report) {
  return report == PageReport::kLoginPage ? !g_pagePath.empty() : !g_memoryPath.empty();
}

void WatchPageForReport(PageReport report, IWebBrowser2* browser) {
  if (!IsPageReportArmed(report) || browser == nullptr) return;
  bool& watched = report == PageReport::kLoginPage ? g_pageWatched : g_memoryWatched;
  if (watched) return;
  watched = CDocumentCompleteSink::Connect(
      browser, report == PageReport::kLoginPage ? LoginPageCompleted : GamePageCompleted,
      nullptr);
}
