// Drawing bitmap parts: nine-grids, source parts of a strip, fading, tiling, the paint
// rectangle, and image descriptions drawn through a paint manager's image table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/TestFiles.h"

using testsupport::CDibCanvas;
using testsupport::ImagePtr;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::TImageInfo;

namespace {

const DWORD kBackground = 0xFF404040;

// What a piece keeps on the copy path: GDI's halftone stretching does not carry the alpha
// byte (only a one-to-one copy does), and a picture on that path is opaque by definition.
DWORD CopiedBits(bool alphaPath) { return alphaPath ? 0xFFFFFFFF : 0x00FFFFFF; }

// Nine opaque cells: left-top, top, right-top, left, middle, right, left-bottom, bottom,
// right-bottom.
const DWORD kCells[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                         0xFFFF00FF, 0xFF800000, 0xFF008000, 0xFF000080};

// A picture of nine solid cells with column widths cw[3] and row heights rh[3].
ImagePtr GridPicture(const int cw[3], const int rh[3], const DWORD cells[9]) {
  const int width = cw[0] + cw[1] + cw[2], height = rh[0] + rh[1] + rh[2];
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int row = y < rh[0] ? 0 : (y < rh[0] + rh[1] ? 1 : 2);
    for (int x = 0; x < width; ++x) {
      const int column = x < cw[0] ? 0 : (x < cw[0] + cw[1] ? 1 : 2);
      pixels[static_cast<size_t>(y) * width + x] = cells[row * 3 + column];
    }
  }
  return ImagePtr(testsupport::MakeImage(width, height, pixels));
}

// The nine destination cells of a nine-grid drawn into d with corners c.
std::vector<RECT> Cells(const RECT& d, const RECT& c) {
  const LONG xs[4] = {d.left, d.left + c.left, d.right - c.right, d.right};
  const LONG ys[4] = {d.top, d.top + c.top, d.bottom - c.bottom, d.bottom};
  std::vector<RECT> cells;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      cells.push_back(RECT{xs[column], ys[row], xs[column + 1], ys[row + 1]});
    }
  }
  return cells;
}

void ExpectOutsideUntouched(const CDibCanvas& canvas, const RECT& drawn) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const POINT p = {x, y};
      if (::PtInRect(&drawn, p)) continue;
      ASSERT_EQ(canvas.Pixel(x, y), kBackground) << x << "," << y;
    }
  }
}

class NineGridTest : public ::testing::TestWithParam<bool> {};

// A 30 x 30 picture with 10-pixel corners into 100 x 80: corners unscaled, edges stretched
// in one direction, the middle in both; the same on the copy and the alpha path.
TEST_P(NineGridTest, CornersStayEdgesAndMiddleStretch) {
  const int cw[3] = {10, 10, 10}, rh[3] = {10, 10, 10};
  ImagePtr picture = GridPicture(cw, rh, kCells);
  ASSERT_TRUE(picture);
  CDibCanvas canvas(130, 110, kBackground);
  const RECT dest = {10, 10, 110, 90};
  const RECT source = {0, 0, 30, 30};
  const RECT corners = {10, 10, 10, 10};
  const RECT paint = {0, 0, 130, 110};
  CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, dest, paint, source, corners, GetParam());
  const std::vector<RECT> cells = Cells(dest, corners);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(canvas.AllPixels(cells[i], kCells[i], CopiedBits(GetParam())));
  }
  ExpectOutsideUntouched(canvas, dest);
}

INSTANTIATE_TEST_SUITE_P(CopyAndAlphaPaths, NineGridTest, ::testing::Values(false, true));

TEST(DrawImage, WindowBackgroundNineGrid) {
  // The game window's background: 126 x 101, corner='10,32,10,10', into 637 x 523.
  const int cw[3] = {10, 106, 10}, rh[3] = {32, 59, 10};
  ImagePtr picture = GridPicture(cw, rh, kCells);
  ASSERT_TRUE(picture);
  CDibCanvas canvas(637, 523, kBackground);
  const RECT dest = {0, 0, 637, 523};
  const RECT source = {0, 0, 126, 101};
  const RECT corners = {10, 32, 10, 10};
  CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, dest, dest, source, corners, false);
  const std::vector<RECT> cells = Cells(dest, corners);
  EXPECT_EQ(cells[1].right - cells[1].left, 617);
  EXPECT_EQ(cells[4].bottom - cells[4].top, 481);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(canvas.AllPixels(cells[i], kCells[i], CopiedBits(false)));
  }
}

