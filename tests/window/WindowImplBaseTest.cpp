// The skinned frame base with real windows: the native frame removed, hit testing of the
// resize border and caption, the maximised size, round corners, notification maps of a
// derived frame, the title-bar button names, default keys and the end of the window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowImplBase.h"
#include "support/RectChecks.h"
#include "window/TestWindow.h"

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::CSkinString;
using SkinUI::TEventUI;
using SkinUI::TNotifyUI;
using SkinUI::WindowImplBase;
using testsupport::SameRect;
using windowtest::ClientSize;
using windowtest::WindowRect;
using windowtest::WorkArea;

namespace {

// The client's login window style: popup with a native caption that the frame removes.
const DWORD kFrameStyle = 0x96C80000;

// A control made by the frame's builder callback for the tag "Probe": it records the keys
// it receives and whether it is still alive.
class ProbeUI : public CControlUI {
 public:
  ProbeUI(std::vector<WCHAR>& keys, bool& deleted) : keys_(keys), deleted_(deleted) {}
  ~ProbeUI() override { deleted_ = true; }
  LPCWSTR GetClass() const override { return L"ProbeUI"; }
  void DoEvent(TEventUI& event) override {
    if (event.type == SkinUI::EVENT_KEYDOWN) keys_.push_back(event.key);
    CControlUI::DoEvent(event);
  }

 private:
  std::vector<WCHAR>& keys_;
  bool& deleted_;
};

// What an EndProbe control saw of its window's end.
struct EndRecord {
  HWND child = nullptr;  // a child window of the frame, watched
  int destroys = 0;
  bool childAliveAtDestroy = false;
};

// A control that holds something living in a child window of the frame: it asks to hear
// the window's end (as a hosted ActiveX object does) and notes whether that child was still
// there when it did.
class EndProbeUI : public CControlUI, public SkinUI::IMessageFilterUI {
 public:
  explicit EndProbeUI(EndRecord& record) : record_(record) {}
  LPCWSTR GetClass() const override { return L"EndProbeUI"; }
  LPVOID GetInterface(LPCWSTR pstrName) override {
    if (wcscmp(pstrName, L"IMessageFilter") == 0) {
      return static_cast<SkinUI::IMessageFilterUI*>(this);
    }
    return CControlUI::GetInterface(pstrName);
  }
  LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override {
    if (uMsg == WM_DESTROY) {
      ++record_.destroys;
      record_.childAliveAtDestroy = ::IsWindow(record_.child) != FALSE;
    }
    return 0;
  }

 private:
  EndRecord& record_;
};

class TestFrame : public WindowImplBase {
 public:
  explicit TestFrame(std::wstring skin) : skin_(std::move(skin)) {}
  ~TestFrame() override {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }

  CPaintManagerUI& Manager() { return paintManager; }

  // Creates the window as the client creates its login window, then places it.
  HWND Open(int x = 100, int y = 100, int cx = 300, int cy = 200) {
    if (Create(nullptr, L"frame", kFrameStyle, 0, 0, 0, 0, 0) == nullptr) return nullptr;
    ::SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    return hwnd;
  }

  // Lays the tree out over the client area now, as the first paint would.
  void Layout() {
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    if (paintManager.GetRoot() != nullptr) paintManager.GetRoot()->SetPos(client);
  }

  POINT CentreOf(LPCWSTR name) {
    const RECT& rc = paintManager.FindControl(name)->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }

  // A press and release at a client point, through the window's own messages.
  void ClickAt(POINT pt) {
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  }

  LRESULT HitTest(int clientX, int clientY) {
    POINT pt = {clientX, clientY};
    ::ClientToScreen(hwnd, &pt);
    return ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }

  std::vector<WCHAR> probeKeys;
  bool probeDeleted = false;
  int closeRequests = 0;
  bool handleDestroy = false;  // OnDestroy marks WM_DESTROY handled
  EndRecord endRecord;

 protected:
  LPCWSTR GetWindowClass() const override { return L"SkinUITestFrame"; }
  CSkinString GetSkinDirectory() override { return L""; }
  CSkinString GetSkinDocument() override { return skin_.c_str(); }

