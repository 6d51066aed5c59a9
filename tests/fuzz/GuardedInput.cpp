#include "fuzz/GuardedInput.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace fuzz {

namespace {

// Large enough for the biggest input as UTF-16 text and for the largest entry the ZIP
// target extracts (4 MiB).
const size_t kSlotBytes = 5 * 1024 * 1024;

struct TSlot {
  BYTE* end = nullptr;  // the first byte of the inaccessible page
};

TSlot& Slot(EGuardSlot slot) {
  static TSlot slots[kGuardSlots];
  TSlot& s = slots[slot];
  if (s.end == nullptr) {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t data = (kSlotBytes + page - 1) / page * page;
    BYTE* base = static_cast<BYTE*>(
        ::VirtualAlloc(nullptr, data + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base == nullptr) return s;
    DWORD old = 0;
    ::VirtualProtect(base + data, page, PAGE_NOACCESS, &old);
    s.end = base + data;
  }
  return s;
}

}  // namespace

const uint8_t* GuardedCopy(EGuardSlot slot, const void* data, size_t size) {
  TSlot& s = Slot(slot);
  if (s.end == nullptr || size > kSlotBytes) return nullptr;
  BYTE* start = s.end - size;
  if (size > 0) memcpy(start, data, size);
  return start;
}

uint8_t* GuardedSpace(EGuardSlot slot, size_t size) {
  TSlot& s = Slot(slot);
  if (s.end == nullptr || size > kSlotBytes) return nullptr;
  return s.end - size;
}

const wchar_t* GuardedText(const std::wstring& text) {
  return reinterpret_cast<const wchar_t*>(
      GuardedCopy(kTextSlot, text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace fuzz
