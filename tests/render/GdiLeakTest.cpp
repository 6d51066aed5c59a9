// Loading, drawing and freeing pictures over and over gives back every GDI object.
//
// Wine's GetGuiResources does not count (it answers 0 for every process), so the objects
// are counted here through the program's own gdi32 imports as well: every object the
// engine creates and has not deleted. On Windows both measures apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/GdiObjectCounter.h"
#include "support/ResourcePathScope.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

using testsupport::CDibCanvas;
using testsupport::CGdiObjectCounter;
using testsupport::CResourcePathScope;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderClip;
using SkinUI::CRenderEngine;
using SkinUI::TImageInfo;

namespace {

HICON MakeIcon() {
  std::vector<DWORD> colour(16 * 16, 0xFF3060C0);
  std::vector<BYTE> andMask(16 * 16 / 8, 0);
  HBITMAP colourBitmap = ::CreateBitmap(16, 16, 1, 32, colour.data());
  HBITMAP maskBitmap = ::CreateBitmap(16, 16, 1, 1, andMask.data());
  ICONINFO info = {TRUE, 0, 0, maskBitmap, colourBitmap};
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colourBitmap);
  ::DeleteObject(maskBitmap);
  return icon;
}

void OneRound(CPaintManagerUI& manager, HDC hDC, HICON icon, int round) {
  const RECT item = {0, 0, 64, 48}, paint = {0, 0, 64, 48};
  // A picture from the resource folder, drawn through the table.
  CRenderEngine::DrawImageString(hDC, &manager, item, paint,
                                 L"file='leak.png' corner='4,4,4,4' mask='0xffff00ff'");
  CRenderEngine::DrawImageString(hDC, &manager, item, paint,
                                 L"file='leak.png' source='0,0,8,8' xtiled='true' ytiled='true'");
  CRenderEngine::DrawImageString(hDC, &manager, item, paint, L"file='leak.png' fade='100'");
  // A picture handed over as a bitmap, and one made from an icon.
  TImageInfo* made = testsupport::MakeImage(8, 8, std::vector<DWORD>(64, 0x80FF0000));
  const std::wstring name = L"made" + std::to_wstring(round % 3);
  if (manager.AddImage(name.c_str(), made->bitmap, 8, 8, true) == nullptr) {
    CRenderEngine::FreeImage(made);
  } else {
    made->bitmap = nullptr;
    CRenderEngine::FreeImage(made);
  }
  CRenderEngine::DrawImageString(hDC, &manager, item, paint, name.c_str());
  CRenderEngine::FreeImage(CRenderEngine::LoadImageFromHICON(icon));
  // Fills, gradients, frames, text and clips.
  CRenderEngine::DrawColor(hDC, item, 0x80204060);
  CRenderEngine::DrawColor(hDC, item, 0xFF204060);
  CRenderEngine::DrawGradient(hDC, item, 0xFF000000, 0x80FFFFFF, round % 2 == 0, 16);
  CRenderEngine::DrawGradient(hDC, item, 0xFF000000, 0xFFFFFFFF, true, 16);
  CRenderEngine::DrawGradientBands(hDC, item, 0xFF000000, 0xFFFFFFFF, true, 16);
  CRenderEngine::DrawLine(hDC, item, 2, 0xFF00FF00, PS_DOT);
  CRenderEngine::DrawRect(hDC, item, 2, 0xFF00FF00);
  CRenderEngine::DrawRoundRect(hDC, item, 2, 6, 6, 0xFF00FF00);
  {
    CRenderClip clip;
    CRenderClip::GenerateRoundClip(hDC, item, item, 8, 8, clip);
    CRenderClip::UseOldClipBegin(hDC, clip);
    CRenderClip::UseOldClipEnd(hDC, clip);
    RECT text = item;
    CRenderEngine::DrawText(hDC, &manager, text, L"leak & check", 0xFF000000, round % 4,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    CRenderEngine::GetTextSize(hDC, &manager, L"leak", round % 4, 0);
  }
  CDibCanvas source(8, 8, 0x80800000);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  CRenderEngine::SoftwareAlphaBlend(hDC, 0, 0, 64, 48, source.DC(), 0, 0, 8, 8, blend);
  // Everything goes again, as when a skin is reloaded or a window closes.
  if (round % 10 == 0) manager.ReloadAllImages();
  if (round % 2 == 0) {
    manager.RemoveImage(L"leak.png");
  } else {
    manager.RemoveAllImages();
  }
}

TEST(GdiResources, ThousandRoundsOfLoadingDrawingAndFreeingLeaveNothingBehind) {
  CResourcePathScope scratch(testpaths::ScratchDir());
  std::vector<DWORD> pixels(16 * 16, 0xFF20A040);
  pixels[0] = 0xFFFF00FF;
  const std::string png = testsupport::EncodePng(16, 16, pixels);
  ASSERT_TRUE(
      testpaths::WriteFileBytes(testpaths::ScratchDir() + L"\\leak.png", png.data(), png.size()));
  HICON icon = MakeIcon();
  ASSERT_NE(icon, nullptr);
  {
    CDibCanvas canvas(64, 48, 0xFFFFFFFF);
    CPaintManagerUI manager;
    OneRound(manager, canvas.DC(), icon, 1);  // first-use caches (stock font, routines)
    const size_t liveBefore = CGdiObjectCounter::Live();
    const DWORD countedBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    for (int round = 0; round < 1000; ++round) OneRound(manager, canvas.DC(), icon, round);
    manager.RemoveAllImages();
    EXPECT_EQ(CGdiObjectCounter::Live(), liveBefore);
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), countedBefore);
  }
  ::DestroyIcon(icon);
}

TEST(GdiResources, TheCounterSeesWhatTheEngineKeeps) {
  // The measure itself: a picture held is counted, a picture freed is not.
  const size_t before = CGdiObjectCounter::Live();
  TImageInfo* image = testsupport::MakeImage(2, 2, std::vector<DWORD>(4, 0xFF000000));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGdiObjectCounter::Live(), before + 1);
  CRenderEngine::FreeImage(image);
  EXPECT_EQ(CGdiObjectCounter::Live(), before);
}

}  // namespace
