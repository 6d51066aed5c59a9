// The common PNG (8 bits per channel, RGB or RGBA, not interlaced, nothing but its pixels)
// decoded a row at a time straight into the picture's DIB section.
#pragma once

#include <cstddef>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Decodes `data` into `pixels` (width x height, rows top to bottom, premultiplied
// 0xAARRGGBB; a pixel equal to `mask` after premultiplying becomes 0) and answers true, with
// `hasAlpha` telling whether any pixel is not opaque. Answers false, having written any
// number of pixels, for every file it does not take whole: another colour type, bit depth or
// interlacing, a palette or transparency chunk, an unknown critical chunk, a damaged or
// truncated stream, more or fewer pixel bytes than the picture needs, no end chunk, a side
// over kMaxPictureSide. The general decoder then reads such a file as it always has. Like
// that decoder, it checks neither the chunks' CRCs nor the stream's Adler-32.
//
// Why it exists: the general decoder inflates the whole image into one buffer, unfilters it
// into another and widens it into a third, and only then is the section written. Here zlib
// inflates a row at a time into two row buffers, Paeth's filter runs a pixel at a time, and
// only the section is fresh memory (a first write to a fresh page is costly on some
// systems). The client's 1250 x 750 login background, which it decodes before its first
// paint, took about 41 ms through the general decoder and its copy into the section, and
// takes about 15 ms here.
SKINUI_API bool DecodePlainPng(const BYTE* data, size_t size, int width, int height,
                               DWORD mask, DWORD* pixels, bool* hasAlpha);

}  // namespace SkinUI