  CControlUI* CreateControl(LPCWSTR pstrClass) override {
    if (wcscmp(pstrClass, L"EndProbe") == 0) return new EndProbeUI(endRecord);
    if (wcscmp(pstrClass, L"Probe") != 0) return nullptr;
    return new ProbeUI(probeKeys, probeDeleted);
  }

  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    if (handleDestroy) return 0;  // bHandled stays TRUE
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
  }

  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    ++closeRequests;
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
  }

  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam,
                              BOOL& bHandled) override {
    if (uMsg == WM_APP + 7) {
      bHandled = TRUE;
      return 42;
    }
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  }

 private:
  std::wstring skin_;
};

// Runs the thread's queue the way the client's message loop does, pre-translation included.
void RunQueue() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    if (CPaintManagerUI::TranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// A label and a button inside the caption band, an empty layout around them.
const wchar_t kCaptionSkin[] =
    L"<Window sizebox=\"4,4,6,6\" caption=\"0,0,0,98\" mininfo=\"120,90\">"
    L"<HorizontalLayout name=\"root\">"
    L"<Label name=\"title\" float=\"true\" pos=\"10,10,110,40\" />"
    L"<Button name=\"button\" float=\"true\" pos=\"120,10,180,40\" />"
    L"</HorizontalLayout></Window>";

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { resourcePath = CPaintManagerUI::GetResourcePath(); }
  void TearDown() override {
    windowtest::DrainQueue();
    CPaintManagerUI::SetResourcePath(resourcePath);
  }
  CSkinString resourcePath;
};

// ---------------------------------------------------------------- the native frame

TEST_F(FrameTest, CreationRemovesTheNativeCaptionAndMakesTheWholeWindowClient) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Create(nullptr, L"frame", kFrameStyle, 0, 0, 0, 0, 0), nullptr);
  const LONG_PTR style = ::GetWindowLongPtrW(frame, GWL_STYLE);
  const LONG_PTR clip = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & clip, clip);
  EXPECT_EQ(frame.GetStyle() & static_cast<LONG>(WS_CAPTION), 0);
  EXPECT_NE(frame.Manager().GetRoot(), nullptr);

  ::SetWindowPos(frame, nullptr, 40, 30, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE client = ClientSize(frame);
  EXPECT_EQ(client.cx, 300);
  EXPECT_EQ(client.cy, 200);
}

// ---------------------------------------------------------------- hit testing

TEST_F(FrameTest, HitTestFollowsTheSizeBoxAndTheCaption) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(100, 100, 300, 200), nullptr);
  struct Case {
    int x, y;
    LRESULT expected;
  };
  // The client area is 300 x 200; the size box is 4 left, 4 top, 6 right, 6 bottom.
  const Case cases[] = {
      {295, 3, HTTOPRIGHT},   // 3 from the top, 5 from the right edge
      {2, 2, HTTOPLEFT},
      {150, 1, HTTOP},
      {1, 150, HTLEFT},
      {297, 150, HTRIGHT},
      {2, 197, HTBOTTOMLEFT},
      {296, 196, HTBOTTOMRIGHT},
      {150, 197, HTBOTTOM},
      {4, 150, HTCLIENT},     // just inside the left border, below the caption
      {294, 150, HTCLIENT},   // exactly 6 from the right edge is inside
      {30, 20, HTCAPTION},    // over the label
      {250, 50, HTCAPTION},   // over the empty layout
      {150, 20, HTCLIENT},    // over the button
      {150, 97, HTCAPTION},   // the last row of the caption band
      {150, 98, HTCLIENT},    // below it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame.HitTest(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
  }
}

TEST_F(FrameTest, CaptionWithoutAControlUnderThePointIsClient) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(100, 100, 300, 200), nullptr);
  RECT small = {0, 0, 50, 50};
  frame.Manager().GetRoot()->SetPos(small);
  EXPECT_EQ(frame.HitTest(20, 20), HTCAPTION);
  EXPECT_EQ(frame.HitTest(150, 20), HTCLIENT);
}

