// UTF-8 to UTF-16 in one pass, for the markup's text buffer.
#pragma once

#include <cstddef>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Converts `count` bytes of well-formed UTF-8 into `out`, which must hold `count` units
// (UTF-16 never needs more units than UTF-8 has bytes), and answers the number of units
// written; the units after those may be written too, never past the `count` units.
// Well-formed text converts to exactly what MultiByteToWideChar (CP_UTF8, no flags) gives; at
// the first ill-formed sequence (an invalid byte, a truncated or overlong sequence, a
// surrogate, a value above U+10FFFF) the answer is -1 and the caller converts with the
// platform, which decides how such text reads. Zero bytes convert to zero units.
//
// `lessThanSigns`, when given, receives the number of "<" in the text: an upper bound of
// the elements a markup document can hold, counted here because the bytes pass by anyway.
SKINUI_API ptrdiff_t DecodeWellFormedUtf8(const BYTE* bytes, size_t count, WCHAR* out,
                                          size_t* lessThanSigns);

// How runs of ASCII are widened; DecodeWellFormedUtf8 takes the widest the processor has.
enum class Utf8Widening {
  kPlain,  // eight bytes at a time in a 64-bit word
  kSse2,   // sixteen at a time
  kAvx2,   // thirty-two at a time
};

SKINUI_API bool Utf8WideningSupported(Utf8Widening widening);
// The conversion with runs widened so; a widening the processor lacks falls back to the next
// narrower.
SKINUI_API ptrdiff_t DecodeWellFormedUtf8By(Utf8Widening widening, const BYTE* bytes,
                                            size_t count, WCHAR* out, size_t* lessThanSigns);

}  // namespace SkinUI
