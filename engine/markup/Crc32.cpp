#include "engine/markup/Crc32.h"

#include <cpuid.h>
#include <immintrin.h>
#include <zlib.h>

namespace SkinUI {

namespace {

// Below these the set-up and the final reduction cost more than they save.
const size_t kFoldedMinimum = 64;
const size_t kWideMinimum = 256;
const size_t k256Minimum = 256;

bool ProcessorFolds() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

// The 256-bit registers, like the 512-bit ones below, only where the system saves them (XCR0:
// SSE and AVX state).
__attribute__((target("xsave"))) bool ProcessorFolds256() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) return false;
  if ((ecx & bit_PCLMUL) == 0 || (ecx & bit_AVX) == 0) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ebx & bit_AVX2) == 0 || (ecx & bit_VPCLMULQDQ) == 0) return false;
  return (_xgetbv(0) & 0x6) == 0x6;
}

// AVX-512 registers are usable only when the system saves them: the processor's features
// and the system's state mask (XCR0: SSE, AVX, opmask and both halves of the ZMM state)
// must both say so.
__attribute__((target("xsave"))) bool ProcessorFoldsWide() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) return false;
  if ((ecx & bit_PCLMUL) == 0) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ebx & bit_AVX512F) == 0 || (ecx & bit_VPCLMULQDQ) == 0) return false;
  return (_xgetbv(0) & 0xE6) == 0xE6;
}

const bool kFolds = ProcessorFolds();
const bool kFolds256 = ProcessorFolds256();
const bool kFoldsWide = ProcessorFoldsWide();

// Folding (Intel's "Fast CRC Computation Using PCLMULQDQ", bit-reflected form): lanes of 128
// bits carry the message's remainder forward, several at a time, then fold into one lane,
// which then moves 16 bytes at a time. Each constant is x^n mod P, reflected and shifted left
// by one, for the distance a half-lane travels: n = D + 32 (low half) and D - 32 (high half)
// for a distance of D bits. The 16 bytes left in the lane hold the same remainder as
// everything folded so far, and zlib's table finishes from there.
#define SKINUI_FOLD_CONSTANTS(highOfLow, lowOfLow, highOfHigh, lowOfHigh) \
  _mm_set_epi32(highOfHigh, static_cast<int>(lowOfHigh), highOfLow, static_cast<int>(lowOfLow))

__attribute__((target("sse2,pclmul"))) inline __m128i Fold(__m128i lane, __m128i constants,
                                                           __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// D = 128 and D = 512.
__attribute__((target("sse2"))) inline __m128i ByOne() {
  return SKINUI_FOLD_CONSTANTS(0x1, 0x751997D0u, 0x0, 0xCCAA009Eu);
}
__attribute__((target("sse2"))) inline __m128i ByFour() {
  return SKINUI_FOLD_CONSTANTS(0x1, 0x54442BD4u, 0x1, 0xC6E41596u);
}

// The lane's 16 bytes from a zero register (zlib's value 0xFFFFFFFF), then the rest.
__attribute__((target("sse2"))) uint32_t Finish(__m128i lane, const unsigned char* rest,
                                                size_t length) {
  alignas(16) unsigned char bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), lane);
  const uLong remainder = crc32_z(0xFFFFFFFFUL, bytes, sizeof bytes);
  return static_cast<uint32_t>(crc32_z(remainder, rest, length));
}

