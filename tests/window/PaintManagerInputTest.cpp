// The paint manager turning a real window's mouse and window messages into control events:
// hot tracking, presses and releases, double clicks, the mouse leaving, hover and tooltips,
// the context menu, the wheel, the cursor, closing and sizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/ButtonUI.h"
#include "support/NotifyRecorder.h"
#include "window/ManagedWindow.h"

using namespace SkinUI;
using testsupport::CNotifyRecorder;
using windowtest::EventLog;
using windowtest::ManagedWindow;

namespace {

using Lines = std::vector<std::string>;

// Two buttons side by side over the whole client area, each 150 x 200, and a label below.
const wchar_t kTwoButtons[] =
    L"<VerticalLayout name=\"root\">"
    L"<HorizontalLayout name=\"row\">"
    L"<Button name=\"a\" tooltip=\"\" menu=\"true\"/>"
    L"<Button name=\"b\" tooltip=\"tip of b\"/>"
    L"</HorizontalLayout>"
    L"<Label name=\"c\" height=\"50\" tooltip=\"tip of c\"/>"
    L"</VerticalLayout>";

class PaintManagerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keep the real cursor away from the window unless a test puts it there.
    ::SetCursorPos(1500, 950);
    window_.Attach(kTwoButtons);
    window_.Find(L"b")->SetToolTipWidth(120);
    for (const wchar_t* name : {L"root", L"row", L"a", L"b", L"c"}) log_.Watch(window_.Find(name));
    window_.manager().AddNotifier(&notes_);
  }
  void TearDown() override { ::SetCursorPos(1500, 950); }

  void Move(LPARAM at) { window_.Send(WM_MOUSEMOVE, 0, at); }
  Lines Got(std::vector<int> types = {}) { return log_.Trace(types); }

  ManagedWindow window_{300, 250};
  EventLog log_;
  CNotifyRecorder notes_;
};

// ---------------------------------------------------------------- hot tracking

TEST_F(PaintManagerInputTest, MovingAcrossControlsLeavesThenEntersThenMovesWithOneTimestamp) {
  Move(window_.At(L"a"));
  log_.Clear();
  const LPARAM atB = window_.At(L"b");
  Move(atB);

  EXPECT_EQ((Lines{"a:MOUSELEAVE", "b:MOUSEENTER", "b:MOUSEMOVE"}), Got());
  ASSERT_EQ(log_.entries.size(), 3u);
  const POINT expected = {GET_X_LPARAM(atB), GET_Y_LPARAM(atB)};
  for (const auto& entry : log_.entries) {
    EXPECT_EQ(entry.event.timestamp, log_.entries[0].event.timestamp);
    EXPECT_EQ(entry.event.mousePos.x, expected.x);
    EXPECT_EQ(entry.event.mousePos.y, expected.y);
    EXPECT_EQ(entry.event.keyState, 0);
  }
  EXPECT_EQ(log_.entries[0].event.sender, window_.Find(L"a"));
  EXPECT_EQ(log_.entries[1].event.sender, window_.Find(L"b"));
  EXPECT_EQ(log_.entries[2].event.sender, window_.Find(L"b"));
  EXPECT_EQ(window_.manager().GetMousePos().x, expected.x);

  // Moving within the hot control only moves.
  log_.Clear();
  Move(MAKELPARAM(GET_X_LPARAM(atB) + 1, GET_Y_LPARAM(atB)));
  EXPECT_EQ((Lines{"b:MOUSEMOVE"}), Got());
}

