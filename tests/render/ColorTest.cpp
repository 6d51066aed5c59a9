// Colour fills, gradients, colour adjustment, lines and frames.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"

using testsupport::CDibCanvas;
using SkinUI::CRenderEngine;

namespace {

// The shift picks a byte of a 0xAARRGGBB pixel: 16 is red, 8 green, 0 blue.
int Channel(DWORD colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Compares red, green and blue but leaves out the byte at shift 24, so callers write expected
// colours without alpha and a drawing routine may leave any alpha behind. A tolerance of 0 demands
// an exact colour.
void ExpectColourNear(DWORD actual, DWORD expected, int tolerance) {
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(Channel(actual, shift), Channel(expected, shift), tolerance)
        << std::hex << actual << " vs " << expected;
  }
}

TEST(DrawColor, AlphaDecidesBetweenNothingFillAndBlend) {
  const RECT rc = {2, 2, 8, 8};
  CDibCanvas canvas(10, 10, 0xFFFFFFFF);
  CRenderEngine::DrawColor(canvas.DC(), rc, 0x00FF0000);
  EXPECT_TRUE(canvas.AllPixels(RECT{0, 0, 10, 10}, 0xFFFFFFFF));

  // Right and bottom are exclusive: the rectangle 2 to 8 paints pixels 2 to 7, so (7, 7) is red
  // and (8, 8) keeps the background.
  CRenderEngine::DrawColor(canvas.DC(), rc, 0xFFFF0000);
  ExpectColourNear(canvas.Pixel(2, 2), 0xFF0000, 0);
  ExpectColourNear(canvas.Pixel(7, 7), 0xFF0000, 0);
  EXPECT_EQ(canvas.Pixel(8, 8), 0xFFFFFFFFu);

  // Half-transparent black darkens white to half.
  canvas.Fill(0xFFFFFFFF);
  // Alpha 0x80 is 128, which leaves 127/255 of the white: 255 * 127 / 255 = 127, or 0x7F.
  CRenderEngine::DrawColor(canvas.DC(), rc, 0x80000000);
  ExpectColourNear(canvas.Pixel(5, 5), 0x7F7F7F, 1);
  EXPECT_EQ(canvas.Pixel(1, 5), 0xFFFFFFFFu);
}

TEST(DrawColor, TranslucentColoursMixWithWhatIsBelow) {
  // Half-transparent red over black is dark red, over blue red and blue half each.
  const RECT rc = {0, 0, 4, 4};
  CDibCanvas black(4, 4, 0xFF000000);
  CRenderEngine::DrawColor(black.DC(), rc, 0x80FF0000);
  ExpectColourNear(black.Pixel(1, 1), 0x800000, 1);
  CDibCanvas blue(4, 4, 0xFF0000FF);
  // Red gives 255 * 128 / 255 = 0x80 and the blue below keeps 127/255, or 0x7F.
  CRenderEngine::DrawColor(blue.DC(), rc, 0x80FF0000);
  ExpectColourNear(blue.Pixel(1, 1), 0x80007F, 1);
}

TEST(DrawGradient, RunsFromTheFirstToTheSecondColour) {
  CDibCanvas canvas(256, 256, 0xFF808080);
  const RECT rc = {0, 0, 256, 256};
  CRenderEngine::DrawGradient(canvas.DC(), rc, 0xFFFF0000, 0xFF0000FF, false, 64);
  ExpectColourNear(canvas.Pixel(0, 10), 0xFF0000, 2);
  ExpectColourNear(canvas.Pixel(255, 10), 0x0000FF, 2);
  ExpectColourNear(canvas.Pixel(128, 200), 0x7F007F, 2);
  // Red may stay equal between neighbouring columns, since the gradient may be drawn in steps, but
  // it must never rise on the way to blue.
  for (int x = 1; x < 256; ++x) {
    ASSERT_LE(Channel(canvas.Pixel(x, 0), 16), Channel(canvas.Pixel(x - 1, 0), 16));
  }
  // Drawn over the first gradient without a refill; both colours are opaque, so nothing of the
  // earlier one may show through.
  CRenderEngine::DrawGradient(canvas.DC(), rc, 0xFF000000, 0xFF00FF00, true, 64);
  ExpectColourNear(canvas.Pixel(100, 0), 0x000000, 2);
  ExpectColourNear(canvas.Pixel(100, 255), 0x00FF00, 2);
}

TEST(DrawGradient, AverageAlphaBlendsTheGradient) {
  CDibCanvas canvas(100, 10, 0xFFFFFFFF);
  const RECT rc = {0, 0, 100, 10};
  // Opacity (255 + 0) / 2 = 127: black becomes 128/255 of white, white stays white.
  CRenderEngine::DrawGradient(canvas.DC(), rc, 0xFF000000, 0x00FFFFFF, false, 64);
  ExpectColourNear(canvas.Pixel(0, 5), 0x808080, 2);
  ExpectColourNear(canvas.Pixel(99, 5), 0xFFFFFF, 2);
  // Opacity 0 draws nothing.
  canvas.Fill(0xFF123456);
  // The mean of alphas 1 and 0 is 0 in integer division, so even a first colour that is not fully
  // transparent leaves the canvas alone.
  CRenderEngine::DrawGradient(canvas.DC(), rc, 0x01000000, 0x00FFFFFF, false, 64);
  EXPECT_TRUE(canvas.AllPixels(rc, 0xFF123456));
}

// The step count is rounded down to a power of two and held between 2 and 64: 5 gives 4 bands, 31
// gives 16, 0 is raised to 2 and 200 is cut to 64.
TEST(DrawGradient, BandsFollowTheStepCount) {
  const struct {
    int steps;
    size_t bands;
  } cases[] = {{0, 2}, {3, 2}, {5, 4}, {8, 8}, {31, 16}, {32, 32}, {200, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    // A height of 128 divides evenly by every band count in the table, so even 64 bands get two
    // rows each.
    CDibCanvas canvas(4, 128, 0xFF808080);
    const RECT rc = {0, 0, 4, 128};
    CRenderEngine::DrawGradientBands(canvas.DC(), rc, 0xFF000000, 0xFFFFFFFF, true, c.steps);
    std::set<DWORD> colours;
    for (int y = 0; y < 128; ++y) colours.insert(canvas.Pixel(2, y) & 0xFFFFFF);
    EXPECT_EQ(colours.size(), c.bands);
    // Band 0, in the second colour, lies at the bottom; the top band is nearest the first.
    EXPECT_EQ(canvas.Pixel(2, 127) & 0xFFFFFF, 0xFFFFFFu);
    // The top band holds one part of white in c.bands parts, rounded down: with 4 bands 255 / 4 =
    // 63, with 64 bands 3.
    EXPECT_EQ(canvas.Pixel(2, 0) & 0xFF, 255u / c.bands);
  }
  CDibCanvas across(64, 2, 0xFF808080);
  CRenderEngine::DrawGradientBands(across.DC(), RECT{0, 0, 64, 2}, 0xFF0000FF, 0xFFFF0000, false,
                                   4);
  EXPECT_EQ(across.Pixel(63, 0) & 0xFFFFFF, 0xFF0000u);  // second colour at the right
  // The leftmost of four bands takes one part red and three parts blue: 255 >> 2 = 0x3F and 765 >>
  // 2 = 0xBF.
  EXPECT_EQ(across.Pixel(0, 0) & 0xFFFFFF, 0x3F00BFu);   // (255 * 1 + 255 * 3) >> 2 mixes
}

// Hue 180 with 100 and 100 is neutral. The comparison is exact because a round trip through
// another colour model could lose low bits.
TEST(AdjustColor, NeutralSettingKeepsTheColourBitForBit) {
  for (DWORD colour : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF00FFu}) {
    EXPECT_EQ(CRenderEngine::AdjustColor(colour, 180, 100, 100), colour);
  }
}

TEST(AdjustColor, NoSaturationGivesGreyOfTheSameLightnessAndAlpha) {
  // Lightness is the mean of the largest and smallest channel: (255 + 0) / 2 = 127, hence 0x7F in
  // all three, with alpha 0x80 carried over.
  EXPECT_EQ(CRenderEngine::AdjustColor(0x80FF0000, 180, 0, 100), 0x807F7F7Fu);
  EXPECT_EQ(CRenderEngine::AdjustColor(0x33FFFFFF, 180, 0, 100), 0x33FFFFFFu);
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF000000, 180, 0, 100), 0xFF000000u);
}

