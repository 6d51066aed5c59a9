// A frame at a display scale and across a change of it: the paint manager takes the scale
// of the window's monitor, the skin's window settings, fonts, pictures and controls are
// scaled by it, and WM_DPICHANGED (sent here, as the system sends it when a window moves to
// a monitor of another scale) moves the window to the suggested rectangle and makes all of
// it again at the new scale.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/core/DpiScale.h"
#include "engine/render/ImageInfo.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowDpi.h"
#include "engine/window/WindowImplBase.h"
#include "support/RectChecks.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"
#include "window/TestWindow.h"

using SkinUI::CControlUI;
using SkinUI::CDpiScale;
using SkinUI::CPaintManagerUI;
using SkinUI::CSkinString;
using SkinUI::WindowImplBase;
using testsupport::SameRect;
using windowtest::WindowRect;

namespace {

const DWORD kFrameStyle = 0x96C80000;  // the login window's: popup, visible, a native caption

class ScaledFrame : public WindowImplBase {
 public:
  explicit ScaledFrame(std::wstring skin) : skin_(std::move(skin)) {}
  ~ScaledFrame() override {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  CPaintManagerUI& Manager() { return paintManager; }

  HWND Open() {
    if (Create(nullptr, L"scaled", kFrameStyle, 0, 0, 0, 0, 0) == nullptr) return nullptr;
    ::SetWindowPos(hwnd, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Paint();
    return hwnd;
  }
  // A paint now: the layout that is due, as the window's next WM_PAINT does it.
  void Paint() { ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  LRESULT HitTest(int clientX, int clientY) {
    POINT pt = {clientX, clientY};
    ::ClientToScreen(hwnd, &pt);
    return ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }
  LRESULT DpiChanged(UINT dpi, const RECT& suggested) {
    return ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                          reinterpret_cast<LPARAM>(&suggested));
  }

 protected:
  LPCWSTR GetWindowClass() const override { return L"SkinUIScaledFrame"; }
  CSkinString GetSkinDirectory() override { return L""; }
  CSkinString GetSkinDocument() override { return skin_.c_str(); }

 private:
  std::wstring skin_;
};

// Whether a client point of the window lies inside its region.
bool InRegion(HWND hWnd, int x, int y) {
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  const bool inside = ::GetWindowRgn(hWnd, region) != ERROR && ::PtInRegion(region, x, y);
  ::DeleteObject(region);
  return inside;
}

LONG FontHeight(HFONT font) {
  LOGFONTW description = {};
  ::GetObjectW(font, sizeof(description), &description);
  return description.lfHeight;
}

class DisplayScalingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = testpaths::ScratchDir() + L"\\mark.png";
    const std::string plain = testsupport::EncodePng(4, 4, std::vector<DWORD>(16, 0xFFFF0000));
    const std::string scaled = testsupport::EncodePng(6, 6, std::vector<DWORD>(36, 0xFF00FF00));
    ASSERT_TRUE(testpaths::WriteFileBytes(picture, plain.data(), plain.size()));
    const std::wstring forScale = testpaths::ScratchDir() + L"\\mark@150.png";
    ASSERT_TRUE(testpaths::WriteFileBytes(forScale, scaled.data(), scaled.size()));
    resourcePath = CPaintManagerUI::GetResourcePath();
  }
  void TearDown() override {
    windowtest::DrainQueue();
    CPaintManagerUI::SetResourcePath(resourcePath);
  }

  // A 200 x 100 window: a 4, 4, 6, 6 size box, a 30-high caption, round corners of 20, a
  // minimum of 100 x 50; a font of 15; a floating button at 10,10 of 27 x 27 with a picture
  // (mark.png, and mark@150.png for 150 %) and a label under the caption.
  std::wstring Skin() const {
    return L"<Window size=\"200,100\" sizebox=\"4,4,6,6\" caption=\"0,0,0,30\" roundcorner=\"20,20\""
           L" mininfo=\"100,50\"><Font name=\"Arial\" size=\"15\" />"
           L"<VerticalLayout><Label name=\"title\" font=\"0\" text=\"x\" />"
           L"<Button name=\"button\" float=\"true\" pos=\"10,10,37,37\" normalimage=\"" + picture +
           L"\" /></VerticalLayout></Window>";
  }