TEST(DrawImage, HoleLeavesTheMiddleUndrawn) {
  const int cw[3] = {4, 4, 4}, rh[3] = {4, 4, 4};
  ImagePtr picture = GridPicture(cw, rh, kCells);
  CDibCanvas canvas(40, 40, kBackground);
  const RECT dest = {0, 0, 40, 40}, source = {0, 0, 12, 12}, corners = {4, 4, 4, 4};
  for (bool alpha : {false, true}) {
    canvas.Fill(kBackground);
    CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, dest, dest, source, corners, alpha, 255,
                             true);
    const std::vector<RECT> cells = Cells(dest, corners);
    EXPECT_TRUE(canvas.AllPixels(cells[4], kBackground));
    EXPECT_TRUE(canvas.AllPixels(cells[0], kCells[0], CopiedBits(alpha)));
    EXPECT_TRUE(canvas.AllPixels(cells[7], kCells[7], CopiedBits(alpha)));
  }
}

// A picture whose middle holds two columns (and rows) of different colours, so tiles show.
ImagePtr TwoToneMiddle() {
  // 2-pixel corners, a 4 x 4 middle: left half (and top half) one colour, the rest another.
  std::vector<DWORD> pixels(8 * 8, 0xFF000000);
  for (int y = 2; y < 6; ++y) {
    for (int x = 2; x < 6; ++x) {
      pixels[y * 8 + x] = (x < 4 ? 0xFF0000 : 0x00FF00) | (y < 4 ? 0xFF000000 : 0xFF0000FF);
    }
  }
  return ImagePtr(testsupport::MakeImage(8, 8, pixels));
}

TEST(DrawImage, TilesTheMiddleCuttingTheLastTile) {
  ImagePtr picture = TwoToneMiddle();
  ASSERT_TRUE(picture);
  const RECT source = {0, 0, 8, 8}, corners = {2, 2, 2, 2};
  // The middle of the destination is 10 x 10 at (2, 2): tiles 4, 4 and a cut 2 wide.
  const RECT dest = {0, 0, 14, 14};
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    CDibCanvas both(14, 14, kBackground);
    CRenderEngine::DrawImage(both.DC(), picture->bitmap, dest, dest, source, corners, alpha, 255,
                             false, true, true);
    for (int y = 2; y < 12; ++y) {
      for (int x = 2; x < 12; ++x) {
        const DWORD expected = (((x - 2) % 4) < 2 ? 0xFF0000 : 0x00FF00) |
                               (((y - 2) % 4) < 2 ? 0xFF000000 : 0xFF0000FF);
        ASSERT_EQ(both.Pixel(x, y), expected) << x << "," << y;
      }
    }
    // Tiled across only: each tile keeps its width and is stretched to the middle's
    // height (the top half of the source middle covers the top half of the cell).
    CDibCanvas across(14, 14, kBackground);
    CRenderEngine::DrawImage(across.DC(), picture->bitmap, dest, dest, source, corners, alpha, 255,
                             false, true, false);
    for (int x = 2; x < 12; ++x) {
      const DWORD column = ((x - 2) % 4) < 2 ? 0xFF0000 : 0x00FF00;
      EXPECT_EQ(across.Pixel(x, 3) & CopiedBits(alpha), (column | 0xFF000000) & CopiedBits(alpha))
          << x;
      EXPECT_EQ(across.Pixel(x, 10) & CopiedBits(alpha), (column | 0xFF0000FF) & CopiedBits(alpha))
          << x;
    }
  }
}

TEST(DrawImage, PaintRectangleLimitsWhatIsDrawn) {
  const int cw[3] = {10, 10, 10}, rh[3] = {10, 10, 10};
  ImagePtr picture = GridPicture(cw, rh, kCells);
  const RECT dest = {0, 0, 30, 30}, source = {0, 0, 30, 30}, none = {0, 0, 0, 0};
  // Copy path, one to one: exactly the paint rectangle is copied.
  CDibCanvas canvas(30, 30, kBackground);
  const RECT paint = {5, 5, 15, 12};
  CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, dest, paint, source, none, false);
  EXPECT_TRUE(canvas.AllPixels(RECT{5, 5, 10, 10}, kCells[0]));
  EXPECT_TRUE(canvas.AllPixels(RECT{10, 5, 15, 10}, kCells[1]));
  EXPECT_TRUE(canvas.AllPixels(RECT{5, 10, 10, 12}, kCells[3]));
  ExpectOutsideUntouched(canvas, paint);

  // Nine-grid: pieces that miss the paint rectangle are not drawn at all.
  CDibCanvas grid(30, 30, kBackground);
  const RECT corners = {10, 10, 10, 10}, topLeft = {0, 0, 8, 8};
  CRenderEngine::DrawImage(grid.DC(), picture->bitmap, dest, topLeft, source, corners, true);
  EXPECT_TRUE(grid.AllPixels(RECT{0, 0, 10, 10}, kCells[0]));
  ExpectOutsideUntouched(grid, RECT{0, 0, 10, 10});

  // With the paint rectangle as the clip region nothing outside it changes.
  CDibCanvas clipped(30, 30, kBackground);
  {
    SkinUI::CRenderClip clip;
    SkinUI::CRenderClip::GenerateClip(clipped.DC(), paint, clip);
    CRenderEngine::DrawImage(clipped.DC(), picture->bitmap, dest, paint, source, corners, true);
  }
  ExpectOutsideUntouched(clipped, paint);
  EXPECT_EQ(clipped.Pixel(12, 11), kCells[4]);
}

