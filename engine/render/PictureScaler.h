// Resampling of the engine's 32-bit premultiplied pictures with a smooth filter, for drawing
// a picture of the skin at a display scale it was not drawn for. Each pixel of the result is
// a weighted average of the source pixels under it: bilinear when the picture grows, the
// average over the pixel's area when it shrinks. Edges are held: only pixels of the part
// itself are read, so that the neighbouring states of a picture strip never bleed in.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// `part` of `picture` (a bitmap of 32 bits per pixel) resampled to `size`, as a new 32-bit
// top-down DIB section the caller owns. Null when the part is empty or outside the picture,
// the size is not positive, or memory runs out.
SKINUI_API HBITMAP ResamplePicturePart(HBITMAP picture, const RECT& part, SIZE size);

// The pixel work of it: `width` x `height` pixels at `source` (rows `sourceStride` pixels
// apart) into `targetWidth` x `targetHeight` pixels at `target` (rows packed). False when
// memory runs out.
SKINUI_API bool ResamplePixels(const DWORD* source, int sourceStride, int width, int height,
                               DWORD* target, int targetWidth, int targetHeight);

}  // namespace SkinUI