TEST_F(PaintManagerInputTest, PressDragOutsideAndReleaseStayWithThePressedControl) {
  Move(window_.At(L"a"));
  log_.Clear();
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, window_.At(L"a"));
  EXPECT_TRUE(window_.manager().IsCaptured());
  EXPECT_EQ(::GetCapture(), window_.hwnd());
  Move(window_.At(L"b"));
  Move(window_.At(L"c"));
  window_.Send(WM_LBUTTONUP, MK_SHIFT, window_.At(L"c"));

  EXPECT_EQ((Lines{"a:BUTTONDOWN", "a:MOUSELEAVE", "b:MOUSEENTER", "a:MOUSEMOVE",
                   "b:MOUSELEAVE", "c:MOUSEENTER", "a:MOUSEMOVE", "a:BUTTONUP"}),
            Got({EVENT_BUTTONDOWN, EVENT_BUTTONUP, EVENT_MOUSEMOVE, EVENT_MOUSEENTER,
                   EVENT_MOUSELEAVE}));
  const TEventUI down = log_.Of(L"a", EVENT_BUTTONDOWN).at(0);
  EXPECT_EQ(down.sender, window_.Find(L"a"));
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(down.lParam, window_.At(L"a"));
  EXPECT_EQ(down.keyState, MK_LBUTTON | MK_SHIFT);
  const TEventUI up = log_.Of(L"a", EVENT_BUTTONUP).at(0);
  EXPECT_EQ(up.keyState, MK_SHIFT);
  EXPECT_EQ(up.mousePos.y, GET_Y_LPARAM(window_.At(L"c")));
  EXPECT_FALSE(window_.manager().IsCaptured());
  EXPECT_EQ(::GetCapture(), nullptr);
  // The press took the focus; the release outside clicked nothing.
  EXPECT_EQ(window_.manager().GetFocus(), window_.Find(L"a"));
  EXPECT_EQ(notes_.Count(L"click"), 0);

  // A release with no press before it reaches nobody.
  log_.Clear();
  window_.Send(WM_LBUTTONUP, 0, window_.At(L"b"));
  EXPECT_TRUE(log_.Of(L"b", EVENT_BUTTONUP).empty());
}

TEST_F(PaintManagerInputTest, DoubleClickGivesDownUpDoubleClickUp) {
  // The messages the system sends for a double click on a class with CS_DBLCLKS.
  const LPARAM at = window_.At(L"b");
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
  window_.Send(WM_LBUTTONUP, 0, at);
  window_.Send(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, at);
  window_.Send(WM_LBUTTONUP, 0, at);

  EXPECT_EQ((Lines{"b:BUTTONDOWN", "b:BUTTONUP", "b:DBLCLICK", "b:BUTTONUP"}),
            Got({EVENT_BUTTONDOWN, EVENT_BUTTONUP, EVENT_DBLCLICK}));
  const TEventUI dbl = log_.Of(L"b", EVENT_DBLCLICK).at(0);
  EXPECT_EQ(dbl.sender, window_.Find(L"b"));
  EXPECT_EQ(dbl.keyState, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(dbl.wParam, 0u);
  EXPECT_EQ(dbl.lParam, 0);
  EXPECT_EQ(dbl.mousePos.x, GET_X_LPARAM(at));
  // Both releases happened inside: two clicks.
  EXPECT_EQ(notes_.Count(L"click"), 2);
}

TEST_F(PaintManagerInputTest, PressOutsideEveryControlIsIgnored) {
  // A hidden control over a container that ignores the mouse leaves a hole.
  window_.Find(L"root")->SetMouseEnabled(false);
  window_.Find(L"c")->SetVisible(false);
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 240));
  window_.Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 240));
  EXPECT_FALSE(window_.manager().IsCaptured());
  EXPECT_EQ((Lines{}), Got({EVENT_BUTTONDOWN, EVENT_BUTTONUP}));
  EXPECT_EQ(window_.manager().GetMousePos().y, 240);
}

TEST_F(PaintManagerInputTest, ControlsOfAnotherManagerGetNoMouseEvents) {
  CPaintManagerUI other;
  CControlUI* b = window_.Find(L"b");
  b->SetManager(&other, b->GetParent(), false);
  Move(window_.At(L"a"));
  log_.Clear();
  Move(window_.At(L"b"));
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON, window_.At(L"b"));
  window_.Send(WM_LBUTTONUP, 0, window_.At(L"b"));
  b->SetManager(&window_.manager(), b->GetParent(), false);
  // The move ended before the hot control changed; the press found nothing of its own.
  EXPECT_EQ((Lines{}), Got());
  EXPECT_FALSE(window_.manager().IsCaptured());
}

// ---------------------------------------------------------------- leaving the window

