// CRC-32 of the ZIP format (zlib's crc32), computed by carry-less multiplication where the
// processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Continues `crc` (0 to start, as zlib's crc32) over `length` bytes and answers the new value.
// Equal to zlib's crc32_z in every case, and several times faster over long runs where the
// processor multiplies without carries: skin pictures are stored (they do not compress), so
// extracting one is little more than a copy, and zlib's table would cost a good part of it.
SKINUI_API uint32_t Crc32(uint32_t crc, const void* data, size_t length);

// The ways the sum can be computed; Crc32 takes the fastest the processor has.
enum class Crc32Method {
  kTable,        // zlib's own
  kFolded,       // 128-bit lanes (PCLMULQDQ)
  kFolded256,    // 256-bit registers (VPCLMULQDQ with AVX2), for runs of 256 bytes or more
  kFoldedWide,   // 512-bit registers (VPCLMULQDQ with AVX-512), for runs of 256 bytes or more
};

SKINUI_API bool Crc32Supports(Crc32Method method);
// The sum by that method; one the processor lacks falls back to the next narrower.
SKINUI_API uint32_t Crc32By(Crc32Method method, uint32_t crc, const void* data, size_t length);

}  // namespace SkinUI
