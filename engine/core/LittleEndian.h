// Little-endian integers read byte by byte from file formats (ZIP records, PE headers), so
// that neither the host's byte order nor the alignment of the bytes matters.
#pragma once

#include <cstdint>

namespace SkinUI {

inline uint16_t ReadLe16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace SkinUI