TEST_F(PaintManagerInputTest, MouseLeavingTheWindowLeavesTheHotControlAndHidesTheTooltip) {
  Move(window_.At(L"b"));
  window_.Send(WM_MOUSEHOVER, 0, window_.At(L"b"));
  HWND tooltip = window_.manager().GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(::IsWindowVisible(tooltip));
  Move(window_.At(L"b"));  // asks for tracking again after the hover
  log_.Clear();

  window_.Send(WM_MOUSELEAVE);
  EXPECT_EQ((Lines{"b:MOUSELEAVE"}), Got());
  const TEventUI leave = log_.Of(L"b", EVENT_MOUSELEAVE).at(0);
  EXPECT_EQ(leave.mousePos.x, -1);
  EXPECT_EQ(leave.mousePos.y, -1);
  EXPECT_EQ(window_.manager().GetMousePos().x, -1);
  EXPECT_FALSE(::IsWindowVisible(tooltip));

  // No tracking is pending any more: a second leave moves nothing.
  log_.Clear();
  window_.Send(WM_MOUSELEAVE);
  EXPECT_TRUE(log_.entries.empty());
}

// ---------------------------------------------------------------- hover and tooltips

TTTOOLINFOW ToolOf(HWND tooltip, HWND window, wchar_t* text) {
  TTTOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(window);
  info.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

TEST_F(PaintManagerInputTest, HoverWithoutATipMakesNoTooltipWindow) {
  Move(window_.At(L"a"));
  log_.Clear();
  LRESULT result = 7;
  EXPECT_TRUE(window_.Handle(WM_MOUSEHOVER, 0, window_.At(L"a"), &result));
  EXPECT_EQ(result, 7) << "the answer stays as the caller set it";
  EXPECT_EQ((Lines{"a:MOUSEHOVER"}), Got());
  EXPECT_EQ(log_.Of(L"a", EVENT_MOUSEHOVER).at(0).sender, window_.Find(L"a"));
  EXPECT_EQ(window_.manager().GetTooltipWindow(), nullptr);

  // Over no control at all the hover is not handled.
  window_.Find(L"root")->SetMouseEnabled(false);
  window_.Find(L"c")->SetVisible(false);
  EXPECT_FALSE(window_.Handle(WM_MOUSEHOVER, 0, MAKELPARAM(10, 240), &result));
}

TEST_F(PaintManagerInputTest, TheFirstTipMakesOneTooltipWindowThatLaterTipsReuse) {
  Move(window_.At(L"b"));
  window_.Send(WM_MOUSEHOVER, 0, window_.At(L"b"));
  HWND tooltip = window_.manager().GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  wchar_t className[64] = {};
  ::GetClassNameW(tooltip, className, 64);
  EXPECT_STREQ(className, L"tooltips_class32");
  EXPECT_EQ(::GetWindow(tooltip, GW_OWNER), window_.hwnd());
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 120);
  wchar_t text[80] = {};
  TTTOOLINFOW info = ToolOf(tooltip, window_.hwnd(), text);
  EXPECT_STREQ(text, L"tip of b");
  EXPECT_EQ(info.uFlags & TTF_IDISHWND, static_cast<UINT>(TTF_IDISHWND));

  // The label's tip replaces the text of the one tool; the window stays.
  Move(window_.At(L"c"));
  window_.Send(WM_MOUSEHOVER, 0, window_.At(L"c"));
  EXPECT_EQ(window_.manager().GetTooltipWindow(), tooltip);
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  ToolOf(tooltip, window_.hwnd(), text);
  EXPECT_STREQ(text, L"tip of c");

  // Moving to another control hides the tip.
  EXPECT_TRUE(::IsWindowVisible(tooltip));
  Move(window_.At(L"a"));
  EXPECT_FALSE(::IsWindowVisible(tooltip));
}

