// Helpers of the rendering tests: an in-memory 32-bit canvas whose pixels can be read
// back, PNG files made on the spot, and a counter of the GDI objects the engine holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SkinDefs.h"
#include "engine/render/ImageInfo.h"

namespace rendertest {

// A top-down 32-bit DIB section selected into its own memory context. Pixels read and
// written as 0xAARRGGBB.
class CDibCanvas {
 public:
  CDibCanvas(int width, int height, DWORD fill = 0);
  ~CDibCanvas();
  CDibCanvas(const CDibCanvas&) = delete;
  CDibCanvas& operator=(const CDibCanvas&) = delete;

  HDC DC() const { return m_dc; }
  HBITMAP Bitmap() const { return m_bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  DWORD Pixel(int x, int y) const;
  void SetPixel(int x, int y, DWORD value);
  void Fill(DWORD value);
  void FillRect(const RECT& rc, DWORD value);
  // Success when every pixel of the rectangle has the value in the bits of `mask`; else
  // names the first that does not.
  ::testing::AssertionResult AllPixels(const RECT& rc, DWORD value, DWORD mask = 0xFFFFFFFF) const;
  // The bounding box of the pixels whose colour (alpha aside) is not `paper`; empty when
  // there are none.
  RECT InkBounds(DWORD paper) const;

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_previous;
  DWORD* m_bits;
  int m_width;
  int m_height;
};

// Straight (not premultiplied) RGBA pixels, rows top to bottom, as a PNG file.
std::string EncodePng(int width, int height, const std::vector<DWORD>& argb);
// A PNG whose header claims the given size and whose data is a single empty row.
std::string PngWithHeader(int width, int height);

// A ZIP archive of stored (uncompressed) entries: name and bytes of each.
std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

// A picture of solid colours (0xAARRGGBB, straight alpha), loaded through the decoder.
SkinUI::TImageInfo* MakeImage(int width, int height, const std::vector<DWORD>& argb);

// Counts the GDI objects and device contexts that this program has created through its
// imports from gdi32 (which is how the statically linked engine reaches them) and not yet
// deleted. Installed once; stays for the life of the process.
class CGdiObjectCounter {
 public:
  static void Install();
  static size_t Live();
};

}  // namespace rendertest