TEST_F(FrameTest, MaximisedFrameFillsTheWorkAreaAndHasNoResizeBorder) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(100, 100, 300, 200), nullptr);
  ::ShowWindow(frame, SW_MAXIMIZE);
  ASSERT_TRUE(::IsZoomed(frame));
  const RECT work = WorkArea(frame);
  EXPECT_TRUE(SameRect(WindowRect(frame), work));
  const SIZE client = ClientSize(frame);
  EXPECT_EQ(client.cx, work.right - work.left);
  EXPECT_EQ(client.cy, work.bottom - work.top);

  frame.Layout();
  // The point that answers HTTOPRIGHT in a normal window is caption now.
  EXPECT_EQ(frame.HitTest(client.cx - 5, 3), HTCAPTION);
  EXPECT_EQ(frame.HitTest(2, client.cy - 2), HTCLIENT);

  ::ShowWindow(frame, SW_RESTORE);
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_TRUE(SameRect(WindowRect(frame), RECT{100, 100, 400, 300}));
}

TEST_F(FrameTest, SizeLimitsComeFromTheWorkAreaAndTheSkin) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(), nullptr);
  MINMAXINFO info = {};
  info.ptMaxPosition = {-8, -8};
  info.ptMaxTrackSize = {99999, 99999};
  ::SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const RECT work = WorkArea(frame);
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_EQ(info.ptMaxPosition.x, work.left - mi.rcMonitor.left);
  EXPECT_EQ(info.ptMaxPosition.y, work.top - mi.rcMonitor.top);
  EXPECT_EQ(info.ptMaxTrackSize.x, work.right - work.left);
  EXPECT_EQ(info.ptMaxTrackSize.y, work.bottom - work.top);
  // Maximised, the window is the work area's size on whichever monitor holds it.
  EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
  EXPECT_EQ(info.ptMinTrackSize.x, 120);
  EXPECT_EQ(info.ptMinTrackSize.y, 90);
}

// ---------------------------------------------------------------- round corners

// The window's region box, or an empty rectangle when it has none.
RECT RegionBox(HWND hWnd, bool* cornerInside = nullptr) {
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  RECT box = {};
  if (::GetWindowRgn(hWnd, region) != ERROR) ::GetRgnBox(region, &box);
  if (cornerInside != nullptr) *cornerInside = ::PtInRegion(region, 0, 0) != FALSE;
  ::DeleteObject(region);
  return box;
}

TEST_F(FrameTest, RoundCornersFollowEverySizeChangeButNotMinimising) {
  TestFrame frame(L"<Window roundcorner=\"5,5\"><VerticalLayout /></Window>");
  ASSERT_NE(frame.Open(100, 100, 300, 200), nullptr);
  bool cornerInside = true;
  EXPECT_TRUE(SameRect(RegionBox(frame, &cornerInside), RECT{0, 0, 300, 200}));
  EXPECT_FALSE(cornerInside);

  ::SetWindowPos(frame, nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(SameRect(RegionBox(frame), RECT{0, 0, 250, 180}));

  ::ShowWindow(frame, SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(frame));
  EXPECT_TRUE(SameRect(RegionBox(frame), RECT{0, 0, 250, 180}));

  ::ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(SameRect(RegionBox(frame), RECT{0, 0, 250, 180}));
}

TEST_F(FrameTest, NoRegionWithoutRoundCorners) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(), nullptr);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(::GetWindowRgn(frame, region), ERROR);
  ::DeleteObject(region);
}

// ---------------------------------------------------------------- title-bar buttons

const wchar_t kButtonsSkin[] =
    L"<Window><HorizontalLayout>"
    L"<Button name=\"closebtn\" float=\"true\" pos=\"10,10,40,30\" />"
    L"<Button name=\"minbtn\" float=\"true\" pos=\"50,10,80,30\" />"
    L"<Button name=\"maxbtn\" float=\"true\" pos=\"90,10,120,30\" />"
    L"<Button name=\"restorebtn\" float=\"true\" pos=\"130,10,160,30\" />"
    L"<Button name=\"otherbtn\" float=\"true\" pos=\"170,10,200,30\" />"
    L"</HorizontalLayout></Window>";

