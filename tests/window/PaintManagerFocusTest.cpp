// Keyboard input through a real window and the real message loop: Tab order with wrap-around,
// Tab while a layout is pending, focus wanted before a layout, Alt shortcuts, system keys, and
// the key events of the focused control.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "support/NotifyRecorder.h"
#include "window/ManagedWindow.h"

using namespace SkinUI;
using testsupport::CNotifyRecorder;
using windowtest::EventLog;
using windowtest::KeyboardStateGuard;
using windowtest::KeyDownLParam;
using windowtest::ManagedWindow;
using windowtest::SetKeyDown;

namespace {

// Tab stops in search order: a, b, d. The label, the disabled and the hidden button are
// skipped.
const wchar_t kTabTree[] =
    L"<VerticalLayout name=\"root\">"
    L"<Button name=\"a\"/>"
    L"<Label name=\"label\"/>"
    L"<HorizontalLayout name=\"row\">"
    L"<Button name=\"b\"/>"
    L"<Button name=\"off\" enabled=\"false\"/>"
    L"<Button name=\"hidden\" visible=\"false\"/>"
    L"</HorizontalLayout>"
    L"<Button name=\"d\"/>"
    L"</VerticalLayout>";

class PaintManagerFocusTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.manager().AddNotifier(&notes_); }

  void Build(const wchar_t* markup) {
    window_.Attach(markup);
    window_.Paint();  // the layout is done; the first tab stop has the focus
  }

  // Posts a key press to the window and runs the application's loop over it, so that
  // pre-translation sees it as it would see a real key.
  void PostAndRun(UINT message, WPARAM wParam) {
    ::PostMessageW(window_.hwnd(), message, wParam, KeyDownLParam(static_cast<UINT>(wParam)));
    ::PostQuitMessage(0);
    CPaintManagerUI::MessageLoop();
  }
  void Tab(bool shift = false) {
    KeyboardStateGuard keys;
    SetKeyDown(VK_SHIFT, shift);
    PostAndRun(WM_KEYDOWN, VK_TAB);
  }
  std::wstring FocusName() {
    CControlUI* focus = window_.manager().GetFocus();
    return focus != nullptr ? focus->GetName().GetData() : L"(none)";
  }

  ManagedWindow window_{200, 200};
  CNotifyRecorder notes_;
};

TEST_F(PaintManagerFocusTest, TabAndShiftTabWalkTheTabStopsAndWrapAround) {
  Build(kTabTree);
  ASSERT_EQ(FocusName(), L"a");
  struct Step {
    const wchar_t* from;  // null: no control has the focus
    bool shift;
    const wchar_t* to;
  } steps[] = {
      {L"a", false, L"b"},    {L"b", false, L"d"},    {L"d", false, L"a"},
      {L"a", true, L"d"},     {L"d", true, L"b"},     {L"b", true, L"a"},
      {nullptr, false, L"a"}, {nullptr, true, L"a"},
  };
  for (const Step& step : steps) {
    window_.manager().SetFocus(step.from != nullptr ? window_.Find(step.from) : nullptr);
    Tab(step.shift);
    EXPECT_EQ(FocusName(), step.to) << (step.from ? step.from : L"(none)")
                                    << (step.shift ? L" shift+tab" : L" tab");
  }
  // Pre-translation consumed every Tab: none reached the window.
  EXPECT_EQ(window_.window().Count(WM_KEYDOWN), 0);
}

TEST_F(PaintManagerFocusTest, TabMovesTheFocusWithEventsAndNotifications) {
  Build(kTabTree);
  EventLog log;
  log.Watch(window_.Find(L"a"));
  log.Watch(window_.Find(L"b"));
  notes_.entries.clear();
  Tab();
  EXPECT_EQ((std::vector<std::string>{"a:KILLFOCUS", "b:SETFOCUS"}), log.Trace());
  EXPECT_EQ(log.entries[0].event.sender, window_.Find(L"b")) << "the loser hears who wins";
  EXPECT_EQ(log.entries[1].event.sender, window_.Find(L"b"));
  ASSERT_EQ(notes_.entries.size(), 2u);
  EXPECT_EQ(notes_.entries[0].type, L"killfocus");
  EXPECT_EQ(notes_.entries[0].sender, window_.Find(L"a"));
  EXPECT_EQ(notes_.entries[1].type, L"setfocus");
  EXPECT_EQ(notes_.entries[1].sender, window_.Find(L"b"));
  EXPECT_TRUE(window_.Find(L"b")->IsFocused());
  EXPECT_FALSE(window_.Find(L"a")->IsFocused());
}

