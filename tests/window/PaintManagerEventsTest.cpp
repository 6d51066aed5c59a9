// The paint manager's notifications, timers, window rows and native child reflection, with a
// real window: queued notifications and dying senders, controls deleted in the middle of a
// press, control timers on native timer identifiers, closing, sizing, size limits, the
// cursor, and messages of native children sent back to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/ContainerUI.h"
#include "support/NotifyRecorder.h"
#include "window/ManagedWindow.h"

using namespace SkinUI;
using testsupport::CNotifyRecorder;
using windowtest::EventLog;
using windowtest::ManagedWindow;
using windowtest::TestWindow;

namespace {

// Two buttons side by side (150 x 150 each) above a label (150 high).
const wchar_t kTree[] =
    L"<VerticalLayout name=\"root\">"
    L"<HorizontalLayout name=\"row\" height=\"150\">"
    L"<Button name=\"a\"/>"
    L"<Button name=\"b\"/>"
    L"</HorizontalLayout>"
    L"<Label name=\"c\" height=\"150\"/>"
    L"</VerticalLayout>";

// Each test gets a fresh window and manager, so the native timer identifiers start at the same
// number every time. What happened is seen from two sides: log_ holds the events that reached a, b
// and c, notes_ holds the notifications the manager handed to its notifiers.
class PaintManagerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Attach(kTree);
    // Only these three are watched, so events of root and row show up in no trace and an empty log
    // says nothing about them.
    for (const wchar_t* name : {L"a", L"b", L"c"}) log_.Watch(window_.Find(name));
    manager().AddNotifier(&notes_);
  }

  CPaintManagerUI& manager() { return window_.manager(); }
  CControlUI* Find(const wchar_t* name) { return window_.Find(name); }
  // Takes a control out of the tree and deletes it at once.
  void DeleteNow(const wchar_t* name) {
    // Works for a and b only: c is a child of root, so removing it from the row would fail.
    CContainerUI* row = static_cast<CContainerUI*>(Find(L"row"));
    // The tests need the control dead before the next message, in the middle of a press or with
    // its timers running. Pointers to it taken earlier must not be used after this.
    row->SetDelayedDestroy(false);
    ASSERT_TRUE(row->Remove(Find(name)));
  }
  // Whether the window has a running native timer with the identifier (stopping it).
  bool NativeTimerRuns(UINT_PTR id) { return ::KillTimer(window_.hwnd(), id) != FALSE; }

  // Fixed points in the tests rely on this size: x 0 to 149 of the upper half is a, x 150 to 299
  // is b, the lower half is c. So (225, 75) is the middle of b and (100, 225) lies in c.
  ManagedWindow window_{300, 300};
  EventLog log_;
  CNotifyRecorder notes_;
};

std::vector<std::wstring> Types(const CNotifyRecorder& notes) {
  std::vector<std::wstring> types;
  for (const auto& entry : notes.entries) types.push_back(entry.type);
  return types;
}

// ---------------------------------------------------------------- notifications

TEST_F(PaintManagerEventsTest, QueuedNotificationsArriveWithTheNextMessageInOrder) {
  // A receiver that queues another notification while the queue is being delivered.
  struct Requeue : INotifyUI {
    CPaintManagerUI* manager;
    void Notify(TNotifyUI& msg) override {
      // Only "first" queues something, so the "third" it causes ends the chain; answering every
      // type would queue without end.
      if (msg.type == L"first") manager->SendNotify(msg.sender, L"third", 0, 0, true);
    }
  } requeue;
  requeue.manager = &manager();
  manager().AddNotifier(&requeue);

  // The last argument queues the notification; the call for "now" below leaves it out and is
  // delivered before it returns, ahead of the two queued earlier.
  manager().SendNotify(Find(L"a"), L"first", 1, 2, true);
  manager().SendNotify(Find(L"b"), L"second", 0, 0, true);
  manager().SendNotify(Find(L"a"), L"now");
  EXPECT_EQ(Types(notes_), std::vector<std::wstring>{L"now"});

  // The message has no meaning of its own; it only gives the manager an occasion to deliver its
  // queue.
  window_.Send(WM_NULL);
  // "third" was queued while "first" was being delivered, so it lands behind "second" but still
  // goes out in the same round.
  EXPECT_EQ(Types(notes_), (std::vector<std::wstring>{L"now", L"first", L"second", L"third"}));
  EXPECT_EQ(notes_.entries[1].sender, Find(L"a"));
  EXPECT_EQ(notes_.entries[2].sender, Find(L"b"));

  // Nothing is delivered twice.
  window_.Send(WM_NULL);
  EXPECT_EQ(notes_.entries.size(), 4u);
  // The receiver lives on this test's stack while the manager belongs to the fixture and outlives
  // it, so it has to be taken off the list here.
  manager().RemoveNotifier(&requeue);
}

