// An in-memory 32-bit canvas for the drawing tests: a top-down DIB section selected into its
// own memory context, painted through DC() and read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/SkinDefs.h"

namespace testsupport {

// Pixels are read and written as 0xAARRGGBB; Color, Count and CountOther look at the
// 0x00RRGGBB part alone, for what GDI draws without an alpha channel.
class CDibCanvas {
 public:
  CDibCanvas(int width, int height, DWORD fill = 0);
  ~CDibCanvas();
  CDibCanvas(const CDibCanvas&) = delete;
  CDibCanvas& operator=(const CDibCanvas&) = delete;

  HDC DC() const { return dc; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  RECT Bounds() const { return RECT{0, 0, m_width, m_height}; }
  DWORD Pixel(int x, int y) const;
  DWORD Color(int x, int y) const { return Pixel(x, y) & 0x00FFFFFF; }
  void SetPixel(int x, int y, DWORD value);
  void Fill(DWORD value);
  void FillRect(const RECT& rc, DWORD value);
  // Success when every pixel of the rectangle has the value in the bits of `mask`; else
  // names the first that does not.
  ::testing::AssertionResult AllPixels(const RECT& rc, DWORD value, DWORD mask = 0xFFFFFFFF) const;
  // How many pixels of the rectangle have the colour (0x00RRGGBB), or differ from it.
  int Count(const RECT& rc, DWORD color) const;
  int CountOther(const RECT& rc, DWORD color) const;
  // The bounding box of the pixels whose colour (alpha aside) is not `paper`; empty when
  // there are none.
  RECT InkBounds(DWORD paper) const;

 private:
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  DWORD* pixelBits;
  int m_width;
  int m_height;
};

}  // namespace testsupport
