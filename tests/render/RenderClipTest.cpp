// Scoped clip regions: narrowing, nesting, stepping out and back, rounded clips.
#include <gtest/gtest.h>

#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"
#include "support/DibCanvas.h"
#include "support/RectChecks.h"

using testsupport::CDibCanvas;
using testsupport::SameRect;
using SkinUI::CRenderClip;
using SkinUI::CRenderEngine;

namespace {

const DWORD kPaper = 0xFF000000;
const DWORD kPaint = 0xFFFFFFFF;
const RECT kAll = {0, 0, 40, 40};

// Fills the whole canvas through the clip and answers what changed.
RECT Painted(CDibCanvas& canvas) {
  canvas.Fill(kPaper);
  CRenderEngine::DrawColor(canvas.DC(), kAll, kPaint);
  return canvas.InkBounds(kPaper);
}

TEST(RenderClip, NarrowsAndRestoresTheClip) {
  CDibCanvas canvas(40, 40);
  const RECT inner = {5, 6, 20, 30};
  {
    CRenderClip clip;
    CRenderClip::GenerateClip(canvas.DC(), inner, clip);
    EXPECT_TRUE(SameRect(clip.clipRect, inner));
    EXPECT_EQ(clip.clipDC, canvas.DC());
    EXPECT_TRUE(SameRect(Painted(canvas), inner));
  }
  EXPECT_TRUE(SameRect(Painted(canvas), kAll));
}

TEST(RenderClip, NestedClipsIntersectAndUnwindByScope) {
  CDibCanvas canvas(40, 40);
  const RECT outer = {0, 0, 20, 20}, inner = {10, 10, 30, 30};
  const RECT both = {10, 10, 20, 20};
  CRenderClip outerClip;
  CRenderClip::GenerateClip(canvas.DC(), outer, outerClip);
  {
    CRenderClip innerClip;
    CRenderClip::GenerateClip(canvas.DC(), inner, innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), both));
    // Stepping out gives the outer clip back; stepping in again gives the inner
    // rectangle alone, no longer cut by the outer clip.
    CRenderClip::UseOldClipBegin(canvas.DC(), innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), outer));
    CRenderClip::UseOldClipEnd(canvas.DC(), innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), inner));
  }
  EXPECT_TRUE(SameRect(Painted(canvas), outer));
}

// A container larger than what is being painted clips to a rectangle that holds the clip in
// force: the clip must stay exactly as it was, also when it is rounded, and stepping out of
// such a clip (for a floating child) must not lift the clip in force.
TEST(RenderClip, AClipHoldingTheClipInForceKeepsIt) {
  CDibCanvas canvas(40, 40);
  const RECT outer = {5, 5, 25, 25}, larger = {0, 0, 30, 30};
  CRenderClip outerClip;
  CRenderClip::GenerateClip(canvas.DC(), outer, outerClip);
  {
    CRenderClip innerClip;
    CRenderClip::GenerateClip(canvas.DC(), larger, innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), outer));
    CRenderClip::UseOldClipBegin(canvas.DC(), innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), outer));
    CRenderClip::UseOldClipEnd(canvas.DC(), innerClip);
    EXPECT_TRUE(SameRect(Painted(canvas), outer));
  }
  EXPECT_TRUE(SameRect(Painted(canvas), outer));

  CDibCanvas rounded(40, 40);
  const RECT item = {0, 0, 39, 39};
  CRenderClip roundClip;
  CRenderClip::GenerateRoundClip(rounded.DC(), kAll, item, 20, 20, roundClip);
  {
    CRenderClip innerClip;
    CRenderClip::GenerateClip(rounded.DC(), kAll, innerClip);
    Painted(rounded);
    EXPECT_EQ(rounded.Pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(rounded.Pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  }
  Painted(rounded);
  EXPECT_EQ(rounded.Pixel(0, 0) & 0xFFFFFF, 0u);
}

TEST(RenderClip, RoundClipCutsTheCorners) {
  CDibCanvas canvas(40, 40);
  const RECT item = {0, 0, 39, 39};
  {
    CRenderClip clip;
    CRenderClip::GenerateRoundClip(canvas.DC(), kAll, item, 20, 20, clip);
    Painted(canvas);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.Pixel(39, 39) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.Pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(20, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The rounded region reaches the item's last column and row.
    EXPECT_EQ(canvas.Pixel(38, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(20, 38) & 0xFFFFFF, 0xFFFFFFu);
  }
  EXPECT_TRUE(SameRect(Painted(canvas), kAll));
}

TEST(RenderClip, AnUnusedClipChangesNothing) {
  CDibCanvas canvas(40, 40);
  { CRenderClip clip; }
  EXPECT_TRUE(SameRect(Painted(canvas), kAll));
}

}  // namespace
