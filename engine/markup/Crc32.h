// CRC-32 of the ZIP format (zlib's crc32), computed by carry-less multiplication where the
// processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Continues `crc` (0 to start, as zlib's crc32) over `length` bytes and answers the new value.
// Equal to zlib's crc32_z in every case; on processors with PCLMULQDQ it runs several times
// faster over long runs, which matters because skin pictures are stored (they do not
// compress) and the checksum would otherwise cost a good part of what copying them does.
SKINUI_API uint32_t Crc32(uint32_t crc, const void* data, size_t length);

// The same, always by zlib's tables (for comparison in tests and benchmarks).
SKINUI_API uint32_t Crc32ByTable(uint32_t crc, const void* data, size_t length);

// Whether Crc32 uses carry-less multiplication on this processor.
SKINUI_API bool Crc32IsFolded();

}  // namespace SkinUI
