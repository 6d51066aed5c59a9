// The client's own windows, built from the client's resources, across a change of display
// scale: WM_DPICHANGED is sent by the test, as the system sends it when a window goes to a
// monitor of another scale (Wine sends it only when something changes). The configuration
// and the skins are 96-DPI units; the windows are laid out, placed and sized at the scale.
#include <gtest/gtest.h>

#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/MicroClientLogin.h"
#include "app/MircroClientPlayFrame.h"
#include "app/MircroClientWebFrame.h"
#include "engine/controls/ControlUI.h"
#include "engine/core/DpiScale.h"
#include "engine/markup/Markup.h"
#include "engine/render/ImageInfo.h"
#include "engine/window/PaintManagerUI.h"
#include "support/MessageQueue.h"
#include "support/RectChecks.h"

using SkinUI::CControlUI;
using SkinUI::CDpiScale;
using SkinUI::CPaintManagerUI;
using testsupport::SameRect;

namespace {

const DWORD kLoginStyle = 0x96C80000;  // as the client's entry creates the login window
const DWORD kGameStyle = 0x10CF0000;   // as the web login frame creates the game window

void LoadConfiguration() {
  SkinUI::CMarkup markup;
  LoadClientConfigResource(CPaintManagerUI::GetResourceDll(), markup, GetClientConfig());
}

RECT WindowRect(HWND hWnd) {
  RECT rc = {};
  ::GetWindowRect(hWnd, &rc);
  return rc;
}

RECT Offset(RECT rc, int dx, int dy) {
  ::OffsetRect(&rc, dx, dy);
  return rc;
}

LRESULT SendDpiChanged(HWND hWnd, UINT dpi, const RECT& suggested) {
  return ::SendMessageW(hWnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                        reinterpret_cast<LPARAM>(&suggested));
}

// Lays the window out as its next paint does.
void Paint(HWND hWnd) { ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

// A control's rectangle, found by name in the window's paint manager.
RECT ControlRect(SkinUI::WindowImplBase* frame, LPCWSTR name) {
  CControlUI* control = frame->GetPaintManager()->FindControl(name);
  return control != nullptr ? control->GetPos() : RECT{-1, -1, -1, -1};
}

// A game window on a blank page, made as the owner makes it; null when it could not be made.
// Its window's end deletes it.
CMircroClientPlayFrame* MakeGameWindow(CClientWindows& windows) {
  CMircroClientPlayFrame* game = new CMircroClientPlayFrame(windows);
  game->SetGameAddress(L"about:blank");
  if (game->Create(nullptr, L"vumo", kGameStyle, 0, 0, 0, 0, 0, nullptr) != nullptr) return game;
  game->Discard();
  return nullptr;
}

class ClientScalingTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadConfiguration(); }
  void TearDown() override { testsupport::DrainQueue(); }
};

