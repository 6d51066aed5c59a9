// What the drawing learns of a picture's pixels: which parts are one colour along a
// direction and which are opaque, whichever way the section's rows lie in memory, and
// nothing at all of what is not a 32-bit DIB section.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SourcePixels.h"

using SkinUI::CSourcePixels;

namespace {

// A 4 x 3 picture: row 0 one colour, row 1 two, row 2 one translucent colour; column 3 one
// colour top to bottom.
const DWORD kPicture[3][4] = {
    {0xFF102030, 0xFF102030, 0xFF102030, 0xFF405060},
    {0xFF708090, 0xFF708090, 0xFFA0B0C0, 0xFF405060},
    {0x80101010, 0x80101010, 0x80101010, 0xFF405060},
};

// A picture (`width` x `height` pixels, top row first; kPicture unless given) in a 32-bit
// section whose rows lie top to bottom, or bottom to top, selected into a memory context.
class Section {
 public:
  explicit Section(bool topDown, const DWORD* picture = &kPicture[0][0], int width = 4,
                   int height = 3)
      : dc(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels[(topDown ? y : height - 1 - y) * width + x] = picture[y * width + x];
      }
    }
    previous = ::SelectObject(dc, bitmap);
  }
  ~Section() {
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

TEST(SourcePixels, TellsOneColourPartsAndOpacityWhicheverWayTheRowsLie) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top down" : "bottom up");
    Section section(topDown);
    ASSERT_NE(section.bitmap, nullptr);
    const CSourcePixels pixels(section.bitmap, section.dc);
    EXPECT_TRUE(pixels.EachRowOneColour(0, 0, 3, 1));
    EXPECT_FALSE(pixels.EachRowOneColour(0, 0, 3, 2));  // row 1 has two colours
    EXPECT_TRUE(pixels.EachRowOneColour(0, 2, 3, 1));
    EXPECT_TRUE(pixels.EachRowOneColour(3, 0, 1, 3));   // a single column
    EXPECT_TRUE(pixels.EachColumnOneColour(3, 0, 1, 3));
    EXPECT_FALSE(pixels.EachColumnOneColour(0, 0, 1, 2));
    EXPECT_TRUE(pixels.EachColumnOneColour(0, 1, 2, 1));  // a single row
    EXPECT_TRUE(pixels.Opaque(0, 0, 4, 2));
    EXPECT_FALSE(pixels.Opaque(0, 1, 4, 2));
    EXPECT_TRUE(pixels.Opaque(3, 0, 1, 3));
  }
}

// Premultiplied black that fades from clear at the top to opaque at the bottom: every row has
// the colour of its mirror, so the colours the context shows cannot tell which end of the
// memory is the top. What is answered must be true of the picture, or nothing.
TEST(SourcePixels, APictureWhoseMirrorDiffersOnlyInAlphaIsNotReadUpsideDown) {
  const DWORD fade[2][2] = {{0x00000000, 0x00000000}, {0xFF000000, 0xFF000000}};
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top down" : "bottom up");
    Section section(topDown, &fade[0][0], 2, 2);
    ASSERT_NE(section.bitmap, nullptr);
    const CSourcePixels pixels(section.bitmap, section.dc);
    EXPECT_FALSE(pixels.Opaque(0, 0, 2, 1));  // the clear top row
    EXPECT_FALSE(pixels.EachColumnOneColour(0, 0, 2, 1) && pixels.Opaque(0, 0, 1, 1));
  }
}

TEST(SourcePixels, KnowsNothingOutsideThePictureOrOfOtherBitmaps) {
  Section section(true);
  const CSourcePixels pixels(section.bitmap, section.dc);
  struct Part {
    int x, y, width, height;
  } outside[] = {{-1, 0, 2, 1}, {0, -1, 1, 2}, {3, 0, 2, 1}, {0, 2, 1, 2}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  for (const Part& p : outside) {
    EXPECT_FALSE(pixels.EachRowOneColour(p.x, p.y, p.width, p.height)) << p.x << "," << p.y;
    EXPECT_FALSE(pixels.EachColumnOneColour(p.x, p.y, p.width, p.height)) << p.x << "," << p.y;
    EXPECT_FALSE(pixels.Opaque(p.x, p.y, p.width, p.height)) << p.x << "," << p.y;
  }
  // A device-dependent bitmap has no pixels to read; nor has no bitmap.
  const DWORD grey[4] = {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080};
  HBITMAP plain = ::CreateBitmap(2, 2, 1, 32, grey);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ previous = ::SelectObject(dc, plain);
  EXPECT_FALSE(CSourcePixels(plain, dc).EachRowOneColour(0, 0, 2, 2));
  EXPECT_FALSE(CSourcePixels(nullptr, dc).Opaque(0, 0, 1, 1));
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  ::DeleteObject(plain);
}

}  // namespace