// Global because the delegate is a plain function without access to the test; the test resets it
// before use.
int g_refusals = 0;
bool RefuseNotification(void*) {
  ++g_refusals;
  return false;
}

// The sender's own delegates hear its notifications first, queued ones too; their answer
// stops no notifier, and every notifier hears each notification once.
TEST_F(PaintManagerEventsTest, TheSendersDelegatesAndEveryNotifierHearEachNotification) {
  CNotifyRecorder second;
  manager().AddNotifier(&second);
  g_refusals = 0;
  Find(L"a")->onNotify += RefuseNotification;

  manager().SendNotify(Find(L"a"), L"now", 3, 4);
  EXPECT_EQ(g_refusals, 1);
  EXPECT_EQ(notes_.Count(L"now"), 1) << "a refusing delegate stops no notifier";
  EXPECT_EQ(second.Count(L"now"), 1);
  EXPECT_EQ(notes_.entries[0].wParam, 3u);

  manager().SendNotify(Find(L"a"), L"later", 0, 0, true);
  window_.Send(WM_NULL);
  EXPECT_EQ(g_refusals, 2) << "queued notifications reach the sender's delegates too";
  EXPECT_EQ(second.Count(L"later"), 1);

  EXPECT_TRUE(manager().RemoveNotifier(&second));
  EXPECT_FALSE(manager().RemoveNotifier(&second));
  manager().SendNotify(Find(L"a"), L"after", 0, 0);
  EXPECT_EQ(second.Count(L"after"), 0);
}

TEST_F(PaintManagerEventsTest, AControlDeletedDuringAPressGetsNothingMoreAndLosesItsQueuedNotes) {
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON, window_.At(L"b"));
  // The press itself may have caused notifications; without them the two queued below are entries
  // 0 and 1.
  notes_.entries.clear();
  manager().SendNotify(Find(L"b"), L"fromb", 0, 0, true);
  manager().SendNotify(Find(L"a"), L"froma", 0, 0, true);
  CControlUI* a = Find(L"a");
  DeleteNow(L"b");
  EXPECT_EQ(manager().FindControl(L"b"), nullptr);
  log_.Clear();

  // The point is where b was pressed, written as numbers because b can no longer be looked up.
  // This is also the first message after the deletion, so it is what delivers the queue.
  window_.Send(WM_MOUSEMOVE, 0, MAKELPARAM(200, 75));
  window_.Send(WM_LBUTTONUP, 0, MAKELPARAM(200, 75));
  EXPECT_EQ(log_.Trace({EVENT_BUTTONUP, EVENT_MOUSEMOVE}), std::vector<std::string>{})
      << "the survivors see no release and no move of the dead press";
  // The dead control's notification is not dropped: it keeps its place in the queue and arrives
  // with a null sender, so a receiver has to expect one.
  ASSERT_EQ(Types(notes_), (std::vector<std::wstring>{L"fromb", L"froma"}));
  EXPECT_EQ(notes_.entries[0].sender, nullptr);
  EXPECT_EQ(notes_.entries[1].sender, a);
  // The press of the dead control does not keep the mouse captured.
  EXPECT_FALSE(manager().IsCaptured());
  EXPECT_EQ(::GetCapture(), nullptr);
}

// ---------------------------------------------------------------- timers

