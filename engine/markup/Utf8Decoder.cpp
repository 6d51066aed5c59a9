#include "engine/markup/Utf8Decoder.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/ProcessorFeatures.h"

namespace SkinUI {

namespace {

const uint64_t kHighBits = 0x8080808080808080ULL;
const uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
const uint64_t kLessThanSigns = 0x3C3C3C3C3C3C3C3CULL;

// The bytes of `word` that are zero, as their high bits (exact, no borrow between bytes).
inline uint64_t ZeroBytes(uint64_t word) {
  return ~(((word & kLowBits) + kLowBits) | word) & kHighBits;
}

// The number of high bits set in `bytes`, which has no other bits: one per byte, summed by
// the multiplication into the top byte (without a population count, which processors this
// build runs on may lack).
inline size_t CountHighBits(uint64_t bytes) {
  return static_cast<size_t>(((bytes >> 7) * 0x0101010101010101ULL) >> 56);
}

const bool kSse2 = ProcessorHasSse2();
const bool kAvx2 = ProcessorHasAvx2();

// The byte lanes of `lanes` summed; each holds at most 255.
__attribute__((target("avx2"))) inline size_t SumLanes256(__m256i lanes) {
  // Four sums of eight lanes, none above 2040: their low 32 bits are the whole of them.
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  const __m128i halves =
      _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
}

// The number of bits set in `mask`, which has few.
inline size_t CountBits(unsigned mask) {
  size_t found = 0;
  for (; mask != 0; mask &= mask - 1) ++found;
  return found;
}

__attribute__((target("sse2"))) inline size_t SumLanes(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

// Widens the ASCII that starts `bytes`, sixteen bytes at a time, adding the "<" among them to
// `*signs`; answers how many bytes were widened. A block that holds a byte with its high bit
// set is widened whole (its units after the ASCII are written over by the caller) and counts
// up to that byte. Blocks lie wholly inside the `count` bytes, and so do their units inside
// the caller's room.
__attribute__((target("sse2"))) size_t WidenAsciiSse2(const BYTE* bytes, size_t count,
                                                      WCHAR* out, size_t* signs) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lessThan = _mm_set1_epi8('<');
  size_t in = 0;
  // Each byte lane counts the signs of up to 255 blocks, then the lanes are summed.
  for (size_t blocks; (blocks = std::min<size_t>((count - in) / 16, 255)) != 0;) {
    __m128i lanes = zero;
    for (size_t done = 0; done < blocks; ++done, in += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + in));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + in), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + in + 8), _mm_unpackhi_epi8(block, zero));
      const __m128i found = _mm_cmpeq_epi8(block, lessThan);
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
      if (high != 0) {
        const unsigned ascii = (1u << __builtin_ctz(high)) - 1;
        *signs += SumLanes(lanes) +
                  CountBits(static_cast<unsigned>(_mm_movemask_epi8(found)) & ascii);
        return in + static_cast<size_t>(__builtin_ctz(high));
      }
      lanes = _mm_sub_epi8(lanes, found);
    }
    *signs += SumLanes(lanes);
  }
  // Fewer bytes than a block are left: they are taken as the end of the block that ends with
  // them, whose other bytes are ASCII already widened and counted.
  if (in < count && count >= 16) {
    const size_t last = count - 16;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + last));
    if (_mm_movemask_epi8(block) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last + 8), _mm_unpackhi_epi8(block, zero));
      const unsigned fresh = ~0u << (in - last);
      *signs += CountBits(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lessThan))) &
                          fresh);
      return count;
    }
  }
  return in;
}

// The same, thirty-two bytes at a time.
__attribute__((target("avx2"))) size_t WidenAsciiAvx2(const BYTE* bytes, size_t count,
                                                      WCHAR* out, size_t* signs) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lessThan = _mm256_set1_epi8('<');
  size_t in = 0;
  for (size_t blocks; (blocks = std::min<size_t>((count - in) / 32, 255)) != 0;) {
    __m256i lanes = zero;
    for (size_t done = 0; done < blocks; ++done, in += 32) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + in));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + in),
                          _mm256_cvtepu8_epi16(_mm256_castsi256_si128(block)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + in + 16),
                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(block, 1)));
      const __m256i found = _mm256_cmpeq_epi8(block, lessThan);
      const unsigned high = static_cast<unsigned>(_mm256_movemask_epi8(block));
      if (high != 0) {
        const unsigned first = static_cast<unsigned>(__builtin_ctz(high));
        const unsigned ascii = first == 0 ? 0 : 0xFFFFFFFFu >> (32 - first);
        *signs += SumLanes256(lanes) +
                  CountBits(static_cast<unsigned>(_mm256_movemask_epi8(found)) & ascii);
        return in + first;
      }
      lanes = _mm256_sub_epi8(lanes, found);
    }
    *signs += SumLanes256(lanes);
  }
  // Fewer bytes than a block are left: they are taken as the end of the block that ends with
  // them, whose other bytes are ASCII already widened and counted.
  if (in < count && count >= 32) {
    const size_t last = count - 32;
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + last));
    if (_mm256_movemask_epi8(block) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + last),
                          _mm256_cvtepu8_epi16(_mm256_castsi256_si128(block)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + last + 16),
                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(block, 1)));
      const unsigned fresh = ~0u << (in - last);
      *signs += CountBits(static_cast<unsigned>(_mm256_movemask_epi8(
                              _mm256_cmpeq_epi8(block, lessThan))) & fresh);
      return count;
    }
  }
  return in;
}

// ASCII widened by vectors as wide as `widening` allows and the processor has; the plain
// loop below does the rest.
size_t WidenAscii(Utf8Widening widening, const BYTE* bytes, size_t count, WCHAR* out,
                  size_t* signs) {
  if (widening == Utf8Widening::kAvx2 && kAvx2) return WidenAsciiAvx2(bytes, count, out, signs);
  if (widening != Utf8Widening::kPlain && kSse2) return WidenAsciiSse2(bytes, count, out, signs);
  return 0;
}

}  // namespace

bool Utf8WideningSupported(Utf8Widening widening) {
  switch (widening) {
    case Utf8Widening::kPlain:
      return true;
    case Utf8Widening::kSse2:
      return kSse2;
    case Utf8Widening::kAvx2:
      return kAvx2;
  }
  return false;
}

ptrdiff_t DecodeWellFormedUtf8(const BYTE* bytes, size_t count, WCHAR* out,
                               size_t* lessThanSigns) {
  return DecodeWellFormedUtf8By(Utf8Widening::kAvx2, bytes, count, out, lessThanSigns);
}

ptrdiff_t DecodeWellFormedUtf8By(Utf8Widening widening, const BYTE* bytes, size_t count,
                                 WCHAR* out, size_t* lessThanSigns) {
  size_t in = 0, written = 0, signs = 0;
  while (in < count) {
    const size_t widened = WidenAscii(widening, bytes + in, count - in, out + written, &signs);
    in += widened;
    written += widened;
    // Markup is mostly ASCII: eight bytes at a time while no byte has its high bit set.
    while (count - in >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + in, sizeof word);
      if ((word & kHighBits) != 0) break;
      const uint64_t signBytes = ZeroBytes(word ^ kLessThanSigns);
      signs += CountHighBits(signBytes);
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
