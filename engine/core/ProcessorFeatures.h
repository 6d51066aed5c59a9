// What the processor offers beyond the build's baseline. The 32-bit build targets processors
// without SSE2; code that uses it asks here once and keeps a plain path beside it.
#pragma once

#include <cpuid.h>
#include <immintrin.h>

namespace SkinUI {

#if defined(__SSE2__)
// A build that assumes SSE2 (every 64-bit one) needs no question, and its callers' plain
// paths fall away.
constexpr bool ProcessorHasSse2() { return true; }
#else
inline bool ProcessorHasSse2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}
#endif

// AVX2 needs the processor's support and the system's: it must save the YMM registers'
// upper halves on a switch (XCR0's SSE and AVX bits).
__attribute__((target("xsave"))) inline bool ProcessorHasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 || (ebx & bit_AVX2) == 0) return false;
  return (_xgetbv(0) & 0x6) == 0x6;
}

}  // namespace SkinUI
