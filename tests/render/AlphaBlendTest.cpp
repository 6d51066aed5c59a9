// The software blend against the platform's AlphaBlend on the same input.
#include <gtest/gtest.h>
#include <cstdlib>

#include "engine/render/RenderEngine.h"
#include "support/DibCanvas.h"

using testsupport::CDibCanvas;
using SkinUI::CRenderEngine;

namespace {

typedef BOOL(WINAPI* AlphaBlendRoutine)(HDC, int, int, int, int, HDC, int, int, int, int,
                                        BLENDFUNCTION);

AlphaBlendRoutine PlatformAlphaBlend() {
  return reinterpret_cast<AlphaBlendRoutine>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"msimg32.dll"), "AlphaBlend")));
}

const int kSize = 64;

// Premultiplied source pixels covering every alpha value and many colours.
void PaintSource(CDibCanvas& source) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const DWORD a = (x * 4 + y) & 0xFF;
      const DWORD r = a * ((x * 37 + y) & 0xFF) / 255;
      const DWORD g = a * ((y * 53 + x) & 0xFF) / 255;
      const DWORD b = a * ((x * y) & 0xFF) / 255;
      source.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
    }
  }
}

void PaintDestination(CDibCanvas& destination) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      destination.SetPixel(x, y, 0xFF000000u | ((x * 4) << 16) | ((y * 4) << 8) | ((x * y) & 0xFF));
    }
  }
  destination.SetPixel(3, 3, 0x80402010);  // a translucent destination pixel as well
}

int LargestChannelDifference(DWORD a, DWORD b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d =
        abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > largest) largest = d;
  }
  return largest;
}

struct BlendCase {
  BYTE constant;
  BYTE format;
};

class SoftwareBlendTest : public ::testing::TestWithParam<BlendCase> {};

// Both compute source-over of premultiplied pixels; they round differently: the platform
// scales the source by the constant alpha and rounds, then scales the destination by the
// rounded remainder and rounds again, where the software blend rounds once. Every channel
// (alpha included) may therefore differ by up to 2 and by no more.
TEST_P(SoftwareBlendTest, MatchesThePlatformWithinRounding) {
  AlphaBlendRoutine platform = PlatformAlphaBlend();
  ASSERT_NE(platform, nullptr);
  CDibCanvas source(kSize, kSize);
  PaintSource(source);
  CDibCanvas expected(kSize, kSize), actual(kSize, kSize);
  PaintDestination(expected);
  PaintDestination(actual);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, GetParam().constant, GetParam().format};
  ASSERT_TRUE(platform(expected.DC(), 0, 0, kSize, kSize, source.DC(), 0, 0, kSize, kSize, blend));
  ASSERT_TRUE(CRenderEngine::SoftwareAlphaBlend(actual.DC(), 0, 0, kSize, kSize, source.DC(), 0, 0,
                                                kSize, kSize, blend));
  int worst = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int d = LargestChannelDifference(expected.Pixel(x, y), actual.Pixel(x, y));
      ASSERT_LE(d, 2) << x << "," << y << ": " << std::hex << expected.Pixel(x, y) << " vs "
                      << actual.Pixel(x, y);
      if (d > worst) worst = d;
    }
  }
  RecordProperty("largest_difference", worst);
}

INSTANTIATE_TEST_SUITE_P(Blends, SoftwareBlendTest,
                         ::testing::Values(BlendCase{255, AC_SRC_ALPHA},
                                           BlendCase{128, AC_SRC_ALPHA}, BlendCase{1, AC_SRC_ALPHA},
                                           BlendCase{200, 0}));

TEST(SoftwareBlend, BlendsIntoTheDestinationRectangleOnly) {
  CDibCanvas source(2, 2, 0x80800000);  // half-transparent red, premultiplied
  CDibCanvas target(10, 10, 0xFF0000FF);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Stretched from 2 x 2 into 4 x 3 at (3, 4).
  ASSERT_TRUE(
      CRenderEngine::SoftwareAlphaBlend(target.DC(), 3, 4, 4, 3, source.DC(), 0, 0, 2, 2, blend));
  EXPECT_TRUE(target.AllPixels(RECT{3, 4, 7, 7}, 0xFF80007F));
  EXPECT_EQ(target.Pixel(2, 4), 0xFF0000FFu);
  EXPECT_EQ(target.Pixel(7, 4), 0xFF0000FFu);
  EXPECT_EQ(target.Pixel(3, 7), 0xFF0000FFu);
}

TEST(SoftwareBlend, RefusesEmptyRectangles) {
  CDibCanvas source(2, 2), target(2, 2);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(
      CRenderEngine::SoftwareAlphaBlend(target.DC(), 0, 0, 0, 2, source.DC(), 0, 0, 2, 2, blend));
  EXPECT_FALSE(
      CRenderEngine::SoftwareAlphaBlend(target.DC(), 0, 0, 2, 2, source.DC(), 0, 0, 2, -1, blend));
  EXPECT_FALSE(
      CRenderEngine::SoftwareAlphaBlend(nullptr, 0, 0, 2, 2, source.DC(), 0, 0, 2, 2, blend));
}

}  // namespace
