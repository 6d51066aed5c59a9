/*
 * Collects what the process holds at one moment and turns it into a line of text. Take fills a
 * sample from system calls, from the two test counters and from the helpers here, which walk the
 * heaps and probe handle values. Describe only reads a sample already taken, so printing it later
 * does not alter its numbers.
 */
#include "soak/ProcessSample.h"

#include <psapi.h>

#include <cstdio>
#include <vector>

#include "support/GdiObjectCounter.h"

namespace {

// The list gets 8 entries more than the first call reports, as a heap may be created between the
// two calls. It is allocated before a heap is locked, so the walk itself allocates nothing.
SIZE_T HeapBytesInUse() {
  const DWORD count = ::GetProcessHeaps(0, nullptr);
  std::vector<HANDLE> heaps(count + 8);
  const DWORD got = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  SIZE_T total = 0;
  for (DWORD i = 0; i < got && i < heaps.size(); ++i) {
    // The lock keeps other threads from changing the heap while HeapWalk goes from entry to entry.
    // A heap that cannot be locked adds nothing to the total.
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (::HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
    }
    ::HeapUnlock(heaps[i]);
  }
  return total;
}

// Wine answers 0 from GetProcessHandleCount. Its handle values are small multiples of four,
// reused from the bottom up, so the open ones of a test process lie in this range.
DWORD ProbeHandles() {
  DWORD open = 0;
  // Tries 4 to 0xFFFC, 16,383 values; GetHandleInformation succeeds only for an open handle and
  // changes nothing.
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  }
  return open;
}

}  // namespace

CProcessSample CProcessSample::Take() {
  CProcessSample sample;
  HANDLE self = ::GetCurrentProcess();
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof(memory);
  if (::GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
    // The commit charge, which is the private bytes; Wine fills only this field of the two.
    sample.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
  }
  sample.heapBytes = HeapBytesInUse();
  if (!::GetProcessHandleCount(self, &sample.handles) || sample.handles == 0) {
    sample.handles = ProbeHandles();
  }
  sample.gdiObjects = testsupport::CGdiObjectCounter::Live();
  sample.systemGdi = ::GetGuiResources(self, GR_GDIOBJECTS);
  sample.systemUser = ::GetGuiResources(self, GR_USEROBJECTS);
  sample.user = testsupport::CUserObjectCounter::Live();
  return sample;
}

std::string CProcessSample::Describe() const {
  char text[320];
  snprintf(text, sizeof(text),
           "private %llu KiB, heap in use %llu B, handles %lu, GDI %llu (system %lu), USER %llu "
           "(windows %llu, icons %llu, menus %llu, DCs %llu; system %lu)",
           static_cast<unsigned long long>(privateBytes / 1024),
           static_cast<unsigned long long>(heapBytes), static_cast<unsigned long>(handles),
           static_cast<unsigned long long>(gdiObjects), static_cast<unsigned long>(systemGdi),
           static_cast<unsigned long long>(user.Total()), static_cast<unsigned long long>(user.windows),
           static_cast<unsigned long long>(user.icons), static_cast<unsigned long long>(user.menus),
           static_cast<unsigned long long>(user.deviceContexts), static_cast<unsigned long>(systemUser));
  return text;
}
