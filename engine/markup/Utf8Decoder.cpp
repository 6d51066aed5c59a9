#include "engine/markup/Utf8Decoder.h"

#include <cstdint>
#include <cstring>

namespace SkinUI {

namespace {

const uint64_t kHighBits = 0x8080808080808080ULL;
const uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
const uint64_t kLessThanSigns = 0x3C3C3C3C3C3C3C3CULL;

// The bytes of `word` that are zero, as their high bits (exact, no borrow between bytes).
inline uint64_t ZeroBytes(uint64_t word) {
  return ~(((word & kLowBits) + kLowBits) | word) & kHighBits;
}

}  // namespace

ptrdiff_t DecodeWellFormedUtf8(const BYTE* bytes, size_t count, WCHAR* out,
                               size_t* lessThanSigns) {
  size_t in = 0, written = 0, signs = 0;
  while (in < count) {
    // Markup is mostly ASCII: eight bytes at a time while no byte has its high bit set.
    while (count - in >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + in, sizeof word);
      if ((word & kHighBits) != 0) break;
      const uint64_t signBytes = ZeroBytes(word ^ kLessThanSigns);
      if (signBytes != 0) signs += static_cast<size_t>(__builtin_popcountll(signBytes));
      for (int k = 0; k < 8; ++k) out[written + k] = static_cast<WCHAR>(bytes[in + k]);
      in += 8;
      written += 8;
    }
    if (in == count) break;
    const BYTE lead = bytes[in];
    if (lead < 0x80) {
      if (lead == '<') ++signs;
      out[written++] = lead;
      ++in;
      continue;
    }
    // The well-formed sequences of the Unicode standard (its table 3-7): the second byte's
    // range depends on the lead byte, the others are 80..BF.
    size_t length;
    uint32_t code;
    BYTE low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;   // no overlong forms
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return -1;
    }
    if (count - in < length) return -1;
    const BYTE second = bytes[in + 1];
    if (second < low || second > high) return -1;
    code = (code << 6) | (second & 0x3Fu);
    for (size_t k = 2; k < length; ++k) {
      const BYTE next = bytes[in + k];
      if ((next & 0xC0) != 0x80) return -1;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < 0x10000) {
      out[written++] = static_cast<WCHAR>(code);
    } else {
      code -= 0x10000;
      out[written++] = static_cast<WCHAR>(0xD800 + (code >> 10));
      out[written++] = static_cast<WCHAR>(0xDC00 + (code & 0x3FF));
    }
    in += length;
  }
  if (lessThanSigns != nullptr) *lessThanSigns = signs;
  return static_cast<ptrdiff_t>(written);
}

}  // namespace SkinUI
