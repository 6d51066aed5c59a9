// Pictures at a display scale: the name of a picture drawn for a scale, which picture the
// image table takes, the smooth resampling of the others, and descriptions drawn through a
// paint manager at 125, 150 and 200 % (destinations, strip parts and nine-grid corners).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DpiScale.h"
#include "engine/render/PictureAtScale.h"
#include "engine/render/PictureScaler.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/ResourcePathScope.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

using SkinUI::CDpiScale;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::TImageInfo;
using testsupport::CDibCanvas;

namespace {

const DWORD kBackground = 0xFF404040;
const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TEST(PictureNameTest, ThePercentGoesBeforeTheExtension) {
  const struct {
    const wchar_t* name;
    UINT percent;
    const wchar_t* scaled;
  } cases[] = {
      {L"loginBg.png", 150, L"loginBg@150.png"},   {L"close_n.png", 200, L"close_n@200.png"},
      {L"skin\\a.b.png", 125, L"skin\\a.b@125.png"}, {L"a.b/noext", 175, L"a.b/noext@175"},
      {L"noext", 150, L"noext@150"},               {L".png", 150, L"@150.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkinUI::CSkinString(c.scaled), SkinUI::PictureNameForScale(c.name, c.percent))
        << c.name;
  }
}

// A row of pixels goes from black to white in one step; enlarged, the step is shaded, not
// repeated pixels.
TEST(PictureScalerTest, EnlargedPicturesAreSmoothAndStayPremultiplied) {
  const std::vector<DWORD> step = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
  std::vector<DWORD> wide(8);
  ASSERT_TRUE(SkinUI::ResamplePixels(step.data(), 4, 4, 1, wide.data(), 8, 1));
  EXPECT_EQ(0xFF000000u, wide[0]);
  EXPECT_EQ(0xFFFFFFFFu, wide[7]);
  // Bilinear at 200 %: a quarter and three quarters of the way across the step.
  EXPECT_EQ(0xFF404040u, wide[3]);
  EXPECT_EQ(0xFFBFBFBFu, wide[4]);

  // A half-transparent red next to nothing at all: every blend stays a valid premultiplied
  // pixel (no colour above its alpha).
  const std::vector<DWORD> edge = {0x80800000, 0x00000000, 0x80800000};
  std::vector<DWORD> grown(7);
  ASSERT_TRUE(SkinUI::ResamplePixels(edge.data(), 3, 3, 1, grown.data(), 7, 1));
  for (DWORD pixel : grown) {
    EXPECT_LE((pixel >> 16) & 0xFF, pixel >> 24) << std::hex << pixel;
  }
  EXPECT_GT(grown[1] >> 24, 0u);
  EXPECT_LT(grown[3] >> 24, 0x80u);

  // Shrunk, each pixel is the average of the area it covers.
  const std::vector<DWORD> checker = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  DWORD average = 0;
  ASSERT_TRUE(SkinUI::ResamplePixels(checker.data(), 2, 2, 2, &average, 1, 1));
  EXPECT_EQ(0xFF808080u, average);
}

// Files in a scratch folder that serves as the resource folder.
class ScaledPictureTest : public ::testing::Test {
 protected:
  void TearDown() override { manager.RemoveAllImages(); }

  static void Write(const wchar_t* name, int width, int height, const std::vector<DWORD>& argb) {
    const std::string png = testsupport::EncodePng(width, height, argb);
    ASSERT_TRUE(
        testpaths::WriteFileBytes(testpaths::ScratchDir() + L"\\" + name, png.data(), png.size()));
  }
  static void WriteSolid(const wchar_t* name, int width, int height, DWORD colour) {
    Write(name, width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, colour));
  }
  // Nine cells: corners red, edges green, the middle blue; `corner` pixels wide.
  static std::vector<DWORD> NineCells(int side, int corner) {
    std::vector<DWORD> pixels(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const bool edgeX = x < corner || x >= side - corner;
        const bool edgeY = y < corner || y >= side - corner;
        pixels[static_cast<size_t>(y) * side + x] = edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
      }
    }
    return pixels;
  }