TEST(AdjustColor, HueTurnsAndLightnessScales) {
  // The lowest byte is taken as the first channel, so a turn of +120 degrees moves it to
  // the middle byte.
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF0000FF, 300, 100, 100), 0xFF00FF00u);
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF00FF00, 300, 100, 100), 0xFFFF0000u);
  // Hue is an offset from 180, so 60 turns by -120 degrees and wraps from the lowest byte to the
  // third.
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF0000FF, 60, 100, 100), 0xFFFF0000u);
  const DWORD darker = CRenderEngine::AdjustColor(0xFF808080, 180, 100, 50);
  EXPECT_NEAR(Channel(darker, 0), 64, 1);
  EXPECT_EQ(darker >> 24, 0xFFu);
  EXPECT_EQ(CRenderEngine::AdjustColor(0xFF404040, 180, 100, 0), 0xFF000000u);
}

// Hue is limited to 0 to 360 and the other two to 0 to 200, so 400, 250 and -5 are stored as 360,
// 200 and 0.
TEST(AdjustColor, ProcessWideSettingIsClampedAndKept) {
  SkinUI::CPaintManagerUI::SetHSL(true, 400, 250, -5);
  short h = 0, s = 0, l = 0;
  SkinUI::CPaintManagerUI::GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 360);
  EXPECT_EQ(s, 200);
  EXPECT_EQ(l, 0);
  // Puts the neutral values back, because the setting outlives this test and later ones in the
  // process would see it. The checks above are EXPECT, not ASSERT, so this line is reached even
  // when one fails.
  SkinUI::CPaintManagerUI::SetHSL(true, 180, 100, 100);
  SkinUI::CPaintManagerUI::GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 180);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(l, 100);
}