TEST_F(PaintManagerEventsTest, ControlTimersRunOnNativeIdentifiersFromSeventeen) {
  CControlUI* b = Find(L"b");
  // A minute is far longer than the test runs, so the timer does not fire by itself; the WM_TIMER
  // messages are sent by hand.
  ASSERT_TRUE(manager().SetTimer(b, 5, 60000));
  EXPECT_FALSE(manager().SetTimer(b, 5, 60000)) << "already running";
  // The same identifier 5 on another control is a separate timer: b's runs as native 17, a's as
  // native 18.
  ASSERT_TRUE(manager().SetTimer(Find(L"a"), 5, 60000));

  window_.Send(WM_TIMER, 17);
  window_.Send(WM_TIMER, 18);
  const auto fired = log_.Of(L"b", EVENT_TIMER);
  ASSERT_EQ(fired.size(), 1u);
  // The control hears its own identifier 5, not the native 17.
  EXPECT_EQ(fired[0].wParam, 5u);
  EXPECT_EQ(fired[0].sender, b);
  EXPECT_EQ(log_.Of(L"a", EVENT_TIMER).size(), 1u);
  EXPECT_EQ(notes_.Count(L"timer"), 2);

  // Killed, the entry stays: a restart takes the same native identifier again.
  EXPECT_TRUE(manager().KillTimer(b, 5));
  EXPECT_FALSE(manager().KillTimer(b, 5));
  EXPECT_FALSE(NativeTimerRuns(17));
  log_.Clear();
  window_.Send(WM_TIMER, 17);
  EXPECT_TRUE(log_.entries.empty()) << "a killed timer fires nothing";
  ASSERT_TRUE(manager().SetTimer(b, 5, 60000));
  window_.Send(WM_TIMER, 17);
  EXPECT_EQ(log_.Of(L"b", EVENT_TIMER).size(), 1u);

  // Every timer of one control, then every timer of the window.
  ASSERT_TRUE(manager().SetTimer(b, 6, 60000));
  manager().KillTimer(b);
  log_.Clear();
  window_.Send(WM_TIMER, 17);
  window_.Send(WM_TIMER, 19);
  EXPECT_TRUE(log_.Of(L"b", EVENT_TIMER).empty());
  EXPECT_FALSE(manager().KillTimer(b, 5)) << "the entries went with them";
  manager().RemoveAllTimers();
  window_.Send(WM_TIMER, 18);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_FALSE(NativeTimerRuns(17));
  EXPECT_FALSE(NativeTimerRuns(18));
  CPaintManagerUI detached;
  EXPECT_FALSE(detached.SetTimer(b, 1, 10)) << "no window, no timer";
}

// The identifiers come round again after 255 timers. One still set, or killed and waiting
// for its restart under the same identifier, is passed over: no timer takes the place of
// another, and each fires for its own control alone.
TEST_F(PaintManagerEventsTest, ANewTimerNeverTakesTheIdentifierOfOneStillSet) {
  CControlUI* a = Find(L"a");
  CControlUI* b = Find(L"b");
  const UINT kTimers = 300;  // more than one turn of identifiers
  for (UINT id = 1; id <= kTimers; ++id) ASSERT_TRUE(manager().SetTimer(b, id, 60000)) << id;
  ASSERT_TRUE(manager().KillTimer(b, 7));
  ASSERT_TRUE(manager().SetTimer(a, 1, 60000));
  ASSERT_TRUE(manager().SetTimer(b, 7, 60000)) << "the killed timer restarts";

  log_.Clear();
  for (UINT native = 0; native <= 0xFFFF; ++native) window_.Send(WM_TIMER, native);
  std::vector<int> firedB(kTimers + 1, 0);
  for (const auto& event : log_.Of(L"b", EVENT_TIMER)) {
    ASSERT_GE(event.wParam, 1u);
    ASSERT_LE(event.wParam, kTimers);
    ++firedB[event.wParam];
  }
  for (UINT id = 1; id <= kTimers; ++id) EXPECT_EQ(firedB[id], 1) << "b's timer " << id;
  const auto firedA = log_.Of(L"a", EVENT_TIMER);
  ASSERT_EQ(firedA.size(), 1u);
  EXPECT_EQ(firedA[0].wParam, 1u);

  // Killing one timer stops that one alone.
  ASSERT_TRUE(manager().KillTimer(b, 1));
  log_.Clear();
  for (UINT native = 0; native <= 0xFFFF; ++native) window_.Send(WM_TIMER, native);
  EXPECT_EQ(log_.Of(L"b", EVENT_TIMER).size(), kTimers - 1);
  EXPECT_EQ(log_.Of(L"a", EVENT_TIMER).size(), 1u);
  manager().RemoveAllTimers();
}

TEST_F(PaintManagerEventsTest, AControlsDeathKillsItsTimers) {
  // In order of creation these run as native 17 and 18 for b and 19 for a; only 19 may survive b's
  // death.
  ASSERT_TRUE(manager().SetTimer(Find(L"b"), 1, 60000));
  ASSERT_TRUE(manager().SetTimer(Find(L"b"), 2, 60000));
  ASSERT_TRUE(manager().SetTimer(Find(L"a"), 1, 60000));
  DeleteNow(L"b");
  EXPECT_FALSE(NativeTimerRuns(17));
  EXPECT_FALSE(NativeTimerRuns(18));
  log_.Clear();
  window_.Send(WM_TIMER, 17);  // a late message of the dead timer reaches nobody
  window_.Send(WM_TIMER, 19);
  EXPECT_EQ(log_.Trace(), std::vector<std::string>{"a:TIMER"});
}

