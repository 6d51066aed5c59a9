// The pixels of a picture for looking at, when it is a 32-bit DIB section (as every picture
// the engine loads is): which parts of it are one colour along a direction, so that a
// stretched part can be drawn from one row or column of it, or filled.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CSourcePixels {
 public:
  // `bitmap` is selected into `dc`. Nothing is known of a bitmap that is not a 32-bit DIB
  // section, nor of one whose row order the context's own pixels do not settle.
  CSourcePixels(HBITMAP bitmap, HDC dc);

  // Whether each row of the part holds one colour (the part may be narrowed to its first
  // column); false for a part outside the picture or when the pixels are not known.
  bool EachRowOneColour(int x, int y, int width, int height) const;
  // Whether each column of the part holds one colour.
  bool EachColumnOneColour(int x, int y, int width, int height) const;
  // Whether every pixel of the part is fully opaque (its alpha 255).
  bool Opaque(int x, int y, int width, int height) const;

 private:
  const DWORD* Row(int y) const;
  // Which end of the memory holds the top row: the section's header does not say reliably
  // (a top-down section may report a positive height), the context's pixels do.
  bool LearnRowOrder(HDC dc);
  bool Inside(int x, int y, int width, int height) const;

  const BYTE* bits;
  int width;
  int height;
  int stride;
  bool topDown;
};

}  // namespace SkinUI
