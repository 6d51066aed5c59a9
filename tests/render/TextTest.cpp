// Plain text, checked by what does not depend on the installed fonts: where the drawn
// pixels lie, that nothing leaves the rectangle, ellipsis, wrapping and prefixes.
#include <gtest/gtest.h>

#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"

using testsupport::CDibCanvas;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;

namespace {

const DWORD kPaper = 0xFFFFFFFF;
const DWORD kInk = 0xFF000000;

RECT InkBox(const CDibCanvas& canvas) { return canvas.InkBounds(kPaper); }

class TextTest : public ::testing::Test {
 protected:
  RECT Draw(CDibCanvas& canvas, RECT rc, const wchar_t* text, UINT style) {
    canvas.Fill(kPaper);
    CRenderEngine::DrawText(canvas.DC(), &manager, rc, text, kInk, 0, style);
    return InkBox(canvas);
  }
  SIZE Extent(const wchar_t* text) {
    CDibCanvas canvas(1, 1);
    return CRenderEngine::GetTextSize(canvas.DC(), &manager, text, 0, 0);
  }

  CPaintManagerUI manager;
};

TEST_F(TextTest, AlignmentPlacesTheTextInsideTheRectangle) {
  CDibCanvas canvas(300, 100);
  const RECT rc = {20, 10, 280, 90};
  const SIZE size = Extent(L"Skin");
  ASSERT_GT(size.cx, 0);
  const RECT left = Draw(canvas, rc, L"Skin", DT_LEFT | DT_TOP | DT_SINGLELINE);
  const RECT right = Draw(canvas, rc, L"Skin", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  const RECT centre = Draw(canvas, rc, L"Skin", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Ink lies within the text's cell, and the cell sits where the style says.
  EXPECT_GE(left.left, rc.left);
  EXPECT_LE(left.right, rc.left + size.cx + 2);
  EXPECT_GE(left.top, rc.top);
  EXPECT_LE(left.bottom, rc.top + size.cy);
  EXPECT_LE(right.right, rc.right);
  EXPECT_GE(right.left, rc.right - size.cx - 2);
  EXPECT_LE(right.bottom, rc.bottom);
  EXPECT_GE(right.top, rc.bottom - size.cy);
  // Centred: the ink moved by the same amounts as the cell.
  EXPECT_NEAR(centre.left - left.left, (rc.right - rc.left - size.cx) / 2, 1);
  EXPECT_NEAR(centre.top - left.top, (rc.bottom - rc.top - size.cy) / 2, 1);
}

TEST_F(TextTest, NothingIsDrawnOutsideTheRectangle) {
  CDibCanvas canvas(200, 60);
  const RECT rc = {50, 20, 90, 30};  // lower than a line and far too narrow
  const RECT ink =
      Draw(canvas, rc, L"WWWWWWWWWWWWWWWWWWWWWWWWW", DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  ASSERT_GT(ink.right, ink.left);
  EXPECT_GE(ink.left, rc.left);
  EXPECT_LE(ink.right, rc.right);
  EXPECT_GE(ink.top, rc.top);
  EXPECT_LE(ink.bottom, rc.bottom);
}

TEST_F(TextTest, EndEllipsisEndsInDotsOnTheBaseline) {
  CDibCanvas canvas(300, 60);
  const RECT rc = {10, 10, 110, 50};
  const wchar_t* text = L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  const RECT plain = Draw(canvas, rc, text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  const RECT dotted = Draw(canvas, rc, text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
  ASSERT_GT(dotted.right, dotted.left);
  EXPECT_LE(dotted.right, rc.right);
  // The last few columns hold only small marks in the lower half of the line, not Ws.
  const LONG middle = (plain.top + plain.bottom) / 2;
  for (LONG y = plain.top; y < middle; ++y) {
    for (LONG x = dotted.right - 3; x < dotted.right; ++x) {
      EXPECT_EQ(canvas.Pixel(x, y) & 0xFFFFFF, kPaper & 0xFFFFFF) << x << "," << y;
    }
  }
}

TEST_F(TextTest, WordBreakWrapsWhereSingleLineDoesNot) {
  CDibCanvas canvas(120, 200);
  const RECT rc = {0, 0, 60, 200};
  const wchar_t* text = L"one two three four five six seven";
  const LONG line = Extent(L"W").cy;
  const RECT single = Draw(canvas, rc, text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  const RECT wrapped = Draw(canvas, rc, text, DT_LEFT | DT_TOP | DT_WORDBREAK);
  EXPECT_LE(single.bottom - single.top, line);
  EXPECT_GT(wrapped.bottom - wrapped.top, 2 * line);
  EXPECT_LE(wrapped.right, rc.right);
  // Measuring only: DT_CALCRECT gives the wrapped height and draws nothing.
  canvas.Fill(kPaper);
  RECT measured = rc;
  CRenderEngine::DrawText(canvas.DC(), &manager, measured, text, kInk, 0,
                          DT_LEFT | DT_TOP | DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(measured.bottom, wrapped.bottom);
  EXPECT_LT(measured.bottom, rc.bottom);
  EXPECT_EQ(InkBox(canvas).right, 0);
}

TEST_F(TextTest, AmpersandsAreDrawnNotTakenAsPrefixes) {
  CDibCanvas canvas(300, 40);
  const RECT rc = {0, 0, 300, 40};
  const RECT ink = Draw(canvas, rc, L"&&&&&&&&", DT_LEFT | DT_TOP | DT_SINGLELINE);
  // All eight are drawn; as prefixes only four would be.
  EXPECT_GT(ink.right - ink.left, Extent(L"&&&&&&&").cx - Extent(L"&").cx);
}

TEST_F(TextTest, MeasuringAndNullArguments) {
  const SIZE one = Extent(L"abc"), two = Extent(L"abcabc");
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(two.cy, one.cy);
  CDibCanvas canvas(10, 10, kPaper);
  const SIZE none = CRenderEngine::GetTextSize(canvas.DC(), &manager, nullptr, 0, 0);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  EXPECT_EQ(CRenderEngine::GetTextSize(canvas.DC(), nullptr, L"abc", 0, 0).cx, 0);
  RECT rc = {0, 0, 10, 10};
  CRenderEngine::DrawText(canvas.DC(), nullptr, rc, L"abc", kInk, 0, DT_LEFT);
  CRenderEngine::DrawText(canvas.DC(), &manager, rc, nullptr, kInk, 0, DT_LEFT);
  EXPECT_TRUE(canvas.AllPixels(rc, kPaper));
  // An index outside the font table answers the default font.
  EXPECT_NE(manager.GetFont(-1), nullptr);
  EXPECT_EQ(manager.GetFont(7), manager.GetDefaultFontInfo()->font);
  EXPECT_GT(manager.GetFontInfo(3)->metrics.tmHeight, 0);
}

}  // namespace