TEST_F(FrameTest, CloseButtonPostsCloseWithIdOk) {
  TestFrame frame(kButtonsSkin);
  HWND window = frame.Open();
  ASSERT_NE(window, nullptr);
  frame.ClickAt(frame.CentreOf(L"closebtn"));
  MSG msg = {};
  ASSERT_TRUE(::PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(IDOK));
  EXPECT_TRUE(::IsWindow(window)) << "the close is posted, not done at once";
  RunQueue();
  EXPECT_EQ(frame.closeRequests, 1);
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(FrameTest, MinimiseMaximiseAndRestoreButtons) {
  TestFrame frame(kButtonsSkin);
  ASSERT_NE(frame.Open(100, 100, 300, 200), nullptr);

  frame.ClickAt(frame.CentreOf(L"maxbtn"));
  EXPECT_TRUE(::IsZoomed(frame));
  EXPECT_TRUE(SameRect(WindowRect(frame), WorkArea(frame)));

  frame.ClickAt(frame.CentreOf(L"restorebtn"));
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_TRUE(SameRect(WindowRect(frame), RECT{100, 100, 400, 300}));

  frame.Layout();
  frame.ClickAt(frame.CentreOf(L"minbtn"));
  EXPECT_TRUE(::IsIconic(frame));
  ::ShowWindow(frame, SW_RESTORE);

  frame.Layout();
  frame.ClickAt(frame.CentreOf(L"otherbtn"));
  RunQueue();
  EXPECT_FALSE(::IsIconic(frame));
  EXPECT_FALSE(::IsZoomed(frame));
  EXPECT_EQ(frame.closeRequests, 0);
}

TEST_F(FrameTest, SystemCloseGoesThroughTheFramesCloseHandling) {
  TestFrame frame(kButtonsSkin);
  HWND window = frame.Open();
  ASSERT_NE(window, nullptr);
  ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(frame.closeRequests, 1);
  EXPECT_FALSE(::IsWindow(window));
}

// ---------------------------------------------------------------- notification maps

// A derived frame with a map of its own over the base's "click" entry.
class MapFrame : public TestFrame {
 public:
  MapFrame() : TestFrame(kButtonsSkin) {}
  std::vector<std::wstring> heard;

 protected:
  void OnClick(TNotifyUI& msg) override {
    heard.push_back(L"OnClick:" + std::wstring(msg.sender->GetName().GetData()));
    TestFrame::OnClick(msg);
  }

 private:
  void OnOtherClick(TNotifyUI&) { heard.push_back(L"other"); }
  void OnSelect(TNotifyUI& msg) { heard.push_back(L"select:" + std::wstring(msg.virtualWnd.GetData())); }

  SKIN_DECLARE_MESSAGE_MAP(MapFrame)
};

SKIN_BEGIN_MESSAGE_MAP(MapFrame, TestFrame)
  SKIN_ON_CLICK_CTRNAME(L"otherbtn", OnOtherClick)
  SKIN_ON_MSGTYPE(L"itemselect", OnSelect)
SKIN_END_MESSAGE_MAP()

TEST_F(FrameTest, DerivedMapComesFirstAndTheBaseClickEntryCatchesTheRest) {
  MapFrame frame;
  ASSERT_NE(frame.Open(), nullptr);

  frame.ClickAt(frame.CentreOf(L"otherbtn"));
  EXPECT_EQ(frame.heard, std::vector<std::wstring>{L"other"});

  frame.heard.clear();
  frame.ClickAt(frame.CentreOf(L"minbtn"));
  EXPECT_EQ(frame.heard, std::vector<std::wstring>{L"OnClick:minbtn"});
  EXPECT_TRUE(::IsIconic(frame)) << "the base's own handling still runs";
  ::ShowWindow(frame, SW_RESTORE);

  // A virtual window that no pump handles: the frame's own map.
  frame.heard.clear();
  TNotifyUI msg = {};
  msg.type = L"itemselect";
  msg.virtualWnd = L"nowhere";
  msg.sender = frame.Manager().FindControl(L"otherbtn");
  frame.Notify(msg);
  EXPECT_EQ(frame.heard, std::vector<std::wstring>{L"select:nowhere"});
}

// ---------------------------------------------------------------- default keys

const wchar_t kProbeSkin[] =
    L"<Window><VerticalLayout><Probe name=\"probe\" /></VerticalLayout></Window>";

TEST_F(FrameTest, DefaultKeysAreDeliveredAndOnlyEscapeClosesTheFrame) {
  struct Case {
    WCHAR key;
    bool closes;
  };
  const Case cases[] = {{VK_RETURN, false}, {VK_ESCAPE, true}};
  for (const Case& c : cases) {
    TestFrame frame(kProbeSkin);
    HWND window = frame.Open();
    ASSERT_NE(window, nullptr);
    frame.Manager().SetFocus(frame.Manager().FindControl(L"probe"));
    ::PostMessageW(window, WM_KEYDOWN, c.key, windowtest::KeyDownLParam(c.key));
    RunQueue();
    EXPECT_EQ(frame.probeKeys, std::vector<WCHAR>{c.key}) << "key " << int(c.key);
    EXPECT_EQ(::IsWindow(window) != FALSE, !c.closes) << "key " << int(c.key);
    EXPECT_EQ(frame.closeRequests, c.closes ? 1 : 0) << "key " << int(c.key);
  }
}

// ---------------------------------------------------------------- routing and the end

TEST_F(FrameTest, CustomMessagesAnswerBeforeThePaintManager) {
  TestFrame frame(kCaptionSkin);
  ASSERT_NE(frame.Open(), nullptr);
  EXPECT_EQ(::SendMessageW(frame, WM_APP + 7, 0, 0), 42);
  EXPECT_EQ(::SendMessageW(frame, WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(frame, WM_NCPAINT, 1, 0), 0);
}

TEST_F(FrameTest, EndOfTheWindowDeletesTheTreeAndReleasesTheFrame) {
  TestFrame frame(kProbeSkin);
  HWND window = frame.Open();
  ASSERT_NE(window, nullptr);
  CControlUI* probe = frame.Manager().FindControl(L"probe");
  ASSERT_NE(probe, nullptr);
  ::DestroyWindow(window);
  EXPECT_TRUE(frame.probeDeleted);
  EXPECT_EQ(frame.Manager().GetRoot(), nullptr);
  EXPECT_EQ(frame.Manager().FindControl(L"probe"), nullptr);
  // Keys no longer reach the frame's filter: no close is asked for.
  LRESULT result = 0;
  EXPECT_FALSE(frame.Manager().PreMessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, result));
  RunQueue();
  EXPECT_EQ(frame.closeRequests, 0);
}

// The window's end reaches the controls that asked for it once, before the child windows
// go, whether or not the frame handles WM_DESTROY itself.
TEST_F(FrameTest, ControlsHearTheWindowsEndWhileItsChildWindowsStillExist) {
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "the frame handles WM_DESTROY" : "the frame leaves WM_DESTROY");
    TestFrame frame(L"<Window><VerticalLayout><EndProbe name=\"end\"/></VerticalLayout></Window>");
    frame.handleDestroy = handled;
    HWND window = frame.Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(frame.Manager().FindControl(L"end"), nullptr);
    frame.endRecord.child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, window,
                                              nullptr, nullptr, nullptr);
    ASSERT_NE(frame.endRecord.child, nullptr);
    ::DestroyWindow(window);
    EXPECT_EQ(1, frame.endRecord.destroys);
    EXPECT_TRUE(frame.endRecord.childAliveAtDestroy);
  }
}

