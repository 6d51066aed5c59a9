#include "engine/markup/Crc32.h"

#include <cpuid.h>
#include <immintrin.h>
#include <zlib.h>

namespace SkinUI {

namespace {

// Below this the set-up and the final reduction cost more than the table does.
const size_t kFoldedMinimum = 64;

bool ProcessorFolds() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

const bool kFolds = ProcessorFolds();

// Folding (Intel's "Fast CRC Computation Using PCLMULQDQ", bit-reflected form): four 128-bit
// lanes carry the message's remainder forward 64 bytes at a time, then fold into one lane,
// which then moves 16 bytes at a time. Each constant is x^n mod P, reflected and shifted left
// by one, for the distance a half-lane travels: n = 512 + 32 and 512 - 32 for four lanes,
// 128 + 32 and 128 - 32 for one. The 16 bytes left in the lane hold the same remainder as
// everything folded so far, and the table finishes from there.
__attribute__((target("sse2,pclmul"))) inline __m128i Fold(__m128i lane, __m128i constants,
                                                           __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("sse2,pclmul"))) uint32_t Folded(uint32_t crc, const unsigned char* p,
                                                        size_t length) {
  const __m128i byFour = _mm_set_epi32(0x1, static_cast<int>(0xC6E41596u), 0x1, 0x54442BD4);
  const __m128i byOne = _mm_set_epi32(0x0, static_cast<int>(0xCCAA009Eu), 0x1, 0x751997D0);
  const __m128i* in = reinterpret_cast<const __m128i*>(p);
  __m128i x0 = _mm_loadu_si128(in + 0);
  __m128i x1 = _mm_loadu_si128(in + 1);
  __m128i x2 = _mm_loadu_si128(in + 2);
  __m128i x3 = _mm_loadu_si128(in + 3);
  // zlib's value is the register inverted; the register enters as the first four bytes.
  x0 = _mm_xor_si128(x0, _mm_cvtsi32_si128(static_cast<int>(~crc)));
  in += 4;
  length -= 64;
  for (; length >= 64; length -= 64, in += 4) {
    x0 = Fold(x0, byFour, _mm_loadu_si128(in + 0));
    x1 = Fold(x1, byFour, _mm_loadu_si128(in + 1));
    x2 = Fold(x2, byFour, _mm_loadu_si128(in + 2));
    x3 = Fold(x3, byFour, _mm_loadu_si128(in + 3));
  }
  x0 = Fold(x0, byOne, x1);
  x0 = Fold(x0, byOne, x2);
  x0 = Fold(x0, byOne, x3);
  for (; length >= 16; length -= 16, ++in) x0 = Fold(x0, byOne, _mm_loadu_si128(in));
  alignas(16) unsigned char lane[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(lane), x0);
  // The lane's 16 bytes from a zero register (zlib's value 0xFFFFFFFF), then the rest.
  const uLong remainder = crc32_z(0xFFFFFFFFUL, lane, sizeof lane);
  return static_cast<uint32_t>(
      crc32_z(remainder, reinterpret_cast<const unsigned char*>(in), length));
}

}  // namespace

uint32_t Crc32ByTable(uint32_t crc, const void* data, size_t length) {
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const unsigned char*>(data), length));
}

uint32_t Crc32(uint32_t crc, const void* data, size_t length) {
  if (kFolds && length >= kFoldedMinimum) {
    return Folded(crc, static_cast<const unsigned char*>(data), length);
  }
  return Crc32ByTable(crc, data, length);
}

bool Crc32IsFolded() { return kFolds; }

}  // namespace SkinUI
