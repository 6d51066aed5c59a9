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
// over 16384 pixels. The general decoder then reads such a file as it always has.
//
// Why it exists: the general decoder inflates the whole image into one buffer, unfilters it
// into another and widens it into a third before the DIB section is written. On this
// platform the first write to each fresh page costs more than decoding it (a window
// background of 1250 x 750 spends three quarters of its decoding time faulting in those
// buffers), and all of them count in the working set at start-up. Here only the section is
// fresh memory; two rows are all the rest.
SKINUI_API bool DecodePlainPng(const BYTE* data, size_t size, int width, int height,
                               DWORD mask, DWORD* pixels, bool* hasAlpha);

}  // namespace SkinUI