TEST_F(PaintManagerFocusTest, TabWhileALayoutIsPendingMovesTheFocusAtTheNextPaint) {
  Build(kTabTree);
  window_.Find(L"label")->SetFixedHeight(30);  // a layout is due again
  ::ValidateRect(window_.hwnd(), nullptr);
  Tab();
  EXPECT_EQ(FocusName(), L"a");
  RECT update = {};
  EXPECT_TRUE(::GetUpdateRect(window_.hwnd(), &update, FALSE)) << "the window must repaint";
  ::UpdateWindow(window_.hwnd());
  EXPECT_EQ(FocusName(), L"b");
  // Shift+Tab does not wait for the layout.
  window_.Find(L"label")->SetFixedHeight(20);
  Tab(true);
  EXPECT_EQ(FocusName(), L"a");
}

TEST_F(PaintManagerFocusTest, FocusWantedBeforeTheLayoutArrivesWithItsEventsAtThePaint) {
  Build(kTabTree);
  EventLog log;
  log.Watch(window_.Find(L"a"));
  log.Watch(window_.Find(L"d"));
  window_.manager().SetFocusNeeded(window_.Find(L"d"));
  EXPECT_EQ(log.Trace(), (std::vector<std::string>{"a:KILLFOCUS"}));
  EXPECT_EQ(log.entries[0].event.sender, window_.Find(L"d"));
  EXPECT_NE(FocusName(), L"d");
  window_.Paint();
  EXPECT_EQ(FocusName(), L"d");
  EXPECT_EQ(log.Of(L"d", EVENT_SETFOCUS).size(), 1u);
  EXPECT_EQ(::GetFocus(), window_.hwnd());
}

// A control that says it is a rich edit: it keeps Tab keys for itself.
class FakeRichEditUI : public CButtonUI {
 public:
  explicit FakeRichEditUI(bool isRichEdit) : isRichEdit_(isRichEdit) {}
  LPCWSTR GetClass() const override { return L"FakeRichEditUI"; }
  LPVOID GetInterface(LPCWSTR interfaceName) override {
    if (isRichEdit_ && std::wcscmp(interfaceName, L"RichEdit") == 0) return this;
    return CButtonUI::GetInterface(interfaceName);
  }

 private:
  bool isRichEdit_;
};

TEST_F(PaintManagerFocusTest, ARichEditKeepsTheTabKeyOtherControlsDoNot) {
  for (bool isRichEdit : {true, false}) {
    ManagedWindow window(200, 100);
    CContainerUI* root = static_cast<CContainerUI*>(
        window.Attach(L"<VerticalLayout><Button name=\"a\"/></VerticalLayout>"));
    FakeRichEditUI* edit = new FakeRichEditUI(isRichEdit);
    edit->SetName(L"edit");
    root->Add(edit);
    window.Paint();
    edit->SetFocus();
    EventLog log;
    log.Watch(edit);

    ::PostMessageW(window.hwnd(), WM_KEYDOWN, VK_TAB, KeyDownLParam(VK_TAB));
    ::PostQuitMessage(0);
    CPaintManagerUI::MessageLoop();

    CControlUI* focus = window.manager().GetFocus();
    if (isRichEdit) {
      EXPECT_EQ(focus, edit);
      ASSERT_EQ(log.Of(L"edit", EVENT_KEYDOWN).size(), 1u);
      EXPECT_EQ(log.Of(L"edit", EVENT_KEYDOWN)[0].key, VK_TAB);
    } else {
      EXPECT_EQ(focus, window.Find(L"a"));
      EXPECT_TRUE(log.Of(L"edit", EVENT_KEYDOWN).empty());
    }
  }
}

// ---------------------------------------------------------------- Alt shortcuts

TEST_F(PaintManagerFocusTest, AltShortcutActivatesTheControlAfterTheLabelInSearchOrder) {
  // The shortcut search visits the topmost (last) child first, so the control that follows
  // the label in the search is the one written before it.
  Build(L"<HorizontalLayout>"
        L"<Button name=\"target\"/>"
        L"<Label name=\"caption\" shortcut=\"n\"/>"
        L"<Button name=\"other\"/>"
        L"<Button name=\"own\" shortcut=\"X\"/>"
        L"<Button name=\"ghost\" shortcut=\"g\" visible=\"false\"/>"
        L"<Button name=\"later\"/>"
        L"</HorizontalLayout>");
  struct Case {
    WPARAM ch;
    const wchar_t* activated;  // null: nothing, and the key goes on to the window
  } cases[] = {
      {'N', L"target"}, {'n', L"target"}, {'x', L"own"}, {'G', nullptr}, {'q', nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    notes_.entries.clear();
    window_.window().seen.clear();
    window_.manager().SetFocus(nullptr);
    PostAndRun(WM_SYSCHAR, c.ch);
    if (c.activated != nullptr) {
      EXPECT_EQ(FocusName(), c.activated) << c.ch;
      ASSERT_EQ(notes_.Count(L"click"), 1) << c.ch;
      EXPECT_EQ(notes_.entries.back().sender, window_.Find(c.activated));
      EXPECT_EQ(window_.window().Count(WM_SYSCHAR), 0) << "consumed";
    } else {
      EXPECT_EQ(FocusName(), L"(none)") << c.ch;
      EXPECT_EQ(notes_.Count(L"click"), 0) << c.ch;
      EXPECT_EQ(window_.window().Count(WM_SYSCHAR), 1) << "dispatched";
    }
  }
}

TEST_F(PaintManagerFocusTest, SystemKeysReachTheFocusedControlAndGoOn) {
  Build(kTabTree);
  EventLog log;
  log.Watch(window_.Find(L"a"));
  KeyboardStateGuard keys;
  SetKeyDown(VK_MENU, true);
  PostAndRun(WM_SYSKEYDOWN, VK_F10);
  const auto sys = log.Of(L"a", EVENT_SYSKEY);
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].key, VK_F10);
  EXPECT_EQ(sys[0].sender, nullptr);
  EXPECT_EQ(sys[0].keyState, 0x20);
  EXPECT_EQ(window_.window().Count(WM_SYSKEYDOWN), 1) << "still dispatched";
}