// A frame whose archive resource does not exist.
class MissingArchiveFrame : public TestFrame {
 public:
  MissingArchiveFrame() : TestFrame(kCaptionSkin) {}

 protected:
  SkinUI::SKIN_RESOURCETYPE GetResourceType() const override {
    return SkinUI::SKIN_RESTYPE_ZIPRESOURCE;
  }
  UINT32 GetResourceID() const override { return 999; }
};

TEST_F(FrameTest, MissingArchiveResourceLeavesAnUnskinnedWindow) {
  // The archive copy is process-wide: this test needs it not loaded yet.
  const LPBYTE savedBuffer = WindowImplBase::m_lpResourceZIPBuffer;
  const DWORD savedSize = WindowImplBase::m_dwResourceZIPSize;
  WindowImplBase::m_lpResourceZIPBuffer = nullptr;
  WindowImplBase::m_dwResourceZIPSize = 0;
  {
    MissingArchiveFrame frame;
    ASSERT_NE(frame.Open(), nullptr);
    EXPECT_EQ(frame.Manager().GetRoot(), nullptr);
    EXPECT_EQ(WindowImplBase::m_lpResourceZIPBuffer, nullptr);
    EXPECT_EQ(::GetWindowLongPtrW(frame, GWL_STYLE) & WS_CAPTION, 0);
  }
  WindowImplBase::m_lpResourceZIPBuffer = savedBuffer;
  WindowImplBase::m_dwResourceZIPSize = savedSize;
}

}  // namespace