// A hover repaints a button's rectangle: a stretched piece that is one colour along its
// stretch (a window background's edges and middle) is drawn over that rectangle only, with
// the pixels a whole drawing gives there; on the alpha path too, where opaque pixels are
// copied.
TEST(DrawImage, AStretchedPieceOfOneColourAlongItIsDrawnOverThePaintRectangleOnly) {
  const int cw[3] = {10, 106, 10}, rh[3] = {32, 59, 10};
  ImagePtr picture = GridPicture(cw, rh, kCells);
  ASSERT_TRUE(picture);
  const RECT dest = {0, 0, 637, 523}, source = {0, 0, 126, 101}, corners = {10, 32, 10, 10};
  const RECT inTopEdge = {300, 2, 327, 29}, inMiddle = {200, 100, 260, 300},
             inLeftEdge = {2, 200, 8, 240};
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "alpha path" : "copy path");
    CDibCanvas whole(637, 523, kBackground);
    CRenderEngine::DrawImage(whole.DC(), picture->bitmap, dest, dest, source, corners, alpha);
    for (const RECT& paint : {inTopEdge, inMiddle, inLeftEdge}) {
      CDibCanvas part(637, 523, kBackground);
      CRenderEngine::DrawImage(part.DC(), picture->bitmap, dest, paint, source, corners, alpha);
      ExpectOutsideUntouched(part, paint);
      for (int y = paint.top; y < paint.bottom; ++y) {
        for (int x = paint.left; x < paint.right; ++x) {
          ASSERT_EQ(part.Pixel(x, y) & CopiedBits(alpha), whole.Pixel(x, y) & CopiedBits(alpha))
              << x << "," << y;
        }
      }
    }
  }
}

TEST(DrawImage, FadeBlendsAnOpaquePictureByTheConstantAlpha) {
  ImagePtr picture(testsupport::MakeImage(4, 4, std::vector<DWORD>(16, 0xFFFF8000)));
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->hasAlpha);
  CDibCanvas canvas(4, 4, 0xFF0000FF);
  const RECT all = {0, 0, 4, 4}, none = {0, 0, 0, 0};
  CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, all, all, all, none, false, 128);
  // 128/255 of the picture over 127/255 of the blue below, within rounding.
  const DWORD p = canvas.Pixel(1, 1);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 64, 1);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
}

// A skin may size a control 2^31 - 1 high: what reaches outside GDI's coordinate space is
// not drawn (under Wine such a blit overran its buffers and crashed).
TEST(DrawImage, APieceOutsideGdisCoordinateSpaceIsNotDrawn) {
  ImagePtr picture(testsupport::MakeImage(4, 4, std::vector<DWORD>(16, 0xFFFF8000)));
  ASSERT_TRUE(picture);
  const RECT source = {0, 0, 4, 4}, none = {0, 0, 0, 0}, paint = {0, 0, 8, 8};
  const RECT huge[] = {{0, 0, 8, 0x7FFFFFFF}, {0, 0, 0x7FFFFFFF, 8}, {-0x7FFFFFFF, 0, 8, 8},
                       {0, 0, 8, (1 << 27) + 1}};
  for (const RECT& dest : huge) {
    for (bool alpha : {false, true}) {
      CDibCanvas canvas(8, 8, kBackground);
      CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, dest, paint, source, none, alpha);
      EXPECT_TRUE(canvas.AllPixels(paint, kBackground)) << dest.right << "," << dest.bottom;
    }
  }
  // Just inside, a piece is drawn as before.
  CDibCanvas canvas(8, 8, kBackground);
  const RECT inside = {0, 0, 8, (1 << 27) - 1};
  CRenderEngine::DrawImage(canvas.DC(), picture->bitmap, inside, paint, source, none, false);
  EXPECT_EQ(canvas.Pixel(2, 2) & 0xFFFFFF, 0xFF8000u);
}

TEST(DrawImage, NullBitmapDrawsNothing) {
  CDibCanvas canvas(4, 4, kBackground);
  const RECT all = {0, 0, 4, 4};
  CRenderEngine::DrawImage(canvas.DC(), nullptr, all, all, all, RECT(), true);
  EXPECT_TRUE(canvas.AllPixels(all, kBackground));
}

