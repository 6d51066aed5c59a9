// What a long session of the game window costs: private bytes, handles and GDI and USER
// objects after 1,000 repaints and 1,000 resizes of the game window's skin, against the
// same figures after the first round of each.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include "bench/BenchReport.h"
#include "bench/GameSkinWindow.h"
#include "support/GdiObjectCounter.h"

namespace {

struct Figures {
  double privateKiB;
  double handles;
  double gdiObjects;
  double userObjects;
};

// Private memory in KiB. Where the platform does not fill PrivateUsage (Wine leaves it 0),
// the process's own view of its anonymous resident memory is read instead (Wine runs it as
// a Linux process, whose /proc is on drive Z:).
double PrivateKiB(const PROCESS_MEMORY_COUNTERS_EX& memory) {
  if (memory.PrivateUsage != 0) return static_cast<double>(memory.PrivateUsage) / 1024.0;
  FILE* status = _wfopen(L"Z:\\proc\\self\\status", L"r");
  if (status == nullptr) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof(line), status) != nullptr) {
    if (std::sscanf(line, "RssAnon: %lf", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

// Windows of this thread, with their children: what the platform counts as USER objects
// here, where it does not count them itself (Wine answers 0).
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<double*>(count);
  return TRUE;
}

// EnumChildWindows visits every descendant, not just the children.
BOOL CALLBACK CountTopLevelWindow(HWND window, LPARAM count) {
  CountWindow(window, count);
  ::EnumChildWindows(window, CountWindow, count);
  return TRUE;
}

// Whether the platform counts USER objects at all: a process with a window has some.
bool UserObjectsCounted() {
  return ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS) != 0;
}

double UserObjects() {
  if (UserObjectsCounted()) return ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  double windows = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), CountTopLevelWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

Figures Measure() {
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof(memory));
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  Figures figures;
  figures.privateKiB = PrivateKiB(memory);
  figures.handles = handles;
  // The platform's own count of GDI objects is not kept by every implementation; the
  // program counts what it made through its gdi32 imports itself.
  figures.gdiObjects = static_cast<double>(testsupport::CGdiObjectCounter::Live());
  figures.userObjects = UserObjects();
  return figures;
}

void Round(bench::GameSkinWindow& window, int i) {
  window.Repaint();
  window.Resize(1286 - (i % 7) * 40, 768 - (i % 5) * 30);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = bench::Quick(argc, argv) ? 20 : 1000;
  testsupport::CGdiObjectCounter::Install();
  bench::GameSkinWindow window(1286, 768);
  if (!window.Ok()) {
    std::printf("the game window's skin did not load\n");
    return 1;
  }
  for (int i = 0; i < 2; ++i) Round(window, i);
  const Figures first = Measure();
  for (int i = 0; i < count; ++i) Round(window, i);
  window.Resize(1286, 768);
  const Figures last = Measure();
  bench::Report("private KiB after 1,000 repaints and resizes (vs after the first)",
                last.privateKiB, first.privateKiB, "KiB", "==1");
  // Not every platform counts a process's handles or USER objects (Wine answers 0 to
  // GetProcessHandleCount and GetGuiResources): the table says so instead of showing zeros.
  if (first.handles > 0) {
    bench::Report("handles after 1,000 repaints and resizes (vs after the first)", last.handles,
                  first.handles, "count", "==1");
  } else {
    bench::Report("handles: not counted by Wine (GetProcessHandleCount answers 0)", 0, 0,
                  "count", "-");
  }
  bench::Report("GDI objects after 1,000 repaints and resizes (vs after the first)",
                last.gdiObjects, first.gdiObjects, "count", "==1");
  if (UserObjectsCounted()) {
    bench::Report("USER objects after 1,000 repaints and resizes (vs after the first)",
                  last.userObjects, first.userObjects, "count", "==1");
  } else {
    bench::Report("USER objects: not counted by Wine (GetGuiResources answers 0); the thread's "
                  "windows after 1,000 repaints and resizes (vs after the first) instead",
                  last.userObjects, first.userObjects, "count", "==1");
  }
  return 0;
}
