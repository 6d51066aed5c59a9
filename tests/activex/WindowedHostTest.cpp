// The ActiveX host with an object that has a window of its own (the fake browser): the host
// window at the control's rectangle, moved and hidden with the control, the messages of the
// host window, and its end with the control.
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

#include "activex/ComFakes.h"
#include "activex/HostWindow.h"
#include "engine/activex/ActiveXUI.h"
#include "support/RectChecks.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CActiveXUI;

namespace activextest {
namespace {

class WindowedHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aliveAtStart_ = fakes::FakesAlive();
    browserClass_ = std::make_unique<fakes::FakeBrowserClass>(fakes::BrowserSetup(), &log_);
  }
  void TearDown() override {
    window_.reset();
    browserClass_.reset();
    EXPECT_EQ(aliveAtStart_, fakes::FakesAlive()) << "a fake was not let go of";
  }
  CActiveXUI* Host() {
    window_->Attach(
        L"<VerticalLayout name=\"box\"><ActiveX name=\"x\" float=\"true\" pos=\"20,30,220,130\" "
        L"clsid=\"{7D1E3A10-44C2-4F6B-A1D5-0C9E2B6F3A77}\"/></VerticalLayout>");
    return window_->Find<CActiveXUI>(L"x");
  }

  LONG aliveAtStart_ = 0;
  fakes::BrowserLog log_;
  std::unique_ptr<fakes::FakeBrowserClass> browserClass_;
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
};

TEST_F(WindowedHostTest, HostWindowSitsAtTheControl) {
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  ASSERT_NE(nullptr, host);
  EXPECT_NE(window_->hwnd(), host);
  EXPECT_EQ(window_->hwnd(), ::GetParent(host));
  wchar_t className[32] = {};
  ::GetClassNameW(host, className, 32);
  EXPECT_STREQ(L"ActiveXWnd", className);
  wchar_t title[32] = {};
  ::GetWindowTextW(host, title, 32);
  EXPECT_STREQ(L"UIActiveX", title);
  const LONG style = ::GetWindowLongW(host, GWL_STYLE);
  EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            style & static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  EXPECT_TRUE(testsupport::SameRect(ChildRect(host), RECT{20, 30, 220, 130}));
  // The object's own rectangle is in the host window's coordinates.
  EXPECT_EQ(host, log_.hostWindow);
  testsupport::ExpectRect(log_.objectRect, 0, 0, 200, 100);
  ASSERT_NE(nullptr, log_.ownWindow);
  EXPECT_EQ(host, ::GetParent(log_.ownWindow));
  EXPECT_TRUE(testsupport::SameRect(ChildRect(log_.ownWindow), RECT{0, 0, 200, 100}));
}

TEST_F(WindowedHostTest, MovesWithTheControl) {
  CActiveXUI* control = Host();
  control->SetPos(RECT{50, 60, 170, 140});
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{50, 60, 170, 140}));
  testsupport::ExpectRect(log_.objectRect, 0, 0, 120, 80);
  EXPECT_TRUE(testsupport::SameRect(ChildRect(log_.ownWindow), RECT{0, 0, 120, 80}));
}

