// The web browser control against the system's web browser object (Wine's, which has no
// HTML engine here: it activates, announces navigations and requests pages, but never
// finishes a document).

// Winsock first: it must come before <windows.h>.
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <memory>
#include <string>

#include "activex/HostWindow.h"
#include "activex/RecordingHandler.h"
#include "engine/activex/WebBrowserUI.h"
#include "support/MessagePump.h"
#include "support/RectChecks.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CWebBrowserUI;
using testsupport::PumpUntil;

namespace activextest {
namespace {

class SystemBrowserTest : public ::testing::Test {
 protected:
  CWebBrowserUI* Browser() {
    window_->Attach(
        L"<VerticalLayout name=\"box\"><WebBrowser name=\"wb\" float=\"true\" "
        L"pos=\"10,20,330,260\"/></VerticalLayout>",
        false);
    CWebBrowserUI* control = window_->Find<CWebBrowserUI>(L"wb");
    control->SetWebBrowserEventHandler(&handler_);
    window_->Layout();
    return control;
  }
  void Remove(CWebBrowserUI* control) {
    static_cast<SkinUI::IContainerUI*>(
        window_->Find<SkinUI::CControlUI>(L"box")->GetInterface(L"IContainer"))
        ->Remove(control);
    windowtest::DrainQueue();
  }

  RecordingHandler handler_;
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>(400, 300);
};

TEST_F(SystemBrowserTest, InPlaceMovedHiddenAndReleased) {
  CWebBrowserUI* control = Browser();
  ASSERT_NE(nullptr, control->GetWebBrowser2()) << "the system browser object is missing";
  HWND host = control->GetHostWindow();
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(window_->hwnd(), ::GetParent(host));
  EXPECT_TRUE(testsupport::SameRect(ChildRect(host), RECT{10, 20, 330, 260}));
  // The browser made its own window inside the host window, over all of it.
  HWND own = ::GetWindow(host, GW_CHILD);
  ASSERT_NE(nullptr, own);
  EXPECT_TRUE(testsupport::SameRect(ChildRect(own), RECT{0, 0, 320, 240}));

  control->SetPos(RECT{30, 40, 230, 190});
  EXPECT_TRUE(testsupport::SameRect(ChildRect(host), RECT{30, 40, 230, 190}));
  EXPECT_TRUE(testsupport::SameRect(ChildRect(own), RECT{0, 0, 200, 150}));

  control->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(host));
  control->SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(host));
  SkinUI::CControlUI* box = window_->Find<SkinUI::CControlUI>(L"box");
  box->SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(host));
  box->SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(host));

  // Held here past the control: the object and the site must then be ours alone.
  ComPtr<IOleObject> object;
  ASSERT_EQ(S_OK, control->GetControl(IID_IOleObject, &object));
  IOleClientSite* site = nullptr;
  ASSERT_EQ(S_OK, object->GetClientSite(&site));
  ASSERT_NE(nullptr, site);
  Remove(control);
  EXPECT_FALSE(::IsWindow(host));
  EXPECT_EQ(0u, site->Release());
  EXPECT_EQ(0u, object.Detach()->Release());
}

TEST_F(SystemBrowserTest, CancelInBeforeNavigate2StopsTheRequest) {
  testsupport::CLoopbackHttpServer server;
  server.Route("/blocked", testsupport::HttpResponse::Html("<p>blocked</p>"));
  server.Route("/allowed", testsupport::HttpResponse::Html("<p>allowed</p>"));
  ASSERT_TRUE(server.Start());
  handler_.cancelContaining = L"/blocked";
  CWebBrowserUI* control = Browser();
  ASSERT_NE(nullptr, control->GetWebBrowser2());

  control->Navigate2(server.WideUrl("/blocked").c_str());
  ASSERT_TRUE(PumpUntil([&] { return !handler_.addresses.empty(); }, "BeforeNavigate2 of /blocked"));
  EXPECT_EQ(server.WideUrl("/blocked"), handler_.addresses[0]);

  // A navigation that is let through does reach the server; the cancelled one never did.
  control->Navigate2(server.WideUrl("/allowed").c_str());
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/allowed") > 0; }, "the request for /allowed"));
  EXPECT_EQ(0u, server.CountRequests("/blocked"));
  EXPECT_EQ(server.WideUrl("/allowed"), handler_.addresses.back());
}

TEST_F(SystemBrowserTest, KeysTypedOutsideTheBrowserAreNotOffered) {
  CWebBrowserUI* control = Browser();
  ASSERT_NE(nullptr, control->GetWebBrowser2());
  ::SetFocus(window_->hwnd());
  MSG key = {window_->hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_EQ(S_FALSE, control->TranslateAcceleratorW(&key));
}

}  // namespace
}  // namespace activextest