TEST(DrawLines, LineRectangleAndRoundedFrame) {
  CDibCanvas canvas(30, 30, 0xFFFFFFFF);
  // Column 19 must be painted and column 21 must not; the end point at 20 is left unchecked.
  CRenderEngine::DrawLine(canvas.DC(), RECT{2, 5, 20, 5}, 1, 0xFFFF0000);
  ExpectColourNear(canvas.Pixel(2, 5), 0xFF0000, 0);
  ExpectColourNear(canvas.Pixel(19, 5), 0xFF0000, 0);
  EXPECT_EQ(canvas.Pixel(10, 6), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixel(21, 5), 0xFFFFFFFFu);

  canvas.Fill(0xFFFFFFFF);
  CRenderEngine::DrawRect(canvas.DC(), RECT{2, 2, 12, 12}, 1, 0xFF0000FF);
  ExpectColourNear(canvas.Pixel(2, 2), 0x0000FF, 0);
  ExpectColourNear(canvas.Pixel(11, 11), 0x0000FF, 0);
  ExpectColourNear(canvas.Pixel(7, 2), 0x0000FF, 0);
  EXPECT_EQ(canvas.Pixel(6, 6), 0xFFFFFFFFu);  // the frame is not filled
  EXPECT_EQ(canvas.Pixel(12, 12), 0xFFFFFFFFu);

  canvas.Fill(0xFFFFFFFF);
  // Width 3 covers columns 2, 3 and 4 on the left side, so column 5 is already inside the frame
  // and column 1 outside it.
  CRenderEngine::DrawRect(canvas.DC(), RECT{2, 2, 12, 12}, 3, 0xFF00FF00);
  ExpectColourNear(canvas.Pixel(4, 6), 0x00FF00, 0);  // a wide frame grows inwards
  EXPECT_EQ(canvas.Pixel(1, 6), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixel(5, 6), 0xFFFFFFFFu);

  canvas.Fill(0xFFFFFFFF);
  CRenderEngine::DrawRoundRect(canvas.DC(), RECT{2, 2, 22, 22}, 1, 10, 10, 0xFFFF0000);
  EXPECT_EQ(canvas.Pixel(2, 2), 0xFFFFFFFFu);  // the corner is cut
  // Column 12 is the middle of the top edge, clear of both rounded corners.
  ExpectColourNear(canvas.Pixel(12, 2), 0xFF0000, 0);
  EXPECT_EQ(canvas.Pixel(12, 12), 0xFFFFFFFFu);
}

}  // namespace