// ---------------------------------------------------------------- window rows

TEST_F(PaintManagerEventsTest, EraseIsAnsweredWithoutErasing) {
  LRESULT result = 0;
  EXPECT_TRUE(window_.Handle(WM_ERASEBKGND, 0, 0, &result));
  // A nonzero answer tells Windows that the background is done, so it does not erase it.
  EXPECT_EQ(result, 1);
}

TEST_F(PaintManagerEventsTest, SizeTellsTheFocusAndAsksForALayout) {
  // The first layout has to be over, or root would still need an update and the check after
  // WM_SIZE would prove nothing.
  window_.Paint();  // nothing pending
  Find(L"a")->SetFocus();
  EXPECT_FALSE(Find(L"root")->IsUpdateNeeded());
  // An arbitrary value that must come back unchanged: the message is taken, but its result is not
  // written.
  LRESULT result = 5;
  EXPECT_TRUE(window_.Handle(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 300), &result));
  EXPECT_EQ(result, 5);
  const auto sized = log_.Of(L"a", EVENT_WINDOWSIZE);
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].sender, Find(L"a"));
  EXPECT_TRUE(Find(L"root")->IsUpdateNeeded());
}

TEST_F(PaintManagerEventsTest, SizeLimitsApplyOnlyWherePositive) {
  // A zero leaves that side as Windows filled it in: the minimum goes from (10, 11) to (120, 11),
  // the maximum from (1000, 1001) to (1000, 400).
  manager().SetMinInfo(120, 0);
  manager().SetMaxInfo(0, 400);
  MINMAXINFO info = {};
  info.ptMinTrackSize = {10, 11};
  info.ptMaxTrackSize = {1000, 1001};
  LRESULT result = 0;
  // The limits are written although the message counts as not handled, so the frame can still
  // process it.
  EXPECT_FALSE(window_.Handle(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), &result));
  EXPECT_EQ(info.ptMinTrackSize.x, 120);
  EXPECT_EQ(info.ptMinTrackSize.y, 11);
  EXPECT_EQ(info.ptMaxTrackSize.x, 1000);
  EXPECT_EQ(info.ptMaxTrackSize.y, 400);
}

TEST_F(PaintManagerEventsTest, CloseReleasesTheHotAndPressedControlsAndHandsTheFocusOn) {
  TestWindow owner(L"SkinUIOwnerWindow");
  ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 400, 10, 50, 50),
            nullptr);
  ManagedWindow owned(200, 200, true, 420, 20, owner.GetHWND());
  owned.Attach(kTree);
  EventLog log;
  for (const wchar_t* name : {L"a", L"b"}) log.Watch(owned.Find(name));
  // Hovering b and then pressing a without a move between them makes the hot and the pressed
  // control differ, so each release can be told apart in the trace.
  owned.Send(WM_MOUSEMOVE, 0, owned.At(L"b"));
  owned.Send(WM_LBUTTONDOWN, MK_LBUTTON, owned.At(L"a"));  // pressed a, b still hot
  ASSERT_EQ(owned.manager().GetFocus(), owned.Find(L"a"));
  log.Clear();

  LRESULT result = 0;
  EXPECT_FALSE(owned.Handle(WM_CLOSE, 0, 0, &result)) << "the frame closes the window";
  EXPECT_EQ(log.Trace({EVENT_MOUSELEAVE, EVENT_BUTTONUP, EVENT_KILLFOCUS}),
            (std::vector<std::string>{"b:MOUSELEAVE", "a:BUTTONUP", "a:KILLFOCUS"}));
  const POINT last = owned.manager().GetMousePos();
  EXPECT_EQ(log.entries[0].event.mousePos.x, last.x);
  EXPECT_EQ(log.entries[1].event.sender, owned.Find(L"a"));
  EXPECT_EQ(owned.manager().GetFocus(), nullptr);
  // The native focus goes to the owner window, not just away from the closing one.
  EXPECT_EQ(::GetFocus(), owner.GetHWND());
}