// The window's resize border belongs to the window: the object's window stays out of it, so
// that the pointer over the border reaches the window's hit test. Maximised, the window has
// no border, and the object takes the whole control.
TEST_F(WindowedHostTest, KeepsOutOfTheWindowsResizeBorderUnlessMaximised) {
  window_->manager().SetSizeBox(RECT{4, 4, 6, 6});
  window_->Attach(
      L"<HorizontalLayout inset=\"2,2,2,2\"><ActiveX name=\"x\" "
      L"clsid=\"{7D1E3A10-44C2-4F6B-A1D5-0C9E2B6F3A77}\"/></HorizontalLayout>");
  CActiveXUI* control = window_->Find<CActiveXUI>(L"x");
  ASSERT_NE(nullptr, control);
  testsupport::ExpectRect(control->GetPos(), 2, 2, 398, 298);
  // The border strips of a 400 x 300 client: x < 4, y < 4, x > 394, y > 294.
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{4, 4, 395, 295}));
  testsupport::ExpectRect(log_.objectRect, 0, 0, 391, 291);
  EXPECT_TRUE(testsupport::SameRect(ChildRect(log_.ownWindow), RECT{0, 0, 391, 291}));

  // Marked maximised (without the system moving it), the window lays out the object whole.
  HWND frame = window_->hwnd();
  const LONG_PTR style = ::GetWindowLongPtrW(frame, GWL_STYLE);
  ::SetWindowLongPtrW(frame, GWL_STYLE, style | WS_MAXIMIZE);
  ASSERT_TRUE(::IsZoomed(frame));
  window_->Layout();
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{2, 2, 398, 298}));
  testsupport::ExpectRect(log_.objectRect, 0, 0, 396, 296);
  ::SetWindowLongPtrW(frame, GWL_STYLE, style);

  // Without a border the object has its whole rectangle.
  window_->manager().SetSizeBox(RECT{0, 0, 0, 0});
  window_->Layout();
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{2, 2, 398, 298}));
}

TEST_F(WindowedHostTest, HiddenWithTheControlAndWithItsParent) {
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  control->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(host));
  control->SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(host));
  // Hiding the layout hides its children through SetInternVisible.
  SkinUI::CControlUI* box = window_->Find<SkinUI::CControlUI>(L"box");
  box->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(host));
  box->SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(host));
}

TEST_F(WindowedHostTest, HostWindowMessages) {
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  // The wheel does nothing in the host window itself.
  EXPECT_EQ(0, ::SendMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
  // The object draws its own background.
  EXPECT_EQ(1, ::SendMessageW(host, WM_ERASEBKGND, 0, 0));
  // The focus arriving in the host window UI-activates the object once.
  EXPECT_EQ(0, log_.uiActivations);
  ::SendMessageW(host, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(1, log_.uiActivations);
  ::SendMessageW(host, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(1, log_.uiActivations);
  // A click activates without taking the mouse message away.
  EXPECT_NE(0, ::SendMessageW(host, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window_->hwnd()),
                              MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
}

TEST_F(WindowedHostTest, DeactivationFromInsideTheHostWindowIsSafe) {
  // This object deactivates when it is asked to UI-activate, which the host window does
  // while it handles its focus message: the window goes away under its own handler.
  fakes::BrowserSetup setup;
  setup.deactivateOnUIActivate = true;
  browserClass_.reset();  // one registration of the class at a time
  browserClass_ = std::make_unique<fakes::FakeBrowserClass>(setup, &log_);
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  ASSERT_NE(nullptr, host);
  ::SendMessageW(host, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(1, log_.uiActivations);
  EXPECT_FALSE(::IsWindow(host));
  EXPECT_EQ(nullptr, control->GetHostWindow());
  // Moving and hiding a control without a host window touch nothing.
  control->SetPos(RECT{0, 0, 10, 10});
  control->SetVisible(false);
}

TEST_F(WindowedHostTest, DestroyedWithTheControl) {
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  HWND own = log_.ownWindow;
  static_cast<SkinUI::IContainerUI*>(
      window_->Find<SkinUI::CControlUI>(L"box")->GetInterface(L"IContainer"))
      ->Remove(control);
  windowtest::DrainQueue();
  EXPECT_EQ(1, log_.closes);
  EXPECT_FALSE(::IsWindow(host));
  EXPECT_FALSE(::IsWindow(own));
  EXPECT_EQ(aliveAtStart_ + 1, fakes::FakesAlive());  // the class factory alone
}

TEST_F(WindowedHostTest, WindowGoneBeforeTheControl) {
  CActiveXUI* control = Host();
  HWND host = control->GetHostWindow();
  // A frame's window is destroyed before its paint manager deletes the tree.
  ::DestroyWindow(window_->hwnd());
  EXPECT_FALSE(::IsWindow(host));
  EXPECT_EQ(nullptr, control->GetHostWindow());
  window_.reset();
  EXPECT_EQ(1, log_.closes);
}

}  // namespace
}  // namespace activextest
