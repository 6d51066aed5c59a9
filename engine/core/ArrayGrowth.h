// The growth rule shared by the engine's arrays: the count is raised first, and when it
// reaches the capacity the capacity doubles (11 from nothing) and the block is reallocated.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace SkinUI {
namespace detail {

// Raises *count by one, growing *block when needed. On failure the count and the block
// are left as they were and the answer is false.
inline bool GrowForOneMore(void** block, int* count, int* allocated, size_t elementSize) {
  if (*count == INT_MAX) return false;
  const int newCount = *count + 1;
  if (newCount >= *allocated) {
    if (*allocated > INT_MAX / 2) return false;
    const int newAllocated = *allocated == 0 ? 11 : *allocated * 2;
    if (elementSize != 0 && static_cast<size_t>(newAllocated) > SIZE_MAX / elementSize) {
      return false;
    }
    // Never ask realloc for zero bytes: that would free the block.
    const size_t bytes = static_cast<size_t>(newAllocated) * elementSize;
    void* grown = realloc(*block, bytes == 0 ? 1 : bytes);
    if (grown == nullptr) return false;
    *block = grown;
    *allocated = newAllocated;
  }
  *count = newCount;
  return true;
}

}  // namespace detail
}  // namespace SkinUI