// Sixteen-byte steps for what is left after the wider ones.
__attribute__((target("sse2,pclmul"))) uint32_t FinishByLanes(__m128i lane,
                                                               const unsigned char* p,
                                                               size_t length) {
  for (; length >= 16; length -= 16, p += 16) {
    lane = Fold(lane, ByOne(), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  return Finish(lane, p, length);
}

// zlib's value is the register inverted; the register enters as the first four bytes.
__attribute__((target("sse2,pclmul"))) uint32_t Folded(uint32_t crc, const unsigned char* p,
                                                        size_t length) {
  const __m128i* in = reinterpret_cast<const __m128i*>(p);
  __m128i x0 = _mm_loadu_si128(in + 0);
  __m128i x1 = _mm_loadu_si128(in + 1);
  __m128i x2 = _mm_loadu_si128(in + 2);
  __m128i x3 = _mm_loadu_si128(in + 3);
  x0 = _mm_xor_si128(x0, _mm_cvtsi32_si128(static_cast<int>(~crc)));
  in += 4;
  length -= 64;
  const __m128i byFour = ByFour();
  for (; length >= 64; length -= 64, in += 4) {
    x0 = Fold(x0, byFour, _mm_loadu_si128(in + 0));
    x1 = Fold(x1, byFour, _mm_loadu_si128(in + 1));
    x2 = Fold(x2, byFour, _mm_loadu_si128(in + 2));
    x3 = Fold(x3, byFour, _mm_loadu_si128(in + 3));
  }
  const __m128i byOne = ByOne();
  x0 = Fold(x0, byOne, x1);
  x0 = Fold(x0, byOne, x2);
  x0 = Fold(x0, byOne, x3);
  return FinishByLanes(x0, reinterpret_cast<const unsigned char*>(in), length);
}

#define SKINUI_256_TARGET target("avx2,vpclmulqdq,pclmul,sse2")

__attribute__((SKINUI_256_TARGET)) inline __m256i Fold256(__m256i lanes, __m256i constants,
                                                          __m256i next) {
  const __m256i low = _mm256_clmulepi64_epi128(lanes, constants, 0x00);
  const __m256i high = _mm256_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(low, high), next);
}

// Four registers of two lanes each: 128 bytes a step (D = 1024), then 32 (D = 256). Where the
// processor has these registers but not the 512-bit ones, each multiplication does twice the
// work of a 128-bit one in the same time: the sum runs at twice the speed of the lanes alone.
__attribute__((SKINUI_256_TARGET)) uint32_t Folded256(uint32_t crc, const unsigned char* p,
                                                      size_t length) {
  const __m256i byEight =
      _mm256_broadcastsi128_si256(SKINUI_FOLD_CONSTANTS(0x1, 0xE88EF372u, 0x1, 0x4A7FE880u));
  const __m256i byTwo =
      _mm256_broadcastsi128_si256(SKINUI_FOLD_CONSTANTS(0x0, 0xF1DA05AAu, 0x1, 0x5A546366u));
  const __m256i* in = reinterpret_cast<const __m256i*>(p);
  __m256i y0 = _mm256_loadu_si256(in + 0);
  __m256i y1 = _mm256_loadu_si256(in + 1);
  __m256i y2 = _mm256_loadu_si256(in + 2);
  __m256i y3 = _mm256_loadu_si256(in + 3);
  y0 = _mm256_xor_si256(y0, _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(~crc))));
  in += 4;
  length -= 128;
  for (; length >= 128; length -= 128, in += 4) {
    y0 = Fold256(y0, byEight, _mm256_loadu_si256(in + 0));
    y1 = Fold256(y1, byEight, _mm256_loadu_si256(in + 1));
    y2 = Fold256(y2, byEight, _mm256_loadu_si256(in + 2));
    y3 = Fold256(y3, byEight, _mm256_loadu_si256(in + 3));
  }
  y0 = Fold256(y0, byTwo, y1);
  y0 = Fold256(y0, byTwo, y2);
  y0 = Fold256(y0, byTwo, y3);
  for (; length >= 32; length -= 32, ++in) y0 = Fold256(y0, byTwo, _mm256_loadu_si256(in));
  const __m128i x = Fold(_mm256_castsi256_si128(y0), ByOne(), _mm256_extracti128_si256(y0, 1));
  return FinishByLanes(x, reinterpret_cast<const unsigned char*>(in), length);
}

