// The native window wrapper with real windows: binding, superclassing, subclassing, geometry
// and the modal loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowWnd.h"
#include "window/TestWindow.h"

using SkinUI::CPaintManagerUI;
using windowtest::ClientSize;
using windowtest::DrainQueue;
using windowtest::TestWindow;
using windowtest::WindowRect;
using windowtest::WorkArea;

namespace {

// Drives a native window wrapper through real Win32 windows and compares what the object recorded
// with what the system reports. A typical test creates or subclasses a window through TestWindow,
// sends it messages or calls the wrapper, then checks the recorded messages, the handle and the
// state captured during the final message. ShowModalTest builds on the same fixture with an owner
// and a modal window. The hook's recorder pointer and the self-deleting window's storage are
// shared by the whole process, so these tests cannot run in parallel threads. After each test the
// fixture calls DrainQueue, so that leftover messages do not reach the next one.
class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override { DrainQueue(); }
};

// ---------------------------------------------------------------- binding

// Every message sent to any window of the thread, in order, as a call-window-procedure hook
// sees it: it sees the messages that never reach the object too.
std::vector<std::pair<HWND, UINT>>* g_hooked = nullptr;

// The system calls this before it passes a sent message to the window procedure; posted messages
// do not come this way. The structure behind lParam is only good for the duration of the call, so
// the handle and message number are copied out.
LRESULT CALLBACK RecordSentMessage(int code, WPARAM wParam, LPARAM lParam) {
  // A hook must pass negative codes on without acting on them; HC_ACTION is the one that carries a
  // message.
  if (code == HC_ACTION && g_hooked != nullptr) {
    const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    g_hooked->push_back({cwp->hwnd, cwp->message});
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowTest, MessagesBeforeNcCreateNeverReachTheObject) {
  std::vector<std::pair<HWND, UINT>> hooked;
  g_hooked = &hooked;
  // The recorder is in place before the hook, so nothing sent during creation is missed. A null
  // module is right for a hook procedure in this process that watches one of its own threads.
  HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordSentMessage, nullptr,
                                   ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);

  TestWindow window;
  HWND hwndAtNcCreate = nullptr;
  // Returning false lets the message go on to its normal handling, so the lambda only observes.
  window.onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_NCCREATE) hwndAtNcCreate = window.GetHWND();
    return false;
  };
  HWND created = window.Create(nullptr, L"binding", WS_OVERLAPPEDWINDOW, 0, 10, 10, 300, 200);
  ::UnhookWindowsHookEx(hook);
  // Cleared before the next ASSERT, which returns from the test on failure: the vector is a local
  // and the global pointer would outlive it.
  g_hooked = nullptr;
  ASSERT_NE(created, nullptr);

  // The system asked the window for its size limits before WM_NCCREATE...
  std::vector<UINT> sentToWindow;
  // The hook also records other windows of the thread, and the new handle is only known once
  // creation has returned, so the filtering happens afterwards.
  for (const auto& entry : hooked) {
    if (entry.first == created) sentToWindow.push_back(entry.second);
  }
  auto minMax = std::find(sentToWindow.begin(), sentToWindow.end(), WM_GETMINMAXINFO);
  auto ncCreate = std::find(sentToWindow.begin(), sentToWindow.end(), WM_NCCREATE);
  ASSERT_NE(minMax, sentToWindow.end());
  ASSERT_NE(ncCreate, sentToWindow.end());
  // Compares positions in the list: with WM_GETMINMAXINFO at index 0 and WM_NCCREATE at index 1,
  // the check is 0 < 1.
  EXPECT_LT(minMax - sentToWindow.begin(), ncCreate - sentToWindow.begin());
  // ...but the object heard first of WM_NCCREATE, and already knew its window then.
  ASSERT_FALSE(window.seen.empty());
  EXPECT_EQ(window.seen.front().message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(hwndAtNcCreate, created);
  EXPECT_EQ(window.GetHWND(), created);
  EXPECT_EQ(static_cast<HWND>(window), created);
  // For a window of the wrapper's own class, the user data holds the object's address.
  EXPECT_EQ(::GetWindowLongPtrW(created, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
}

TEST_F(WindowTest, DestructionUnbindsBeforeFinalMessage) {
  TestWindow window;
  HWND created = window.Create(nullptr, L"final", WS_POPUP, 0, 0, 0, 50, 50);
  ASSERT_NE(created, nullptr);
  // DestroyWindow sends its messages directly, so the final message has been handled when it
  // returns and no message loop is needed.
  ASSERT_TRUE(::DestroyWindow(created));
  EXPECT_EQ(window.finalMessages, 1);
  EXPECT_EQ(window.finalWindow, created);
  EXPECT_EQ(window.hwndDuringFinal, nullptr);
  // This value was captured inside the final message; once the window is gone, its user data can
  // no longer be read from here.
  EXPECT_EQ(window.userDataDuringFinal, 0);
  EXPECT_EQ(window.GetHWND(), nullptr);
  EXPECT_EQ(window.Count(WM_DESTROY), 1);

  // The object stays usable and can be bound to a new window.
  HWND again = window.Create(nullptr, L"again", WS_POPUP, 0, 0, 0, 50, 50);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(window.GetHWND(), again);
}

// A frame that lives on the heap and deletes itself when its window is gone. Its storage is
// a fixed block that is filled with a pattern when the object is deleted, so that any write
// the wrapper makes to the object afterwards shows.
class SelfDeletingWindow final : public SkinUI::CWindowWnd {
 public:
  static constexpr unsigned char kFreed = 0xA5;
  // There is one block for all instances, so only one object may be alive at a time: a second new
  // would return the same memory.
  alignas(16) static unsigned char storage[256];

  static void* operator new(size_t size) {
    if (size > sizeof(storage)) throw std::bad_alloc();
    return storage;
  }
  // Runs after the destructors, so the pattern covers whatever they wrote and only later writes
  // can disturb it.
  static void operator delete(void* /*p*/) { std::memset(storage, kFreed, sizeof(storage)); }

  static bool StorageUntouchedSinceDelete() {
    return std::all_of(std::begin(storage), std::end(storage),
                       [](unsigned char b) { return b == kFreed; });
  }

  explicit SelfDeletingWindow(bool refuseCreate) : refuseCreate_(refuseCreate) {}

 protected:
  LPCWSTR GetWindowClass() const override { return L"SkinUISelfDeleting"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    // Answering -1 to WM_CREATE makes the system destroy the window and CreateWindowExW return
    // null, so the final message arrives while Create is still running.
    if (uMsg == WM_CREATE && refuseCreate_) return -1;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  // The object must come from new, and no code may use it once this has run.
  void OnFinalMessage(HWND /*hWnd*/) override { delete this; }

 private:
  bool refuseCreate_;
};

alignas(16) unsigned char SelfDeletingWindow::storage[256];

TEST_F(WindowTest, WindowThatDeletesItselfIsNeverTouchedAgain) {
  static_assert(sizeof(SelfDeletingWindow) <= sizeof(SelfDeletingWindow::storage), "storage");
  struct Case {
    const char* name;
    bool refuseCreate;  // WM_CREATE answers -1: the window dies inside CreateWindowExW
  };
  const Case cases[] = {{"destroyed later", false}, {"refused during creation", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed first, so that the pattern left by the previous case cannot pass for a deletion in
    // this one.
    std::memset(SelfDeletingWindow::storage, 0, sizeof(SelfDeletingWindow::storage));
    SelfDeletingWindow* window = new SelfDeletingWindow(c.refuseCreate);
    // In the refused case the object is already deleted when Create returns, so from here on only
    // the returned handle and the static storage are looked at, never the pointer.
    HWND created = window->Create(nullptr, L"self", WS_POPUP, 0, 0, 0, 40, 40);
    if (c.refuseCreate) {
      EXPECT_EQ(created, nullptr);
    } else {
      ASSERT_NE(created, nullptr);
      ::DestroyWindow(created);
    }
    EXPECT_TRUE(SelfDeletingWindow::StorageUntouchedSinceDelete());
  }
}

TEST_F(WindowTest, TwoWindowsOfOneClassEachReachTheirOwnObject) {
  TestWindow first;
  TestWindow second;
  HWND a = first.Create(nullptr, L"first", WS_POPUP, 0, 0, 0, 40, 40);
  HWND b = second.Create(nullptr, L"second", WS_POPUP, 0, 0, 0, 40, 40);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  WNDCLASSEXW wc = {};
  // GetClassInfoExW expects the structure's size to be filled in beforehand.
  wc.cbSize = sizeof(wc);
  EXPECT_TRUE(::GetClassInfoExW(CPaintManagerUI::GetInstance(), L"SkinUITestWindow", &wc));

  // The same message goes to both windows with different wParam values, so a message delivered to
  // the wrong object shows as a count of 1 where 0 is expected.
  first.SendMessageW(WM_APP + 1, 11);
  second.SendMessageW(WM_APP + 1, 22);
  EXPECT_EQ(first.Count(WM_APP + 1, 11), 1);
  EXPECT_EQ(first.Count(WM_APP + 1, 22), 0);
  EXPECT_EQ(second.Count(WM_APP + 1, 22), 1);
  EXPECT_EQ(second.Count(WM_APP + 1, 11), 0);
}

// Both rows fail before any window exists, so the object must have recorded no message and must
// still hold DefWindowProcW as its old procedure.
TEST_F(WindowTest, RegistrationFailureCreatesNothing) {
  struct Case {
    const char* name;
    LPCWSTR windowClass;
    LPCWSTR superClass;
  };
  const Case cases[] = {
      {"no class name", nullptr, nullptr},
      {"unknown class to superclass", L"SkinUITestNoSuper", L"SkinUINoSuchClassAnywhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(c.windowClass, c.superClass);
    EXPECT_EQ(window.Create(nullptr, L"none", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_TRUE(window.seen.empty());
    EXPECT_EQ(window.OldWndProc(), reinterpret_cast<WNDPROC>(::DefWindowProcW));
  }
  EXPECT_EQ(::FindWindowW(L"SkinUITestNoSuper", nullptr), nullptr);
}

// ---------------------------------------------------------------- superclassing

TEST_F(WindowTest, SuperclassedButtonRoutesThroughObjectAndKeepsItsBehaviour) {
  TestWindow parent;
  ASSERT_NE(parent.Create(nullptr, L"parent", WS_POPUP, 0, 0, 0, 200, 100), nullptr);
  TestWindow button(L"SkinUITestButton", L"BUTTON");
  HWND created = button.Create(parent, L"Check me", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0,
                               5, 5, 120, 24, reinterpret_cast<HMENU>(1));
  ASSERT_NE(created, nullptr);

  WNDCLASSEXW system = {};
  system.cbSize = sizeof(system);
  ASSERT_TRUE(::GetClassInfoExW(nullptr, L"BUTTON", &system));
  // The null instance looks up the system's own BUTTON class; its procedure is the one the wrapper
  // has to keep and forward to.
  EXPECT_EQ(button.OldWndProc(), system.lpfnWndProc);
  // A superclassed window finds its object through the window property, and its user data stays 0,
  // unlike a window of the wrapper's own class.
  EXPECT_EQ(::GetPropW(created, L"WndX"), static_cast<HANDLE>(&button));
  EXPECT_EQ(::GetWindowLongPtrW(created, GWLP_USERDATA), 0);

  // The check state lives in the button's own procedure, so reading BST_CHECKED back proves that
  // the object forwarded both messages as well as seeing them.
  button.SendMessageW(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(button.SendMessageW(BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(button.Count(BM_SETCHECK), 1);
  EXPECT_EQ(button.Count(BM_GETCHECK), 1);
  WCHAR text[32] = {};
  ::GetWindowTextW(created, text, 32);
  EXPECT_STREQ(text, L"Check me");
  // Within one process GetWindowTextW sends WM_GETTEXT to the window, so the object sees it; the
  // check does not depend on how often.
  EXPECT_GE(button.Count(WM_GETTEXT), 1);

  // The object can change what the control does.
  button.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT* result) {
    // False passes the message on to the control; true stops it there and makes the stored result
    // the answer. The button is still checked, so BST_INDETERMINATE can only have come from this
    // lambda.
    if (msg != BM_GETCHECK) return false;
    *result = BST_INDETERMINATE;
    return true;
  };
  EXPECT_EQ(button.SendMessageW(BM_GETCHECK), BST_INDETERMINATE);

  ASSERT_TRUE(::DestroyWindow(created));
  EXPECT_EQ(button.finalMessages, 1);
  EXPECT_EQ(button.hwndDuringFinal, nullptr);
  EXPECT_EQ(button.propertyDuringFinal, nullptr);
  EXPECT_EQ(button.GetHWND(), nullptr);
}

// ---------------------------------------------------------------- subclassing

TEST_F(WindowTest, SubclassRoutesThroughObjectAndUnsubclassGivesTheWindowBack) {
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                CPaintManagerUI::GetInstance(), nullptr);
  ASSERT_NE(edit, nullptr);
  // Read before Subclass replaces the procedure, as the value that Unsubclass has to put back.
  const LONG_PTR original = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);

  TestWindow window;
  ASSERT_EQ(window.Subclass(edit), edit);
  EXPECT_TRUE(window.IsSubclassed());
  EXPECT_EQ(window.GetHWND(), edit);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(window.OldWndProc()), original);
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));

  ::SetWindowTextW(edit, L"abc");
  EXPECT_EQ(window.Count(WM_SETTEXT), 1);
  WCHAR text[16] = {};
  ::GetWindowTextW(edit, text, 16);
  EXPECT_STREQ(text, L"abc");  // the edit control still keeps its text

  window.Unsubclass();
  EXPECT_FALSE(window.IsSubclassed());
  EXPECT_EQ(window.OldWndProc(), reinterpret_cast<WNDPROC>(::DefWindowProcW));
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
  ::SetWindowTextW(edit, L"xyz");
  // The count stays at 1 although the text does change to xyz: the message now goes straight to
  // the edit control and bypasses the object.
  EXPECT_EQ(window.Count(WM_SETTEXT), 1);
  ::GetWindowTextW(edit, text, 16);
  EXPECT_STREQ(text, L"xyz");

  window.Unsubclass();  // a second time changes nothing
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
  ::DestroyWindow(edit);
  // The object was released before the window died, so the destruction is not reported to it.
  EXPECT_EQ(window.finalMessages, 0);
}

// Unsubclass is not called here: the destruction itself has to end the subclassing and reset the
// old procedure, all before or by the time the final message is over.
TEST_F(WindowTest, SubclassedWindowDestroyedUnbindsBeforeFinalMessage) {
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                CPaintManagerUI::GetInstance(), nullptr);
  ASSERT_NE(edit, nullptr);
  TestWindow window;
  ASSERT_EQ(window.Subclass(edit), edit);
  ASSERT_TRUE(::DestroyWindow(edit));
  EXPECT_EQ(window.finalMessages, 1);
  EXPECT_EQ(window.finalWindow, edit);
  EXPECT_EQ(window.hwndDuringFinal, nullptr);
  EXPECT_EQ(window.userDataDuringFinal, 0);
  EXPECT_FALSE(window.IsSubclassed());
  EXPECT_EQ(window.OldWndProc(), reinterpret_cast<WNDPROC>(::DefWindowProcW));
}

TEST_F(WindowTest, SubclassOfNoWindowLeavesTheObjectUnbound) {
  TestWindow window;
  EXPECT_EQ(window.Subclass(nullptr), nullptr);
  EXPECT_FALSE(window.IsSubclassed());
  EXPECT_EQ(window.GetHWND(), nullptr);
  EXPECT_EQ(window.OldWndProc(), reinterpret_cast<WNDPROC>(::DefWindowProcW));
}

// ---------------------------------------------------------------- geometry

TEST_F(WindowTest, CenterWindowCentresOnOwnerOrWorkAreaAndStaysInside) {
  TestWindow probe;
  ASSERT_NE(probe.Create(nullptr, L"probe", WS_POPUP, 0, 0, 10, 10), nullptr);
  // The expected positions are derived from the real work area, so the test does not depend on one
  // screen size.
  const RECT area = WorkArea(probe);
  const int areaW = area.right - area.left;
  const int areaH = area.bottom - area.top;
  const int midX = (area.left + area.right) / 2;
  const int midY = (area.top + area.bottom) / 2;

  struct Case {
    const char* name;
    bool owned;
    RECT ownerRect;  // screen coordinates
    SIZE size;
    POINT expected;
  };
  // The owner from 100 to 700 and 120 to 520 has its middle at 400, 320, so a 200 x 100 window
  // goes to 300, 270. Half of 401 is 200 in integer division, so the odd size lands where the even
  // one does. At the top-left edge, centring would give left + 50 - 200 = left - 150, which is
  // pulled back to left; at the bottom-right it would give right - 250, so the window is moved to
  // right - 400 to fit. A window too big to fit keeps its top-left corner visible.
  const Case cases[] = {
      {"alone", false, {}, {400, 300}, {midX - 200, midY - 150}},
      {"alone, odd size", false, {}, {401, 301}, {midX - 200, midY - 150}},
      {"owned", true, {100, 120, 700, 520}, {200, 100}, {400 - 100, 320 - 50}},
      {"owned at the top-left edge", true,
       {area.left, area.top, area.left + 100, area.top + 80}, {400, 300},
       {area.left, area.top}},
      {"owned at the bottom-right edge", true,
       {area.right - 100, area.bottom - 80, area.right, area.bottom}, {400, 300},
       {area.right - 400, area.bottom - 300}},
      {"wider and taller than the work area", false, {}, {areaW + 200, areaH + 100},
       {area.left, area.top}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the centred window, so it is destroyed after it: destroying an owner also
    // destroys the windows it owns.
    TestWindow owner;
    HWND ownerWindow = nullptr;
    if (c.owned) {
      ownerWindow = owner.Create(nullptr, L"owner", WS_POPUP, 0, c.ownerRect);
      ASSERT_NE(ownerWindow, nullptr);
    }
    TestWindow window;
    ASSERT_NE(window.Create(ownerWindow, L"centred", WS_POPUP, 0, 3, 7, c.size.cx, c.size.cy),
              nullptr);
    window.CenterWindow();
    const RECT rc = WindowRect(window);
    EXPECT_EQ(rc.left, c.expected.x);
    EXPECT_EQ(rc.top, c.expected.y);
    EXPECT_EQ(rc.right - rc.left, c.size.cx);  // only moved
    EXPECT_EQ(rc.bottom - rc.top, c.size.cy);
  }
}

// In these cases -1 means that this dimension keeps its present client size.
TEST_F(WindowTest, ResizeClientGivesTheClientAreaTheRequestedSize) {
  HMENU menu = ::CreateMenu();
  ::AppendMenuW(menu, MF_STRING, 100, L"File");
  TestWindow parent;
  ASSERT_NE(parent.Create(nullptr, L"parent", WS_POPUP, 0, 0, 0, 600, 400), nullptr);

  struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    bool withMenu;
    bool child;  // the "menu" is then the child's identifier
    int cx, cy;
  };
  const Case cases[] = {
      {"keep the width", WS_OVERLAPPEDWINDOW, 0, false, false, -1, 200},
      {"keep the height", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_CLIENTEDGE, false, false,
       250, -1},
      {"with a menu", WS_OVERLAPPEDWINDOW, 0, true, false, 300, 200},
      {"child with an identifier", WS_CHILD | WS_BORDER, 0, false, true, 120, 40},
      {"keep both", WS_POPUP | WS_BORDER, 0, false, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window;
    // CreateWindowExW takes a child's identifier in the menu parameter. The value 5 must therefore
    // not be counted as a menu bar when the frame size is worked out, or the child would come out
    // too tall.
    HMENU menuOrId = c.withMenu ? menu : c.child ? reinterpret_cast<HMENU>(5) : nullptr;
    ASSERT_NE(window.Create(c.child ? parent.GetHWND() : nullptr, L"resize", c.style, c.exStyle,
                            10, 10, 400, 300, menuOrId),
              nullptr);
    const SIZE before = ClientSize(window);
    window.ResizeClient(c.cx, c.cy);
    const SIZE after = ClientSize(window);
    EXPECT_EQ(after.cx, c.cx == -1 ? before.cx : c.cx);
    EXPECT_EQ(after.cy, c.cy == -1 ? before.cy : c.cy);
    if (c.withMenu) {
      ::SetMenu(window, nullptr);  // the menu is destroyed once, below
    }
  }
  ::DestroyMenu(menu);
}

// The object was never bound to a window, so every call here runs with a null handle.
TEST_F(WindowTest, OperationsOnAGoneWindowDoNothing) {
  TestWindow window;
  window.ShowWindow(true, true);
  window.Close(IDOK);
  window.Unsubclass();
  window.ResizeClient(100, 100);
  window.CenterWindow();
  MSG msg;
  // A message posted to a null window lands in the thread's own queue, so an empty queue shows
  // that Close posted nothing.
  EXPECT_FALSE(::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  // Has to return at once with 0; entering a message loop with no window to close would hang the
  // test.
  EXPECT_EQ(window.ShowModal(), 0u);
}

TEST_F(WindowTest, ShowWindowShowsHidesAndActivatesAsAsked) {
  TestWindow other;
  ASSERT_NE(other.Create(nullptr, L"other", WS_POPUP, 0, 300, 0, 50, 50), nullptr);
  TestWindow window;
  ASSERT_NE(window.Create(nullptr, L"shown", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  // Another window is made active first, so that it shows whether a later call takes the
  // activation or leaves it alone.
  other.ShowWindow(true, true);
  ASSERT_EQ(::GetActiveWindow(), other.GetHWND());

  window.ShowWindow(true, false);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetActiveWindow(), other.GetHWND());
  // The second argument asks for activation, but hiding takes precedence over it.
  window.ShowWindow(false, true);
  EXPECT_FALSE(::IsWindowVisible(window));
  window.ShowWindow(true, true);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetActiveWindow(), window.GetHWND());
}

// ---------------------------------------------------------------- icons

// The size of an icon, or 0 x 0 when it is no icon (any more).
SIZE IconSize(HICON icon) {
  ICONINFO info = {};
  // GetIconInfo fails for a destroyed icon, which is how the tests below tell that an icon has
  // been released.
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return SIZE{0, 0};
  BITMAP bitmap = {};
  ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  // An icon without a colour bitmap keeps two masks stacked in one bitmap, so a height of 64 means
  // an icon 32 high.
  SIZE size = {bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
  // GetIconInfo creates these bitmaps for the caller, who has to delete them; the icon itself is
  // left alone.
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return size;
}

HICON WindowIcon(HWND window, WPARAM which) {
  return reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, which, 0));
}

TEST_F(WindowTest, SetIconGivesBothSystemSizesAndTheIconsGoWithTheWindow) {
  const UINT kIcon = 103;  // WindowTests.rc
  const SIZE big = {::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
  const SIZE little = {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
  TestWindow window;
  ASSERT_NE(window.Create(nullptr, L"icons", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  window.SetIcon(kIcon);
  HICON first[] = {WindowIcon(window, ICON_BIG), WindowIcon(window, ICON_SMALL)};
  ASSERT_NE(first[0], nullptr);
  ASSERT_NE(first[1], nullptr);
  EXPECT_EQ(IconSize(first[0]).cx, big.cx);
  EXPECT_EQ(IconSize(first[0]).cy, big.cy);
  EXPECT_EQ(IconSize(first[1]).cx, little.cx);
  EXPECT_EQ(IconSize(first[1]).cy, little.cy);

  // Set again: the window has new icons, and the ones it let go of are gone.
  window.SetIcon(kIcon);
  HICON second[] = {WindowIcon(window, ICON_BIG), WindowIcon(window, ICON_SMALL)};
  // The old icons are measured only after the new ones are fetched, and they must both differ from
  // the new handles and no longer exist.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(second[i], nullptr);
    EXPECT_NE(second[i], first[i]);
    EXPECT_EQ(IconSize(first[i]).cx, 0) << "icon " << i << " of the first call";
  }

  ::DestroyWindow(window);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(IconSize(second[i]).cx, 0) << "icon " << i;
}

// ---------------------------------------------------------------- modal loop

class ShowModalTest : public WindowTest {
 protected:
  // The owner is visible so that it can take the focus back, while the modal window starts hidden
  // and is left for ShowModal to show. When an ASSERT fails here, the test body is skipped.
  void SetUp() override {
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 200),
              nullptr);
    ASSERT_NE(modal.Create(owner, L"modal", WS_POPUP | WS_CAPTION, 0, 50, 50, 200, 100),
              nullptr);
  }

  // Members are destroyed in reverse order, so the modal window goes before its owner.
  TestWindow owner;
  TestWindow modal{L"SkinUITestModal"};
};

TEST_F(ShowModalTest, AnswersTheCloseResultAndGivesTheOwnerBack) {
  // Starts at -1 so that a handler that never ran is not mistaken for a disabled owner, which is
  // recorded as 0.
  int ownerEnabledDuringLoop = -1;
  int ownerEnabledAtClose = -1;
  modal.onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_APP + 1) {
      ownerEnabledDuringLoop = ::IsWindowEnabled(owner) ? 1 : 0;
      modal.Close(IDOK);
      return true;
    }
    // The owner must be enabled again before the modal window is destroyed: the system does not
    // activate a disabled window, and the activation could go to another one.
    if (msg == WM_CLOSE) ownerEnabledAtClose = ::IsWindowEnabled(owner) ? 1 : 0;
    return false;
  };
  // Posted before the loop exists, so the handler runs from inside ShowModal, when the loop takes
  // the message from the queue.
  modal.PostMessageW(WM_APP + 1);

  EXPECT_EQ(modal.ShowModal(), static_cast<UINT>(IDOK));
  EXPECT_EQ(ownerEnabledDuringLoop, 0);
  EXPECT_EQ(ownerEnabledAtClose, 1);
  EXPECT_EQ(modal.finalMessages, 1);  // the default close destroyed the window
  EXPECT_TRUE(::IsWindowEnabled(owner));
  EXPECT_EQ(::GetFocus(), owner.GetHWND());
}

TEST_F(ShowModalTest, AnswersWhateverResultCloseWasGiven) {
  // Close comes before ShowModal, so the request has to wait and still deliver its result once the
  // loop runs.
  modal.Close(IDCANCEL);
  EXPECT_EQ(modal.ShowModal(), static_cast<UINT>(IDCANCEL));
}

TEST_F(ShowModalTest, QuitEndsTheModalLoopAndIsPostedAgain) {
  ::PostQuitMessage(7);
  // The answer is 0 because no close result was given; the exit code 7 belongs to the quit message
  // and is not returned here.
  EXPECT_EQ(modal.ShowModal(), 0u);
  EXPECT_TRUE(::IsWindow(modal));  // ended by the quit, not by a close
  EXPECT_TRUE(::IsWindowVisible(modal));
  EXPECT_TRUE(::IsWindowEnabled(owner));
  EXPECT_EQ(::GetFocus(), owner.GetHWND());
  MSG msg = {};
  // The outer message loop needs the quit with its exit code intact. Removing it here also keeps
  // it from ending a loop in a later test.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