  void Draw(CDibCanvas& canvas, const RECT& item, const wchar_t* description) {
    ASSERT_TRUE(CRenderEngine::DrawImageString(canvas.DC(), &manager, item, canvas.Bounds(),
                                               description));
  }

  testsupport::CResourcePathScope scratch{testpaths::ScratchDir()};
  CPaintManagerUI manager;
};

TEST_F(ScaledPictureTest, APictureForTheScaleIsTakenAtThatScaleOnly) {
  WriteSolid(L"pic.png", 4, 2, kRed);
  WriteSolid(L"pic@150.png", 6, 3, kGreen);
  struct {
    UINT percent;
    int width;
    UINT madeFor;
  } const cases[] = {{150, 6, 150}, {125, 4, 100}, {200, 4, 100}, {100, 4, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    manager.RemoveAllImages();
    manager.SetScale(CDpiScale::FromPercent(c.percent));
    TImageInfo* image = manager.GetImageEx(L"pic.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(c.width, image->width);
    EXPECT_EQ(c.madeFor, image->scale.Percent());
  }
  // A new scale loads the pictures again in their records.
  manager.SetScale(CDpiScale());
  TImageInfo* image = manager.GetImageEx(L"pic.png");
  ASSERT_EQ(4, image->width);
  manager.SetScale(CDpiScale::FromPercent(150));
  EXPECT_EQ(image, manager.GetImage(L"pic.png"));
  EXPECT_EQ(6, image->width);
  manager.SetScale(CDpiScale::FromPercent(125));
  EXPECT_EQ(4, image->width);
}

TEST_F(ScaledPictureTest, DestinationsAreScaledAsAPlaceAndASize) {
  WriteSolid(L"red.png", 2, 2, kRed);
  manager.SetScale(CDpiScale::FromPercent(150));
  CDibCanvas canvas(40, 40, kBackground);
  Draw(canvas, RECT{10, 10, 40, 40}, L"file='red.png' dest='2,2,6,6'");
  // 2 -> 3 from the corner, 4 wide -> 6.
  EXPECT_TRUE(canvas.AllPixels(RECT{13, 13, 19, 19}, kRed, 0x00FFFFFF));
  EXPECT_EQ(0x404040u, canvas.Color(12, 12));
  EXPECT_EQ(0x404040u, canvas.Color(19, 19));
}

// A strip of three states, 2 x 2 pixels each: the middle state resampled for 150 % shows
// only its own colour, none of its neighbours'.
TEST_F(ScaledPictureTest, PartsOfAStripAreResampledWithoutTheirNeighbours) {
  std::vector<DWORD> strip(12);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) strip[y * 6 + x] = x < 2 ? kRed : (x < 4 ? kGreen : kBlue);
  }
  Write(L"strip.png", 6, 2, strip);
  manager.SetScale(CDpiScale::FromPercent(150));
  CDibCanvas canvas(10, 10, kBackground);
  Draw(canvas, RECT{2, 2, 5, 5}, L"file='strip.png' source='2,0,4,2'");
  EXPECT_TRUE(canvas.AllPixels(RECT{2, 2, 5, 5}, kGreen, 0x00FFFFFF));
  EXPECT_EQ(0x404040u, canvas.Color(5, 2));
}

// Resampled, a picture keeps its top at the top.
TEST_F(ScaledPictureTest, ResampledPicturesKeepTheirRowsInOrder) {
  std::vector<DWORD> halves(8);
  for (int i = 0; i < 8; ++i) halves[i] = i < 4 ? kRed : kBlue;
  Write(L"halves.png", 2, 4, halves);
  manager.SetScale(CDpiScale::FromPercent(150));
  CDibCanvas canvas(3, 6, kBackground);
  Draw(canvas, RECT{0, 0, 3, 6}, L"halves.png");
  EXPECT_EQ(0xFF0000u, canvas.Color(1, 0));
  EXPECT_EQ(0x0000FFu, canvas.Color(1, 5));
}