// ---------------------------------------------------------------- key events

TEST_F(PaintManagerFocusTest, KeysGoToTheFocusAndTheReleaseToWhoGotThePress) {
  Build(kTabTree);
  EventLog log;
  for (const wchar_t* name : {L"a", L"b"}) log.Watch(window_.Find(name));
  KeyboardStateGuard keys;
  SetKeyDown(VK_CONTROL, true);
  SetKeyDown(VK_SHIFT, true);
  window_.Send(WM_KEYDOWN, 'K', KeyDownLParam('K'));
  window_.Send(WM_CHAR, L'k', 1);
  window_.manager().SetFocus(window_.Find(L"b"));  // the focus moves while the key is down
  window_.Send(WM_KEYUP, 'K', 0xC0000001);
  window_.Send(WM_KEYUP, 'K', 0xC0000001);  // a second release reaches nobody

  EXPECT_EQ(log.Trace({EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP}),
            (std::vector<std::string>{"a:KEYDOWN", "a:CHAR", "a:KEYUP"}));
  for (const auto& entry : log.entries) {
    if (entry.event.type != EVENT_KEYDOWN && entry.event.type != EVENT_CHAR) continue;
    EXPECT_EQ(entry.event.sender, nullptr);
    EXPECT_EQ(entry.event.keyState, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(entry.event.mousePos.x, window_.manager().GetMousePos().x);
  }
  EXPECT_EQ(log.Of(L"a", EVENT_KEYDOWN)[0].key, L'K');
  EXPECT_EQ(log.Of(L"a", EVENT_CHAR)[0].key, L'k');

  // Without a focus, keys reach nobody.
  window_.manager().SetFocus(nullptr);
  log.Clear();
  window_.Send(WM_KEYDOWN, 'K', KeyDownLParam('K'));
  window_.Send(WM_CHAR, L'k', 1);
  window_.Send(WM_KEYUP, 'K', 0xC0000001);
  EXPECT_TRUE(log.entries.empty());
}

// The control that loses the focus hears of it after the manager has let go of it, so that
// its "killfocus" handler may move the focus anywhere: the handler's choice stands, and
// nobody else gets the focus behind its back.
TEST_F(PaintManagerFocusTest, AKillFocusHandlerMayMoveTheFocusAnywhereIncludingBack) {
  struct Case {
    const wchar_t* movesTo;  // where a's "killfocus" handler puts the focus
  } cases[] = {{L"a"}, {L"d"}};
  Build(kTabTree);
  EventLog log;
  for (const wchar_t* name : {L"a", L"b", L"d"}) log.Watch(window_.Find(name));
  for (const Case& c : cases) {
    notes_.onNotify = nullptr;
    window_.manager().SetFocus(window_.Find(L"a"));
    ASSERT_EQ(FocusName(), L"a");
    log.Clear();
    // Moves the focus every time a loses it, with no guard: a handler that keeps the focus
    // on a must not make the manager ask it again and again.
    notes_.onNotify = [&](TNotifyUI& msg) {
      if (msg.type == L"killfocus" && msg.sender == window_.Find(L"a")) {
        window_.manager().SetFocus(window_.Find(c.movesTo));
      }
    };
    window_.manager().SetFocus(window_.Find(L"b"));
    EXPECT_EQ(FocusName(), c.movesTo);
    for (const wchar_t* name : {L"a", L"b", L"d"}) {
      EXPECT_EQ(window_.Find(name)->IsFocused(), std::wcscmp(name, c.movesTo) == 0)
          << name << " after a handler moved the focus to " << c.movesTo;
    }
    EXPECT_TRUE(log.Of(L"b", EVENT_SETFOCUS).empty()) << c.movesTo;
  }
  notes_.onNotify = nullptr;
}

}  // namespace