TEST_F(PaintManagerInputTest, HoverTimeIsFourHundredUntilTheTooltipExistsThenItsInitialDelay) {
  // Tracking is only granted while the cursor really is over the window.
  const POINT centre = window_.ToScreen({225, 100});
  ::SetCursorPos(centre.x, centre.y);
  const auto trackedHoverTime = [&]() {
    TRACKMOUSEEVENT query = {};
    query.cbSize = sizeof(query);
    query.dwFlags = TME_QUERY;
    ::_TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, window_.hwnd());
    EXPECT_EQ(query.dwFlags & (TME_HOVER | TME_LEAVE), static_cast<DWORD>(TME_HOVER | TME_LEAVE));
    return query.dwHoverTime;
  };

  Move(MAKELPARAM(225, 100));
  EXPECT_EQ(trackedHoverTime(), 400u);

  window_.Send(WM_MOUSEHOVER, 0, MAKELPARAM(225, 100));
  HWND tooltip = window_.manager().GetTooltipWindow();
  ASSERT_NE(tooltip, nullptr);
  ::SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 123);
  Move(MAKELPARAM(226, 100));
  EXPECT_EQ(trackedHoverTime(), 123u);
}

// ---------------------------------------------------------------- right button and wheel

TEST_F(PaintManagerInputTest, RightPressAndContextMenuPairUpThroughTheClickControl) {
  const LPARAM at = window_.At(L"a");
  window_.Send(WM_RBUTTONDOWN, MK_RBUTTON, at);
  EXPECT_TRUE(window_.manager().IsCaptured());
  EXPECT_EQ(window_.manager().GetFocus(), window_.Find(L"a"));
  const POINT screen = window_.ToScreen({GET_X_LPARAM(at), GET_Y_LPARAM(at)});
  window_.Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.hwnd()),
               MAKELPARAM(screen.x, screen.y));

  EXPECT_EQ((Lines{"a:RBUTTONDOWN", "a:CONTEXTMENU"}),
            Got({EVENT_RBUTTONDOWN, EVENT_CONTEXTMENU}));
  const TEventUI down = log_.Of(L"a", EVENT_RBUTTONDOWN).at(0);
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_RBUTTON));
  EXPECT_EQ(down.keyState, MK_RBUTTON);
  const TEventUI menu = log_.Of(L"a", EVENT_CONTEXTMENU).at(0);
  EXPECT_EQ(menu.lParam, reinterpret_cast<LPARAM>(window_.Find(L"a")));
  EXPECT_EQ(menu.mousePos.x, GET_X_LPARAM(at));
  EXPECT_EQ(menu.mousePos.y, GET_Y_LPARAM(at));
  EXPECT_FALSE(window_.manager().IsCaptured());
  EXPECT_EQ(notes_.Count(L"menu"), 1);  // the button uses its context menu

  // Without a press before it, the context menu reaches nobody.
  log_.Clear();
  window_.Send(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ((Lines{}), Got({EVENT_CONTEXTMENU}));
}

TEST_F(PaintManagerInputTest, WheelScrollsTheControlUnderTheCursorThenReevaluatesTheHotOne) {
  windowtest::KeyboardStateGuard keys;
  windowtest::SetKeyDown(VK_CONTROL, true);
  const LPARAM at = window_.At(L"b");
  const POINT screen = window_.ToScreen({GET_X_LPARAM(at), GET_Y_LPARAM(at)});
  struct Turn {
    short delta;
    WPARAM direction;
  } turns[] = {{-WHEEL_DELTA, SB_LINEDOWN}, {WHEEL_DELTA, SB_LINEUP}};
  for (const Turn& turn : turns) {
    log_.Clear();
    window_.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, turn.delta), MAKELPARAM(screen.x, screen.y));
    const auto wheel = log_.Of(L"b", EVENT_SCROLLWHEEL);
    ASSERT_EQ(wheel.size(), 1u) << turn.delta;
    EXPECT_EQ(wheel[0].wParam, turn.direction);
    EXPECT_EQ(wheel[0].lParam, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(wheel[0].sender, window_.Find(L"b"));
    EXPECT_EQ(wheel[0].keyState, MK_CONTROL);
    EXPECT_EQ(window_.manager().GetMousePos().x, GET_X_LPARAM(at));
    // The move that follows makes the control under the cursor hot (the first time) and
    // moves over it.
    EXPECT_EQ(log_.Of(L"b", EVENT_MOUSEMOVE).size(), 1u);
  }
  EXPECT_EQ(log_.Of(L"b", EVENT_MOUSEENTER).size(), 0u);  // hot since the first turn
}

}  // namespace