#define SKINUI_WIDE_TARGET target("avx512f,vpclmulqdq,pclmul,sse2")

__attribute__((SKINUI_WIDE_TARGET)) inline __m512i FoldWide(__m512i lanes, __m512i constants,
                                                            __m512i next) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, next, 0x96);  // low ^ high ^ next
}

// Four registers of four lanes each: 256 bytes a step (D = 2048), then 64 (D = 512). (The
// masked forms of broadcast and extract: GCC 12's unmasked ones start from an "undefined"
// register that its own warnings then call uninitialised.)
__attribute__((SKINUI_WIDE_TARGET)) uint32_t FoldedWide(uint32_t crc, const unsigned char* p,
                                                        size_t length) {
  const __m512i bySixteen =
      _mm512_maskz_broadcast_i32x4(0xFFFF, SKINUI_FOLD_CONSTANTS(0x1, 0x1542778Au, 0x1,
                                                                 0x322D1430u));
  const __m512i byFour = _mm512_maskz_broadcast_i32x4(0xFFFF, ByFour());
  __m512i z0 = _mm512_loadu_si512(p);
  __m512i z1 = _mm512_loadu_si512(p + 64);
  __m512i z2 = _mm512_loadu_si512(p + 128);
  __m512i z3 = _mm512_loadu_si512(p + 192);
  z0 = _mm512_xor_si512(z0, _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~crc))));
  p += 256;
  length -= 256;
  for (; length >= 256; length -= 256, p += 256) {
    z0 = FoldWide(z0, bySixteen, _mm512_loadu_si512(p));
    z1 = FoldWide(z1, bySixteen, _mm512_loadu_si512(p + 64));
    z2 = FoldWide(z2, bySixteen, _mm512_loadu_si512(p + 128));
    z3 = FoldWide(z3, bySixteen, _mm512_loadu_si512(p + 192));
  }
  z0 = FoldWide(z0, byFour, z1);
  z0 = FoldWide(z0, byFour, z2);
  z0 = FoldWide(z0, byFour, z3);
  for (; length >= 64; length -= 64, p += 64) z0 = FoldWide(z0, byFour, _mm512_loadu_si512(p));
  const __m128i byOne = ByOne();
  __m128i x = _mm512_maskz_extracti32x4_epi32(0xF, z0, 0);
  x = Fold(x, byOne, _mm512_maskz_extracti32x4_epi32(0xF, z0, 1));
  x = Fold(x, byOne, _mm512_maskz_extracti32x4_epi32(0xF, z0, 2));
  x = Fold(x, byOne, _mm512_maskz_extracti32x4_epi32(0xF, z0, 3));
  return FinishByLanes(x, p, length);
}

}  // namespace

bool Crc32Supports(Crc32Method method) {
  switch (method) {
    case Crc32Method::kTable:
      return true;
    case Crc32Method::kFolded:
      return kFolds;
    case Crc32Method::kFolded256:
      return kFolds256;
    case Crc32Method::kFoldedWide:
      return kFoldsWide;
  }
  return false;
}

uint32_t Crc32By(Crc32Method method, uint32_t crc, const void* data, size_t length) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  if (method == Crc32Method::kFoldedWide && kFoldsWide && length >= kWideMinimum) {
    return FoldedWide(crc, bytes, length);
  }
  if ((method == Crc32Method::kFoldedWide || method == Crc32Method::kFolded256) && kFolds256 &&
      length >= k256Minimum) {
    return Folded256(crc, bytes, length);
  }
  if (method != Crc32Method::kTable && kFolds && length >= kFoldedMinimum) {
    return Folded(crc, bytes, length);
  }
  return static_cast<uint32_t>(crc32_z(crc, bytes, length));
}

uint32_t Crc32(uint32_t crc, const void* data, size_t length) {
  return Crc32By(Crc32Method::kFoldedWide, crc, data, length);
}

}  // namespace SkinUI