  std::wstring picture;
  CSkinString resourcePath;
};

TEST_F(DisplayScalingTest, AFrameTakesTheScaleOfItsMonitor) {
  ScaledFrame frame(Skin());
  ASSERT_NE(frame.Open(), nullptr);
  // The test display is at 96 DPI: skin lengths are device pixels.
  EXPECT_EQ(SkinUI::WindowDpi(frame.GetHWND()), frame.Manager().GetScale().Dpi());
  EXPECT_EQ(CDpiScale::FromDpi(SkinUI::WindowDpi(frame.GetHWND())), frame.GetScale());
}

TEST_F(DisplayScalingTest, DpiChangedTakesTheSuggestedRectangleAndMakesEverythingAgain) {
  ScaledFrame frame(Skin());
  ASSERT_NE(frame.Open(), nullptr);
  ASSERT_TRUE(frame.Manager().GetScale().IsIdentity()) << "the test display is at 96 DPI";
  EXPECT_TRUE(SameRect(WindowRect(frame), RECT{40, 50, 240, 150}));
  CControlUI* button = frame.Manager().FindControl(L"button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(SameRect(button->GetPos(), RECT{10, 10, 37, 37}));
  SkinUI::TFontInfo* font = frame.Manager().GetFontInfo(0);
  EXPECT_EQ(-15, FontHeight(font->font));
  SkinUI::TImageInfo* mark = frame.Manager().GetImage(picture.c_str());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(4, mark->width);
  EXPECT_EQ(HTRIGHT, frame.HitTest(195, 60));
  EXPECT_EQ(HTCLIENT, frame.HitTest(192, 60));
  EXPECT_EQ(HTCLIENT, frame.HitTest(100, 40));
  EXPECT_TRUE(InRegion(frame, 9, 0));

  // To 150 %, at the rectangle the system suggests: 300 x 150.
  const RECT suggested = {30, 40, 330, 190};
  EXPECT_EQ(0, frame.DpiChanged(144, suggested));
  EXPECT_EQ(CDpiScale::FromDpi(144), frame.Manager().GetScale());
  EXPECT_TRUE(SameRect(WindowRect(frame), suggested));
  frame.Paint();
  EXPECT_TRUE(SameRect(button->GetPos(), RECT{15, 15, 55, 55}));
  EXPECT_EQ(font, frame.Manager().GetFontInfo(0)) << "the record stays";
  EXPECT_EQ(-22, FontHeight(font->font));
  EXPECT_EQ(mark, frame.Manager().GetImage(picture.c_str()));
  EXPECT_EQ(6, mark->width) << "the picture drawn for 150 %";
  // The size box is 9 wide on the right, the caption 45 high, the corners of 30.
  EXPECT_EQ(HTRIGHT, frame.HitTest(292, 60));
  EXPECT_EQ(HTCAPTION, frame.HitTest(150, 40));
  EXPECT_FALSE(InRegion(frame, 9, 0));
  MINMAXINFO info = {};
  ::SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(150, info.ptMinTrackSize.x);
  EXPECT_EQ(75, info.ptMinTrackSize.y);

  // Back to 96 DPI at an unchanged rectangle: the corners follow all the same.
  EXPECT_EQ(0, frame.DpiChanged(96, suggested));
  frame.Paint();
  EXPECT_TRUE(frame.Manager().GetScale().IsIdentity());
  EXPECT_TRUE(SameRect(button->GetPos(), RECT{10, 10, 37, 37}));
  EXPECT_EQ(-15, FontHeight(font->font));
  EXPECT_EQ(4, mark->width);
  EXPECT_TRUE(InRegion(frame, 9, 0));
  EXPECT_EQ(10, button->GetFixedXY().cx) << "the skin's values stay";
}

TEST_F(DisplayScalingTest, TheSkinsSizeIsTheWindowsSizeAtItsScale) {
  windowtest::TestWindow window;
  ASSERT_NE(window.Create(nullptr, L"plain", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
  CPaintManagerUI manager;
  manager.Init(window);
  manager.SetScale(CDpiScale::FromPercent(200));
  manager.SetInitSize(200, 100);
  const RECT rect = WindowRect(window);
  EXPECT_EQ(400, rect.right - rect.left);
  EXPECT_EQ(200, rect.bottom - rect.top);
  EXPECT_EQ(200, manager.GetInitSize().cx) << "kept in the skin's units";
}

}  // namespace
