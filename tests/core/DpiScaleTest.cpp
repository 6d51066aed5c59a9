#include <gtest/gtest.h>

#include <climits>

#include "engine/core/DpiScale.h"
#include "support/RectChecks.h"

using SkinUI::CDpiScale;
using testsupport::ExpectRect;

namespace {

struct TLengthCase {
  UINT dpi;
  int length;
  int pixels;
};

// The rule: length x dpi / 96, the fraction dropped. At 125 % and 175 % a quarter or three
// quarters of a pixel is left over, at 150 % half a pixel; negative lengths mirror positive
// ones.
const TLengthCase kLengths[] = {
    {96, 27, 27},      {96, -3, -3},      {120, 1, 1},         {120, 2, 2},         {120, 3, 3},
    {120, 27, 33},     {120, -2, -2},     {120, -27, -33},     {120, 135, 168},     {144, 1, 1},
    {144, 3, 4},       {144, 27, 40},     {144, -3, -4},       {144, 135, 202},     {168, 1, 1},
    {168, 2, 3},       {168, 3, 5},       {168, 27, 47},       {168, -1, -1},       {168, -27, -47},
    {168, 4, 7},       {192, 27, 54},     {192, -9, -18},      {144, 0, 0},         {240, 5, 12},
    {72, 3, 2},        {72, 1, 0},        {144, 1250, 1875},   {192, 750, 1500},    {144, 1286, 1929},
    {144, 189, 283},   {120, 189, 236},   {168, 189, 330},
    {144, INT_MAX, INT_MAX}, {144, INT_MIN, INT_MIN},
};

TEST(DpiScaleTest, LengthsFollowTheOneRoundingRule) {
  for (const TLengthCase& c : kLengths) {
    SCOPED_TRACE(testing::Message() << c.length << " at " << c.dpi << " dpi");
    EXPECT_EQ(c.pixels, CDpiScale::FromDpi(c.dpi).Scale(c.length));
  }
}

TEST(DpiScaleTest, UnscaleGivesBackEveryLengthAtOrAboveOneHundredPercent) {
  for (UINT dpi : {96u, 120u, 144u, 168u, 192u, 288u}) {
    const CDpiScale scale = CDpiScale::FromDpi(dpi);
    for (int length = -300; length <= 300; ++length) {
      ASSERT_EQ(length, scale.Unscale(scale.Scale(length))) << length << " at " << dpi;
    }
  }
  // Pixels between two scaled lengths give the shorter length that takes them all.
  EXPECT_EQ(27, CDpiScale::FromDpi(144).Unscale(40));
  EXPECT_EQ(28, CDpiScale::FromDpi(144).Unscale(41));
  EXPECT_EQ(26, CDpiScale::FromDpi(144).Unscale(39));
  EXPECT_EQ(-28, CDpiScale::FromDpi(144).Unscale(-41));
}

// Parts that fill a whole at 100 % never take more than the whole at another scale.
TEST(DpiScaleTest, PartsThatFitTheirWholeStillFitAtEveryScale) {
  for (UINT percent = 100; percent <= 300; ++percent) {
    const CDpiScale scale = CDpiScale::FromPercent(percent);
    for (int part = 1; part <= 40; ++part) {
      int parts = 0;
      for (int k = 0; k < 5; ++k) parts += scale.Scale(part);
      ASSERT_LE(parts, scale.Scale(5 * part)) << part << " five times at " << percent << " %";
      ASSERT_GE(parts, scale.Scale(5 * part) - 4) << "at most a pixel short a part";
    }
  }
}

TEST(DpiScaleTest, ScalesFromDpiAndFromPercentAreTheSame) {
  EXPECT_EQ(CDpiScale::FromDpi(144), CDpiScale::FromPercent(150));
  EXPECT_EQ(CDpiScale::FromDpi(120), CDpiScale::FromPercent(125));
  EXPECT_EQ(CDpiScale::FromDpi(96), CDpiScale());
  EXPECT_EQ(CDpiScale::FromDpi(0), CDpiScale());
  EXPECT_EQ(CDpiScale::FromPercent(0), CDpiScale());
  EXPECT_NE(CDpiScale::FromDpi(144), CDpiScale::FromDpi(192));
  EXPECT_TRUE(CDpiScale::FromDpi(96).IsIdentity());
  EXPECT_FALSE(CDpiScale::FromDpi(97).IsIdentity());

  struct {
    CDpiScale scale;
    UINT whole, percent, dpi;
  } const named[] = {
      {CDpiScale::FromDpi(144), 150, 150, 144}, {CDpiScale::FromDpi(120), 125, 125, 120},
      {CDpiScale::FromDpi(168), 175, 175, 168}, {CDpiScale::FromDpi(100), 0, 104, 100},
      {CDpiScale::FromPercent(110), 110, 110, 106}, {CDpiScale(), 100, 100, 96},
  };
  for (const auto& c : named) {
    EXPECT_EQ(c.whole, c.scale.WholePercent());
    EXPECT_EQ(c.percent, c.scale.Percent());
    EXPECT_EQ(c.dpi, c.scale.Dpi());
  }
}

TEST(DpiScaleTest, RectanglesAreAPlaceAndASizeAndMarginsFourLengths) {
  const CDpiScale scale = CDpiScale::FromDpi(144);
  // loginWebRect of the shipped configuration: at 694, 286, 894 x 624.
  ExpectRect(scale.ScaleRect(RECT{463, 191, 1059, 607}), 694, 286, 1588, 910);
  // The width is scaled as a length: 27 wide is 40 wide wherever it starts.
  ExpectRect(scale.ScaleRect(RECT{27, 0, 54, 27}), 40, 0, 80, 40);
  ExpectRect(scale.ScaleRect(RECT{-10, -10, 17, 17}), -15, -15, 25, 25);
  ExpectRect(scale.ScaleMargins(RECT{4, 4, 6, 6}), 6, 6, 9, 9);
  ExpectRect(scale.ScaleMargins(RECT{10, 32, 10, 10}), 15, 48, 15, 15);
  const SIZE size = scale.Scale(SIZE{637, 523});
  EXPECT_EQ(955, size.cx);
  EXPECT_EQ(784, size.cy);
  // Far-out rectangles stay within the integers.
  const RECT huge = scale.ScaleRect(RECT{0, 0, INT_MAX, INT_MAX});
  EXPECT_EQ(INT_MAX, huge.right);
  EXPECT_EQ(INT_MAX, huge.bottom);
}

}  // namespace