// ---------------------------------------------------------------- descriptions

class DrawImageStringTest : public ::testing::Test {
 protected:
  void TearDown() override { manager.RemoveAllImages(); }

  // Puts a picture into the table under a name, as a skin's Image element would.
  void Add(const wchar_t* name, TImageInfo* picture) {
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(
        manager.AddImage(name, picture->bitmap, picture->width, picture->height, picture->hasAlpha),
        nullptr);
    picture->bitmap = nullptr;
    CRenderEngine::FreeImage(picture);
  }

  CPaintManagerUI manager;
};

TEST_F(DrawImageStringTest, CutsOneStateOutOfAThreeStateStrip) {
  // 81 x 27: normal, hot and pushed states; each has a marker pixel of its own at (1, 1).
  std::vector<DWORD> pixels(81 * 27);
  for (int y = 0; y < 27; ++y) {
    for (int x = 0; x < 81; ++x) pixels[y * 81 + x] = kCells[x / 27];
  }
  pixels[1 * 81 + 1] = 0xFF111111;
  pixels[1 * 81 + 28] = 0xFF222222;
  pixels[1 * 81 + 55] = 0xFF333333;
  Add(L"btn.png", testsupport::MakeImage(81, 27, pixels));
  CDibCanvas canvas(40, 40, kBackground);
  const RECT item = {5, 5, 32, 32};
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item,
                                             L"file='btn.png' source='27,0,54,27'"));
  for (int y = 0; y < 27; ++y) {
    for (int x = 0; x < 27; ++x) {
      const DWORD expected = (x == 1 && y == 1) ? 0xFF222222 : kCells[1];
      ASSERT_EQ(canvas.Pixel(5 + x, 5 + y), expected) << x << "," << y;
    }
  }
  ExpectOutsideUntouched(canvas, item);
  // The modifier gives the pushed state.
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item,
                                             L"file='btn.png' source='27,0,54,27'",
                                             L"source='54,0,81,27'"));
  EXPECT_EQ(canvas.Pixel(6, 6), 0xFF333333u);
  EXPECT_EQ(canvas.Pixel(10, 10), kCells[2]);
}

TEST_F(DrawImageStringTest, BareNameFillsTheControlAndDestIsLimitedToIt) {
  Add(L"login.png", testsupport::MakeImage(2, 2, std::vector<DWORD>(4, 0xFF00FF00)));
  CDibCanvas canvas(140, 80, kBackground);
  const RECT item = {10, 10, 110, 60};  // 100 x 50
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item, L"login.png"));
  EXPECT_TRUE(canvas.AllPixels(item, 0xFF00FF00, CopiedBits(false)));
  ExpectOutsideUntouched(canvas, item);

  canvas.Fill(kBackground);
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item,
                                             L"file='login.png' dest='10,10,2000,2000'"));
  const RECT expected = {20, 20, 110, 60};
  EXPECT_TRUE(canvas.AllPixels(expected, 0xFF00FF00, CopiedBits(false)));
  ExpectOutsideUntouched(canvas, expected);
}

TEST_F(DrawImageStringTest, NothingToDrawIsStillASuccessfulReading) {
  CDibCanvas canvas(20, 20, kBackground);
  const RECT item = {0, 0, 20, 20};
  EXPECT_FALSE(CRenderEngine::DrawImageString(canvas.DC(), nullptr, item, item, L"a.png"));
  EXPECT_FALSE(CRenderEngine::DrawImageString(nullptr, &manager, item, item, L"a.png"));
  for (const wchar_t* text :
       {L"absent.png", L"", L"file=''", L"file='absent.png", L"res='99' restype='NOPE'"}) {
    EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item, text));
  }
  EXPECT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item, nullptr));
  EXPECT_TRUE(canvas.AllPixels(item, kBackground));
}

TEST_F(DrawImageStringTest, PictureOutsideTheControlOrPaintAreaIsNotDrawn) {
  Add(L"dot.png", testsupport::MakeImage(1, 1, {0xFFFFFFFF}));
  CDibCanvas canvas(40, 40, kBackground);
  const RECT item = {0, 0, 20, 20}, paint = {20, 20, 40, 40};
  CRenderEngine::DrawImageString(canvas.DC(), &manager, item, paint, L"dot.png");
  CRenderEngine::DrawImageString(canvas.DC(), &manager, item, item,
                                 L"file='dot.png' dest='-10,-10,-1,-1'");
  EXPECT_TRUE(canvas.AllPixels(RECT{0, 0, 40, 40}, kBackground));
}

}  // namespace
