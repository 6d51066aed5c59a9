// 32-bit DIB sections, the engine's drawing surface and picture format.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// A 32-bit BI_RGB DIB section with rows top to bottom; `bits` receives its pixels
// (blue, green, red, alpha in memory). Null when it cannot be made.
SKINUI_API HBITMAP CreateDibSection32(HDC hDC, int width, int height, void** bits);

// A 0xAARRGGBB colour with red, green and blue scaled by its alpha: the pixel form that
// per-pixel AlphaBlend expects of a source.
inline DWORD PremultiplyColor(DWORD color) {
  const DWORD alpha = color >> 24;
  return (alpha << 24) | ((((color >> 16) & 0xFF) * alpha / 255) << 16) |
         ((((color >> 8) & 0xFF) * alpha / 255) << 8) | ((color & 0xFF) * alpha / 255);
}

// A picture's pixel from straight red, green, blue and alpha, as its section holds it:
// premultiplied, then 0 where that equals the picture's colour key `mask`. `notOpaque` is set
// when the pixel is not fully opaque (keyed pixels included), and left alone otherwise.
inline DWORD SectionPixel(DWORD r, DWORD g, DWORD b, DWORD a, DWORD mask, bool& notOpaque) {
  DWORD pixel = (a << 24) | (r << 16) | (g << 8) | b;
  if (a != 255) {
    pixel = PremultiplyColor(pixel);
    notOpaque = true;
  }
  if (pixel == mask) {
    pixel = 0;
    notOpaque = true;
  }
  return pixel;
}

}  // namespace SkinUI