TEST_F(ClientScalingTest, TheLoginWindowItsButtonsAndItsFrameFollowTheScale) {
  const ClientConfig& config = GetClientConfig();
  CClientWindows windows;
  CMicroClientLogin* login = windows.LoginWindow();
  ASSERT_NE(login, nullptr);
  HWND window = login->Create(nullptr, L"Varnholm", kLoginStyle, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, nullptr);
  login->CenterWindow();
  ASSERT_NE(windows.WebFrame(), nullptr);
  HWND frame = windows.WebFrame()->GetHWND();
  Paint(window);
  ASSERT_TRUE(login->GetScale().IsIdentity()) << "the test display is at 96 DPI";

  struct Step {
    UINT dpi;
    RECT suggested;
  };
  // To 150 % at a rectangle of the new size, to 200 % at another, back to 96 DPI without a
  // move or resize at all (the frame follows all the same).
  const Step steps[] = {{144, RECT{10, 20, 10 + 1875, 20 + 1125}},
                        {192, RECT{0, 0, 2500, 1500}},
                        {96, RECT{0, 0, 2500, 1500}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dpi);
    EXPECT_EQ(0, SendDpiChanged(window, step.dpi, step.suggested));
    Paint(window);
    const CDpiScale scale = CDpiScale::FromDpi(step.dpi);
    EXPECT_EQ(scale, login->GetScale());
    EXPECT_TRUE(SameRect(WindowRect(window), step.suggested));
    const RECT place = scale.ScaleRect(config.loginWebRect);
    EXPECT_TRUE(SameRect(WindowRect(frame),
                         Offset(place, step.suggested.left, step.suggested.top)));
    EXPECT_EQ(scale, windows.WebFrame()->GetScale()) << "the frame is drawn at its owner's scale";
    EXPECT_TRUE(SameRect(ControlRect(login, L"minbtn"), scale.ScaleRect(config.miniRect)));
    EXPECT_TRUE(SameRect(ControlRect(login, L"closebtn"), scale.ScaleRect(config.closeRect)));
  }

  // The frame's own message does not move it away from the login window.
  SendDpiChanged(window, 144, RECT{100, 100, 100 + 1875, 100 + 1125});
  const RECT before = WindowRect(frame);
  EXPECT_EQ(0, SendDpiChanged(frame, 192, RECT{0, 0, 50, 50}));
  EXPECT_TRUE(SameRect(WindowRect(frame), before));
  EXPECT_EQ(CDpiScale::FromDpi(144), windows.WebFrame()->GetScale());

  login->Close(IDOK);
  testsupport::DrainQueue();
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(ClientScalingTest, TheGameWindowsTitleBarButtonsCornersAndIconFollowTheScale) {
  CClientWindows windows;
  CMircroClientPlayFrame* game = MakeGameWindow(windows);
  ASSERT_NE(game, nullptr);
  HWND window = game->GetHWND();
  Paint(window);
  RECT client = {};
  ::GetClientRect(window, &client);
  EXPECT_EQ(1286, client.right);
  EXPECT_EQ(768, client.bottom);
  EXPECT_EQ(27, ControlRect(game, L"closebtn").bottom);

  // The test display is 1600 x 1000, and the window is held to it: the rectangle the system
  // suggests here is smaller than 1286 x 768 at 150 % would be.
  const RECT suggested = {0, 0, 1500, 900};
  EXPECT_EQ(0, SendDpiChanged(window, 144, suggested));
  Paint(window);
  ::GetClientRect(window, &client);
  EXPECT_EQ(1500, client.right);
  // The title bar is 48 high, its seven buttons 40 wide in their group of 283 at the right
  // edge, the icon 24 x 24 at 15, 13 (10 and 9 of gap above and to the left).
  EXPECT_TRUE(SameRect(ControlRect(game, L"closebtn"), RECT{1500 - 43, 0, 1500 - 3, 40}));
  EXPECT_TRUE(SameRect(ControlRect(game, L"refreshbtn"), RECT{1500 - 163, 0, 1500 - 123, 40}));
  EXPECT_TRUE(SameRect(ControlRect(game, L"logo"), RECT{15, 13, 39, 37}));
  EXPECT_EQ(48, ControlRect(game, L"WebBrowser").top);
  SkinUI::TImageInfo* logo = game->GetPaintManager()->GetImage(L"Logo.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(24, logo->width) << "the icon made at its place's size";
  EXPECT_EQ(CDpiScale::FromDpi(144), logo->scale);
  // Round corners of 7 (5 at 150 %): the corner pixel and the one beside it are cut off.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, ::GetWindowRgn(window, region));
  EXPECT_FALSE(::PtInRegion(region, 1, 0));
  EXPECT_TRUE(::PtInRegion(region, 8, 0));
  ::DeleteObject(region);

  ::DestroyWindow(window);
  testsupport::DrainQueue();
}

// A window in full screen that the system moves to a monitor of another scale is given its
// own rectangle scaled; it covers that monitor instead, and stays in full screen.
TEST_F(ClientScalingTest, AGameWindowInFullScreenCoversItsMonitorAtTheNewScale) {
  CClientWindows windows;
  CMircroClientPlayFrame* game = MakeGameWindow(windows);
  ASSERT_NE(game, nullptr);
  HWND window = game->GetHWND();
  MSG f11 = {window, WM_KEYDOWN, VK_F11, 1, 0, {0, 0}};
  ASSERT_EQ(S_OK, game->TranslateAcceleratorW(&f11));
  ASSERT_TRUE(game->IsFullScreen());
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  EXPECT_TRUE(SameRect(WindowRect(window), monitor.rcMonitor));

  EXPECT_EQ(0, SendDpiChanged(window, 144, RECT{0, 0, 900, 600}));
  EXPECT_TRUE(game->IsFullScreen());
  EXPECT_TRUE(SameRect(WindowRect(window), monitor.rcMonitor));

  ::DestroyWindow(window);
  testsupport::DrainQueue();
}

}  // namespace