// Corners of 2 units are 3 device pixels at 150 %, whatever size the control has; edges
// stretch along, the middle both ways.
TEST_F(ScaledPictureTest, NineGridCornersKeepTheirScaledSize) {
  Write(L"frame@150.png", 9, 9, NineCells(9, 3));
  manager.SetScale(CDpiScale::FromPercent(150));
  for (const RECT& item : {RECT{0, 0, 30, 30}, RECT{5, 5, 65, 40}}) {
    SCOPED_TRACE(item.right);
    CDibCanvas canvas(70, 45, kBackground);
    Draw(canvas, item, L"file='frame.png' corner='2,2,2,2'");
    EXPECT_TRUE(canvas.AllPixels(RECT{item.left, item.top, item.left + 3, item.top + 3}, kRed, 0x00FFFFFF));
    EXPECT_TRUE(canvas.AllPixels(RECT{item.right - 3, item.bottom - 3, item.right, item.bottom}, kRed,
                                 0x00FFFFFF));
    EXPECT_TRUE(canvas.AllPixels(RECT{item.left + 3, item.top, item.right - 3, item.top + 3}, kGreen,
                                 0x00FFFFFF));
    EXPECT_TRUE(canvas.AllPixels(RECT{item.left, item.top + 3, item.left + 3, item.bottom - 3}, kGreen,
                                 0x00FFFFFF));
    EXPECT_TRUE(canvas.AllPixels(RECT{item.left + 3, item.top + 3, item.right - 3, item.bottom - 3},
                                 kBlue, 0x00FFFFFF));
  }
  // The 100 % picture alone, resampled for the scale: its corners are 3 pixels too and
  // red at their outer edge; the middle is blue.
  Write(L"plain.png", 6, 6, NineCells(6, 2));
  CDibCanvas canvas(60, 60, kBackground);
  Draw(canvas, RECT{0, 0, 60, 60}, L"file='plain.png' corner='2,2,2,2'");
  EXPECT_EQ(0xFF0000u, canvas.Color(0, 0));
  EXPECT_EQ(0xFF0000u, canvas.Color(59, 59));
  const DWORD middle = canvas.Color(30, 30);
  EXPECT_GT(middle & 0xFF, 3 * ((middle >> 16) & 0xFF)) << std::hex << middle << " is mostly blue";
  EXPECT_GT(middle & 0xFF, 3 * ((middle >> 8) & 0xFF)) << std::hex << middle << " is mostly blue";
  const DWORD edge = canvas.Color(30, 0);
  EXPECT_GT((edge >> 8) & 0xFF, (edge >> 16) & 0xFF) << std::hex << edge << " is mostly green";
}

TEST_F(ScaledPictureTest, APictureMadeForTheScaleIsDrawnAsItIsAndResampledAtAnother) {
  manager.SetScale(CDpiScale::FromPercent(150));
  TImageInfo* made = testsupport::MakeImage(3, 3, std::vector<DWORD>(9, kGreen));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(manager.AddScaledImage(L"made", made->bitmap, 3, 3, false), nullptr);
  made->bitmap = nullptr;
  CRenderEngine::FreeImage(made);
  TImageInfo* image = manager.GetImage(L"made");
  SkinUI::TPicturePart part = SkinUI::PicturePartAtScale(*image, RECT{}, manager.GetScale());
  EXPECT_EQ(image->bitmap, part.bitmap);
  EXPECT_EQ(3, part.source.right);
  EXPECT_EQ(0u, image->scaledParts.Count());

  // At 200 % it stands for 2 x 2 units, 4 x 4 pixels; kept once made.
  manager.SetScale(CDpiScale::FromPercent(200));
  EXPECT_EQ(image, manager.GetImage(L"made"));
  part = SkinUI::PicturePartAtScale(*image, RECT{}, manager.GetScale());
  EXPECT_NE(image->bitmap, part.bitmap);
  EXPECT_EQ(4, part.source.right);
  EXPECT_EQ(4, part.source.bottom);
  EXPECT_EQ(part.bitmap, SkinUI::PicturePartAtScale(*image, RECT{}, manager.GetScale()).bitmap);
  EXPECT_EQ(1u, image->scaledParts.Count());
  // A new scale drops the parts made for the old one.
  manager.SetScale(CDpiScale::FromPercent(125));
  EXPECT_EQ(0u, image->scaledParts.Count());
}

}  // namespace