TEST_F(PaintManagerEventsTest, SetCursorAsksControlsThatWantToSetIt) {
  const POINT overB = window_.ToScreen({225, 75});
  const POINT overLabel = window_.ToScreen({100, 225});
  struct Case {
    POINT cursor;
    WORD hitTest;
    bool handled;
  } cases[] = {
      {overB, HTCLIENT, true},       // a button sets its own cursor
      {overLabel, HTCLIENT, false},  // a label leaves the class cursor
      {overB, HTCAPTION, false},     // outside the client area nothing is asked
  };
  // WM_SETCURSOR carries no position, only the hit test and the mouse message, so the real cursor
  // has to be moved for each case.
  for (const Case& c : cases) {
    ::SetCursorPos(c.cursor.x, c.cursor.y);
    log_.Clear();
    LRESULT result = 0;
    EXPECT_EQ(window_.Handle(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_.hwnd()),
                             MAKELPARAM(c.hitTest, WM_MOUSEMOVE), &result),
              c.handled)
        << c.cursor.x << "," << c.cursor.y << " hit " << c.hitTest;
    EXPECT_EQ(log_.Of(L"b", EVENT_SETCURSOR).size(), c.handled ? 1u : 0u);
  }
  ::SetCursorPos(overB.x, overB.y);
  log_.Clear();
  LRESULT result = 0;
  window_.Handle(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result);
  const auto asked = log_.Of(L"b", EVENT_SETCURSOR);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].sender, nullptr);
  // The position arrives in client coordinates, although the cursor was placed in screen
  // coordinates.
  EXPECT_EQ(asked[0].mousePos.x, 225);
  EXPECT_EQ(asked[0].mousePos.y, 75);
  EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));

  // While the manager holds the capture the cursor stays as it is.
  window_.Send(WM_LBUTTONDOWN, MK_LBUTTON, window_.At(L"a"));
  log_.Clear();
  // Taken without asking any control, not even the pressed one.
  EXPECT_TRUE(window_.Handle(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result));
  EXPECT_TRUE(log_.entries.empty());
  window_.Send(WM_LBUTTONUP, 0, window_.At(L"a"));
  ::SetCursorPos(1500, 950);
}

// ---------------------------------------------------------------- native children

TEST_F(PaintManagerEventsTest, NotificationsAndCommandsOfNativeChildrenAreSentBackToThem) {
  TestWindow child(L"SkinUIReflectionChild");
  ASSERT_NE(child.Create(window_.hwnd(), L"child", WS_CHILD, 0, 0, 0, 10, 10), nullptr);
  LPARAM heardLParam = 0;
  child.onMessage = [&](UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    // A reflected message is the original plus 0x2000, so WM_COMMAND, 0x0111, comes back as
    // 0x2111. Everything outside that range is left to the window's usual handling.
    if (message < 0x2000 || message >= 0x3000) return false;
    heardLParam = lParam;
    *result = static_cast<LRESULT>(message) + 1;
    return true;
  };
  // WM_NOTIFY names its sender in this header, while the other messages below carry the child's
  // handle in lParam itself.
  NMHDR header = {child.GetHWND(), 7, NM_CLICK};
  const LPARAM childHandle = reinterpret_cast<LPARAM>(child.GetHWND());
  struct Case {
    UINT message;
    LPARAM lParam;
    UINT reflected;
  } cases[] = {
      {WM_NOTIFY, reinterpret_cast<LPARAM>(&header), 0x204E},
      {WM_COMMAND, childHandle, 0x2111},
      {WM_CTLCOLOREDIT, childHandle, 0x2133},
      {WM_CTLCOLORSTATIC, childHandle, 0x2138},
  };
  for (const Case& c : cases) {
    child.seen.clear();
    const LRESULT answer = window_.Send(c.message, 0x1234, c.lParam);
    EXPECT_EQ(child.Count(c.reflected, 0x1234), 1) << std::hex << c.message;
    EXPECT_EQ(heardLParam, c.lParam);
    // The child answers with the reflected number plus one, 0x2112 for WM_COMMAND, a value that
    // shows the parent passes on the child's result.
    EXPECT_EQ(answer, static_cast<LRESULT>(c.reflected) + 1) << "the child's answer";
  }

  // A menu or accelerator command has no window and stays the frame's; a notification
  // without a header is still taken.
  LRESULT result = 0;
  child.seen.clear();
  EXPECT_FALSE(window_.Handle(WM_COMMAND, 40006, 0, &result));
  EXPECT_TRUE(window_.Handle(WM_NOTIFY, 0, 0, &result));
  EXPECT_TRUE(child.seen.empty());
}

}  // namespace
