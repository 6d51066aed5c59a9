// Full screen for the game window: which controls go to leave the page alone, the window over
// its whole monitor and not maximised, and back to exactly what it was (restored at its place,
// or maximised with its restore place), the skin's border, caption and corners with it.
#include "app/FullScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/window/PaintManagerUI.h"

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;

namespace {

// The game window's tree as its skin builds it, pictures and texts left out.
const wchar_t kGameWindow[] =
    L"<Container name=\"root\"><VerticalLayout name=\"frame\">"
    L"<HorizontalLayout name=\"titlebar\" height=\"32\">"
    L"<HorizontalLayout width=\"330\"><Label name=\"title\"/></HorizontalLayout>"
    L"<VerticalLayout/>"
    L"<HorizontalLayout width=\"54\"><Button name=\"minbtn\" width=\"27\"/>"
    L"<Button name=\"closebtn\" width=\"27\"/></HorizontalLayout>"
    L"</HorizontalLayout>"
    L"<HorizontalLayout name=\"content\"><VerticalLayout name=\"left\" width=\"2\"/>"
    L"<Control name=\"page\"/><VerticalLayout name=\"right\" width=\"2\"/>"
    L"<Button name=\"float\" float=\"true\" pos=\"0,0,10,10\"/>"
    L"<VerticalLayout name=\"hidden\" visible=\"false\"/></HorizontalLayout>"
    L"<VerticalLayout name=\"bottom\" height=\"2\"/>"
    L"</VerticalLayout></Container>";

std::vector<std::wstring> Names(const std::vector<CControlUI*>& controls) {
  std::vector<std::wstring> names;
  for (CControlUI* control : controls) names.push_back(control->GetName().GetData());
  std::sort(names.begin(), names.end());
  return names;
}

class FullScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the game window is made: an overlapped window that the skin draws whole.
    window = ::CreateWindowExW(0, L"STATIC", L"full screen test",
                               WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, 100, 80, 500, 300, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    manager->Init(window);
    SkinUI::CDialogBuilder builder;
    root = builder.Create(kGameWindow, nullptr, nullptr, manager.get());
    ASSERT_NE(nullptr, root);
    manager->AttachDialog(root);
    manager->SetSizeBox(RECT{4, 4, 6, 6});
    manager->SetCaptionRect(RECT{0, 0, 0, 98});
    manager->SetRoundCorner(5, 5);
    page = manager->FindControl(L"page");
    ASSERT_NE(nullptr, page);
  }
  void TearDown() override {
    manager.reset();  // the tree and the manager before their window
    if (window != nullptr) ::DestroyWindow(window);
  }

  static RECT Monitor(HWND hwnd) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcMonitor;
  }
  static RECT WindowRect(HWND hwnd) {
    RECT rc = {};
    ::GetWindowRect(hwnd, &rc);
    return rc;
  }
  static bool Same(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

  HWND window = nullptr;
  std::unique_ptr<CPaintManagerUI> manager = std::make_unique<CPaintManagerUI>();
  CControlUI* root = nullptr;
  CControlUI* page = nullptr;
};

TEST_F(FullScreenTest, HidesEveryShownControlBesideThePagesWayUpTheTree) {
  EXPECT_EQ((std::vector<std::wstring>{L"bottom", L"float", L"left", L"right", L"titlebar"}),
            Names(ControlsBesidePage(root, page)));
  EXPECT_TRUE(ControlsBesidePage(root, root).empty());
  EXPECT_TRUE(
      ControlsBesidePage(manager->FindControl(L"content"), manager->FindControl(L"minbtn")).empty())
      << "a control outside the tree given";
  EXPECT_TRUE(ControlsBesidePage(nullptr, page).empty());
}

TEST_F(FullScreenTest, CoversTheMonitorAndGoesBackToWhatWasBefore) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "from maximised" : "from restored");
    ::ShowWindow(window, maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    const RECT before = WindowRect(window);
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    ASSERT_TRUE(::GetWindowPlacement(window, &placement));

    CFullScreen fullScreen;
    ASSERT_TRUE(fullScreen.Enter(window, *manager, page));
    EXPECT_TRUE(fullScreen.IsActive());
    EXPECT_FALSE(fullScreen.Enter(window, *manager, page)) << "once is enough";
    EXPECT_TRUE(Same(Monitor(window), WindowRect(window)));
    EXPECT_FALSE(::IsZoomed(window)) << "a maximised window would be held to the work area";
    EXPECT_FALSE(manager->FindControl(L"titlebar")->IsVisible());
    EXPECT_TRUE(page->IsVisible());
    EXPECT_TRUE(Same(RECT{0, 0, 0, 0}, manager->GetSizeBox()));
    EXPECT_TRUE(Same(RECT{0, 0, 0, 0}, manager->GetCaptionRect()));
    EXPECT_EQ(0, manager->GetRoundCorner().cx);
    MINMAXINFO info = {};
    info.ptMaxTrackSize = POINT{10, 10};
    fullScreen.AdjustMinMaxInfo(window, &info);
    EXPECT_EQ(Monitor(window).right - Monitor(window).left, info.ptMaxTrackSize.x);

    ASSERT_TRUE(fullScreen.Leave(window, *manager));
    EXPECT_FALSE(fullScreen.IsActive());
    EXPECT_FALSE(fullScreen.Leave(window, *manager));
    EXPECT_EQ(maximised, ::IsZoomed(window) != FALSE);
    EXPECT_TRUE(Same(before, WindowRect(window)));
    WINDOWPLACEMENT after = {};
    after.length = sizeof after;
    ASSERT_TRUE(::GetWindowPlacement(window, &after));
    EXPECT_TRUE(Same(placement.rcNormalPosition, after.rcNormalPosition))
        << "the restore place is kept";
    EXPECT_TRUE(manager->FindControl(L"titlebar")->IsVisible());
    EXPECT_FALSE(manager->FindControl(L"hidden")->IsVisible()) << "what was hidden stays hidden";
    EXPECT_TRUE(Same(RECT{4, 4, 6, 6}, manager->GetSizeBox()));
    EXPECT_TRUE(Same(RECT{0, 0, 0, 98}, manager->GetCaptionRect()));
    EXPECT_EQ(5, manager->GetRoundCorner().cx);
  }
  ::ShowWindow(window, SW_MINIMIZE);
  CFullScreen fullScreen;
  EXPECT_FALSE(fullScreen.Enter(window, *manager, page)) << "not from the task bar";
}

}  // namespace
