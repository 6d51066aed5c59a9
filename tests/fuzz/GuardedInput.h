// Reusable places at the very end of readable memory, followed by an inaccessible page, so
// that a reader going even one byte past what it was given faults at once. One region is
// reserved per slot for the whole run; copying an input there costs only the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

enum EGuardSlot { kInputSlot = 0, kTextSlot = 1, kCopySlot = 2, kGuardSlots = 3 };

// Copies `size` bytes so that they end where the inaccessible page begins; null when the
// bytes are larger than the slot (the largest input the driver makes, plus room).
const uint8_t* GuardedCopy(EGuardSlot slot, const void* data, size_t size);

// `size` writable bytes ending at the inaccessible page; null when the slot is smaller.
uint8_t* GuardedSpace(EGuardSlot slot, size_t size);

// A wide text with its terminator, ending at the inaccessible page.
const wchar_t* GuardedText(const std::wstring& text);

}  // namespace fuzz
