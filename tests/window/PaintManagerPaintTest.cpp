// Painting real windows: the layout that runs at paint time and "windowinit", the
// off-screen path copied to the window, the layered path with per-pixel alpha, printing
// into a given context, the drawn shadow, and what the paint manager gives back.
//
// Pixels are read back from the window's own context (normal path), from the screen where
// the window lies (layered path: see-through pixels show the window below) or from a DIB
// the test prints into.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowShadowInfo.h"
#include "support/DibCanvas.h"
#include "support/GdiObjectCounter.h"
#include "support/MessagePump.h"
#include "support/NotifyRecorder.h"
#include "support/ResourcePathScope.h"
#include "support/ScreenReport.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"
#include "window/TestWindow.h"

using testsupport::CDibCanvas;
using testsupport::CGdiObjectCounter;
using testsupport::CNotifyRecorder;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::CVerticalLayoutUI;
using SkinUI::TNotifyUI;
using windowtest::DrainQueue;
using windowtest::TestWindow;

namespace {

const DWORD kRed = 0xFFFF0000;
const DWORD kGreen = 0xFF00FF00;
const DWORD kBlue = 0xFF0000FF;
const DWORD kMagenta = 0xFFFF00FF;

// A control of class Base that counts its layouts and paints and can act while it paints.
template <typename Base>
class Probe : public Base {
 public:
  int layouts = 0;
  int paints = 0;
  RECT lastPaint = {};
  std::function<void(HDC)> whilePainting;
  std::function<void()> afterPaint;  // DoPostPaint

  void SetPos(RECT rc) override {
    ++layouts;
    Base::SetPos(rc);
  }
  void DoPaint(HDC hDC, const RECT& rcPaint) override {
    ++paints;
    lastPaint = rcPaint;
    Base::DoPaint(hDC, rcPaint);
    if (whilePainting) whilePainting(hDC);
  }
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override {
    Base::DoPostPaint(hDC, rcPaint);
    if (afterPaint) afterPaint();
  }
};

using ProbeLayout = Probe<CVerticalLayoutUI>;
using ProbeControl = Probe<CControlUI>;

// Copies a rectangle of a device context into a canvas of its size.
std::unique_ptr<CDibCanvas> Grab(HDC source, int x, int y, int width, int height) {
  auto canvas = std::make_unique<CDibCanvas>(width, height, 0);
  ::BitBlt(canvas->DC(), 0, 0, width, height, source, x, y, SRCCOPY);
  return canvas;
}

std::unique_ptr<CDibCanvas> GrabWindow(HWND hwnd, int width, int height) {
  HDC dc = ::GetDC(hwnd);
  auto canvas = Grab(dc, 0, 0, width, height);
  ::ReleaseDC(hwnd, dc);
  return canvas;
}

// What the screen shows there. (Under Wine the null window's context reads nothing back; the
// desktop window's gives the windows as they are composed on the screen.)
std::unique_ptr<CDibCanvas> GrabScreen(const RECT& rc) {
  HWND desktop = ::GetDesktopWindow();
  HDC dc = ::GetDC(desktop);
  auto canvas = Grab(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  ::ReleaseDC(desktop, dc);
  return canvas;
}

BOOL CALLBACK RepaintWindow(HWND hwnd, LPARAM /*unused*/) {
  if (::IsWindowVisible(hwnd)) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return TRUE;
}

// A part of a screen rectangle (relative to it) and the colour it should show.
struct TScreenPart {
  RECT part;
  DWORD argb;
};

// Whether the screen shows each part's colour in `place`, all at once. What a test has just
// changed reaches the screen as the display server exposes it, so the look is repeated, for
// up to the wait limit on a machine busy with other test programs, before the answer is no.
// Under Wine, a window that has just turned layered has now and then (twice in a dozen full
// test runs, while other tests' windows came and went) stayed off the screen for the whole
// wait; every two seconds the thread's windows paint once more, so that the answer is about
// what they paint rather than about that first showing.
::testing::AssertionResult ScreenShows(const RECT& place, std::initializer_list<TScreenPart> parts) {
  std::vector<POINT> looked;
  for (const TScreenPart& p : parts) looked.push_back({place.left + p.part.left, place.top + p.part.top});
  // A place beyond what the system takes for the screen reads back nothing, however long
  // the wait.
  const RECT screen = {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT inside = {};
  if (!::IntersectRect(&inside, &screen, &place) || !::EqualRect(&inside, &place)) {
    return ::testing::AssertionFailure() << "the place to look at is not all on the screen; "
                                         << testsupport::DescribeScreenAt(looked);
  }
  std::string last;
  DWORD repainted = ::GetTickCount();
  const auto shows = [&] {
    const auto shot = GrabScreen(place);
    last.clear();
    for (const TScreenPart& p : parts) {
      const ::testing::AssertionResult one = shot->AllPixels(p.part, p.argb & 0x00FFFFFF, 0x00FFFFFF);
      if (!one) last += std::string(last.empty() ? "" : "; ") + one.message();
    }
    if (last.empty()) return true;
    if (::GetTickCount() - repainted > 2000) {
      ::EnumThreadWindows(::GetCurrentThreadId(), &RepaintWindow, 0);
      repainted = ::GetTickCount();
    }
    return false;
  };
  // Looked at every 50 ms: a grab of the screen is not free.
  ::testing::AssertionResult result = testsupport::WaitUntil(
      shows, "the screen to show the window", [] { PumpFor(50); });
  if (!result) {
    result << " (it still showed: " << last << "); " << testsupport::DescribeScreenAt(looked);
  }
  return result;
}

// Colour without alpha, as windows and the screen give it back.
DWORD Rgb(DWORD argb) { return argb & 0x00FFFFFF; }

// A popup window whose messages go to its paint manager, as a skinned frame passes them.
// The manager outlives the window, as a frame's member does.
class PaintedWindow {
 public:
  PaintedWindow(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE,
                DWORD exStyle = 0) {
    window.onMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
      if (msg == WM_PAINT) ++paints;
      LRESULT answer = 0;
      if (!manager.MessageHandler(msg, wParam, lParam, answer)) return false;
      *result = answer;
      return true;
    };
    window.Create(nullptr, L"painted", style, exStyle, x, y, width, height);
    manager.Init(window.GetHWND());
    manager.AddNotifier(&listener);
  }

  HWND hwnd() const { return window.GetHWND(); }
  void Paint() { ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

  CPaintManagerUI manager;
  CNotifyRecorder listener;
  TestWindow window;
  int paints = 0;
};

// A layout with a red band 20 pixels high over a green rest.
struct BandTree {
  ProbeLayout* root = new ProbeLayout;
  ProbeControl* band = new ProbeControl;
  ProbeControl* rest = new ProbeControl;
  BandTree() {
    root->SetBkColor(kBlue);
    band->SetBkColor(kRed);
    band->SetFixedHeight(20);
    rest->SetBkColor(kGreen);
    root->Add(band);
    root->Add(rest);
  }
};

class PaintManagerPaintTest : public ::testing::Test {
 protected:
  void TearDown() override { DrainQueue(); }
};

// The band tree in a 120 x 80 window, attached and painted once.
class BandWindowTest : public PaintManagerPaintTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pw.manager.AttachDialog(tree.root));
    pw.Paint();
  }
  PaintedWindow pw{40, 40, 120, 80};
  BandTree tree;
};

// ---------------------------------------------------------------- layout at paint time

TEST_F(PaintManagerPaintTest, FirstPaintLaysOutThenSendsWindowInitOnceBeforeDrawing) {
  PaintedWindow pw(40, 40, 120, 80);
  BandTree tree;
  RECT rootAtInit = {};
  int paintsAtInit = -1;
  std::vector<CControlUI*> senders;
  pw.listener.onNotify = [&](TNotifyUI& msg) {
    if (msg.type != L"windowinit") return;
    if (senders.empty()) {
      rootAtInit = tree.root->GetPos();
      paintsAtInit = tree.root->paints;
    }
    senders.push_back(msg.sender);
  };
  ASSERT_TRUE(pw.manager.AttachDialog(tree.root));
  pw.Paint();
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 1);
  EXPECT_EQ(paintsAtInit, 0);
  const RECT client = {0, 0, 120, 80};
  EXPECT_TRUE(::EqualRect(&rootAtInit, &client));
  const RECT band = {0, 0, 120, 20};
  EXPECT_TRUE(::EqualRect(&tree.band->GetPos(), &band));
  EXPECT_GE(tree.root->paints, 1);

  // Later paints, also after a new layout, send no second one.
  tree.root->NeedUpdate();
  pw.Paint();
  pw.Paint();
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 1);

  // A tree attached anew is told once more.
  BandTree second;
  ASSERT_TRUE(pw.manager.AttachDialog(second.root));
  pw.Paint();
  pw.Paint();
  EXPECT_EQ(senders, (std::vector<CControlUI*>{tree.root, second.root}));
}

TEST_F(PaintManagerPaintTest, WindowInitWaitsForANonEmptyClientArea) {
  PaintedWindow pw(40, 40, 120, 80, WS_POPUP | WS_VISIBLE | WS_MINIMIZE);
  BandTree tree;
  ASSERT_TRUE(pw.manager.AttachDialog(tree.root));
  pw.Paint();
  PumpFor(50);  // a layout of the empty window, if any, would come by now
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 0);
  EXPECT_EQ(tree.root->layouts, 0);

  ::ShowWindow(pw.hwnd(), SW_RESTORE);
  pw.Paint();
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 1);
  RECT client = {};
  ::GetClientRect(pw.hwnd(), &client);
  EXPECT_FALSE(::IsRectEmpty(&client));
  EXPECT_TRUE(::EqualRect(&tree.root->GetPos(), &client));
}

TEST_F(PaintManagerPaintTest, NeedUpdateLaysOutOnlyTheSubtreeThatAskedForIt) {
  PaintedWindow pw(40, 40, 120, 80);
  ProbeLayout* root = new ProbeLayout;
  ProbeLayout* left = new ProbeLayout;
  ProbeLayout* right = new ProbeLayout;
  ProbeControl* leaf = new ProbeControl;
  leaf->SetFixedHeight(10);
  left->SetFixedHeight(30);
  root->Add(left);
  root->Add(right);
  right->Add(leaf);
  ASSERT_TRUE(pw.manager.AttachDialog(root));
  pw.Paint();
  const int rootLayouts = root->layouts, leftLayouts = left->layouts;
  const int rightLayouts = right->layouts, leafLayouts = leaf->layouts;

  leaf->SetFixedHeight(25);  // asks its parent for a new layout
  pw.Paint();
  EXPECT_EQ(root->layouts, rootLayouts);
  EXPECT_EQ(left->layouts, leftLayouts);
  EXPECT_EQ(right->layouts, rightLayouts + 1);
  EXPECT_EQ(leaf->layouts, leafLayouts + 1);
  EXPECT_EQ(leaf->GetPos().bottom - leaf->GetPos().top, 25);
  EXPECT_FALSE(right->IsUpdateNeeded());

  // The root itself asking lays out everything.
  root->NeedUpdate();
  pw.Paint();
  EXPECT_EQ(root->layouts, rootLayouts + 1);
  EXPECT_EQ(left->layouts, leftLayouts + 1);
}

// ---------------------------------------------------------------- the normal path

TEST_F(BandWindowTest, OffscreenPathShowsTheTreeAndFollowsTheWindowSize) {
  auto shot = GrabWindow(pw.hwnd(), 120, 80);
  EXPECT_TRUE(shot->AllPixels({0, 0, 120, 20}, Rgb(kRed), 0x00FFFFFF));
  EXPECT_TRUE(shot->AllPixels({0, 20, 120, 80}, Rgb(kGreen), 0x00FFFFFF));
  BITMAP bitmap = {};
  ASSERT_NE(pw.manager.GetPaintOffscreenBitmap(), nullptr);
  ASSERT_NE(::GetObjectW(pw.manager.GetPaintOffscreenBitmap(), sizeof(bitmap), &bitmap), 0);
  EXPECT_EQ(bitmap.bmWidth, 120);
  EXPECT_EQ(bitmap.bmHeight, 80);

  ::SetWindowPos(pw.hwnd(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  pw.Paint();
  ASSERT_NE(::GetObjectW(pw.manager.GetPaintOffscreenBitmap(), sizeof(bitmap), &bitmap), 0);
  EXPECT_EQ(bitmap.bmWidth, 200);
  EXPECT_EQ(bitmap.bmHeight, 150);
  shot = GrabWindow(pw.hwnd(), 200, 150);
  EXPECT_TRUE(shot->AllPixels({0, 0, 200, 20}, Rgb(kRed), 0x00FFFFFF));
  EXPECT_TRUE(shot->AllPixels({0, 20, 200, 150}, Rgb(kGreen), 0x00FFFFFF));
  EXPECT_FALSE(pw.manager.IsLayered());
}

TEST_F(BandWindowTest, OnlyTheDirtyRectangleIsPainted) {
  const int bandPaints = tree.band->paints, restPaints = tree.rest->paints;
  RECT dirty = {10, 40, 30, 60};
  ::InvalidateRect(pw.hwnd(), &dirty, FALSE);
  ::UpdateWindow(pw.hwnd());
  EXPECT_EQ(tree.band->paints, bandPaints);
  EXPECT_EQ(tree.rest->paints, restPaints + 1);
}

TEST_F(BandWindowTest, ALayoutRequestWhilePaintingBringsExactlyOneMorePaint) {
  PumpFor(50);  // what the first paint left queued is done before the paints are counted
  // The request reaches only the manager (no control invalidates anything): the manager
  // itself must ask for the paint that lays out.
  bool asked = false;
  tree.rest->whilePainting = [&](HDC) {
    if (asked) return;
    asked = true;
    pw.manager.NeedUpdate();
  };
  const int before = pw.paints;
  RECT dirty = {0, 40, 10, 50};
  ::InvalidateRect(pw.hwnd(), &dirty, FALSE);
  ASSERT_TRUE(PumpUntil([&] { return pw.paints >= before + 2; }, "the second paint"));
  PumpFor(200);  // a third, if any, would come by now
  EXPECT_EQ(pw.paints, before + 2);
  const RECT whole = {0, 0, 120, 80};
  EXPECT_TRUE(::EqualRect(&tree.root->lastPaint, &whole));
}

TEST_F(BandWindowTest, PostPaintControlsDrawOverTheTreeInListOrder) {
  std::vector<std::string> order;
  tree.root->whilePainting = [&](HDC) { order.push_back("tree"); };
  tree.band->afterPaint = [&] { order.push_back("band"); };
  tree.rest->afterPaint = [&] { order.push_back("rest"); };
  ASSERT_TRUE(pw.manager.AddPostPaint(tree.rest));
  ASSERT_TRUE(pw.manager.AddPostPaint(tree.band));
  pw.Paint();
  EXPECT_EQ(order, (std::vector<std::string>{"tree", "rest", "band"}));
  ASSERT_TRUE(pw.manager.SetPostPaintIndex(tree.band, 0));
  order.clear();
  pw.Paint();
  EXPECT_EQ(order, (std::vector<std::string>{"tree", "band", "rest"}));
}

TEST_F(BandWindowTest, ShowUpdateRectFramesTheDirtyRectangleInRed) {
  pw.manager.SetShowUpdateRect(true);
  RECT dirty = {10, 30, 50, 70};
  ::InvalidateRect(pw.hwnd(), &dirty, FALSE);
  ::UpdateWindow(pw.hwnd());
  auto shot = GrabWindow(pw.hwnd(), 120, 80);
  const DWORD frame = 0x00DC0000;
  EXPECT_TRUE(shot->AllPixels({10, 30, 50, 31}, frame, 0x00FFFFFF));
  EXPECT_TRUE(shot->AllPixels({10, 30, 11, 70}, frame, 0x00FFFFFF));
  EXPECT_TRUE(shot->AllPixels({49, 30, 50, 70}, frame, 0x00FFFFFF));
  EXPECT_TRUE(shot->AllPixels({11, 31, 49, 69}, Rgb(kGreen), 0x00FFFFFF));  // null brush
}

TEST_F(PaintManagerPaintTest, WithoutATreeAPaintOnlyValidates) {
  PaintedWindow pw(40, 40, 120, 80);
  pw.Paint();
  PumpFor(50);  // a paint left pending, if any, would show by now
  RECT update = {};
  EXPECT_FALSE(::GetUpdateRect(pw.hwnd(), &update, FALSE));
  EXPECT_EQ(pw.manager.GetPaintOffscreenBitmap(), nullptr);
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 0);
}

TEST_F(BandWindowTest, AnIdleWindowIsNotRepainted) {
  PumpFor(100);  // what the first paint left queued is done before the paints are counted
  const int before = pw.paints;
  PumpFor(500);  // a repaint, if any, would come by now
  EXPECT_EQ(pw.paints, before);
}

// ---------------------------------------------------------------- WM_PRINTCLIENT

TEST_F(BandWindowTest, PrintClientPaintsIntoTheGivenContextAndAnswersNotHandled) {
  // A native child window hears WM_PRINT with the context moved to its place.
  TestWindow child;
  POINT childOrigin = {1, 1};
  LPARAM childFlags = 0;
  child.onMessage = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
    if (msg != WM_PRINT) return false;
    ::GetWindowOrgEx(reinterpret_cast<HDC>(wParam), &childOrigin);
    childFlags = lParam;
    return true;
  };
  ASSERT_NE(child.Create(pw.hwnd(), L"child", WS_CHILD | WS_VISIBLE, 0, 70, 50, 20, 20), nullptr);

  CDibCanvas canvas(120, 80, 0xFF000000);
  LRESULT answer = 12345;
  EXPECT_FALSE(pw.manager.MessageHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()),
                                         PRF_CLIENT | PRF_CHILDREN, answer));
  EXPECT_TRUE(canvas.AllPixels({0, 0, 120, 20}, Rgb(kRed), 0x00FFFFFF));
  EXPECT_TRUE(canvas.AllPixels({0, 20, 120, 80}, Rgb(kGreen), 0x00FFFFFF));
  EXPECT_EQ(childOrigin.x, -70);
  EXPECT_EQ(childOrigin.y, -50);
  EXPECT_EQ(childFlags, PRF_CLIENT | PRF_CHILDREN | PRF_NONCLIENT);
  // The context is handed back as it came.
  POINT origin = {1, 1};
  ::GetWindowOrgEx(canvas.DC(), &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  EXPECT_FALSE(pw.manager.MessageHandler(WM_PRINTCLIENT, 0, PRF_CLIENT, answer));
}

// ---------------------------------------------------------------- the layered path

// A window of one colour under the layered window, so that see-through pixels show it.
class Underlay {
 public:
  explicit Underlay(const RECT& rc) {
    window.onMessage = [](UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
      if (msg != WM_ERASEBKGND) return false;
      RECT client = {};
      ::GetClientRect(::WindowFromDC(reinterpret_cast<HDC>(wParam)), &client);
      HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 255));
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      ::DeleteObject(brush);
      *result = 1;
      return true;
    };
    window.Create(nullptr, L"underlay", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, rc.left, rc.top,
                  rc.right - rc.left, rc.bottom - rc.top);
    ::RedrawWindow(window.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  TestWindow window;
};

// A picture written as a PNG into the resource folder for the duration of a test.
class ScratchPicture {
 public:
  ScratchPicture(const wchar_t* name, int width, int height, const std::vector<DWORD>& argb)
      : folder_(testpaths::ScratchDir()) {
    const std::string png = testsupport::EncodePng(width, height, argb);
    written_ = testpaths::WriteFileBytes(testpaths::ScratchDir() + L"\\" + name, png.data(),
                                         png.size());
  }
  bool written() const { return written_; }

 private:
  testsupport::CResourcePathScope folder_;
  bool written_ = false;
};

// Left half opaque red, right half magenta (keyed out by the mask).
std::vector<DWORD> HalfKeyedPixels(int width, int height) {
  std::vector<DWORD> pixels(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = x < width / 2 ? kRed : kMagenta;
  }
  return pixels;
}

TEST_F(PaintManagerPaintTest, LayeredPathShowsWhatLiesBelowWherePicturesAreKeyedOut) {
  ScratchPicture picture(L"keyed.png", 80, 60, HalfKeyedPixels(80, 60));
  ASSERT_TRUE(picture.written());
  const RECT place = {1300, 700, 1380, 760};
  Underlay below(place);
  PaintedWindow pw(place.left, place.top, 80, 60, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  pw.manager.SetBackgroundTransparent(true);
  ProbeControl* root = new ProbeControl;
  root->SetBkImage(L"file='keyed.png' mask='0xffff00ff'");
  ASSERT_TRUE(pw.manager.AttachDialog(root));
  EXPECT_FALSE(pw.manager.IsLayered());
  pw.Paint();
  EXPECT_TRUE(PumpUntil([&] { return pw.manager.IsLayered(); }, "the window to turn layered"));
  EXPECT_EQ(pw.listener.Count(L"windowinit"), 1);
  EXPECT_EQ(pw.manager.GetPaintOffscreenBitmap(), nullptr);  // the normal path's

  EXPECT_TRUE(ScreenShows(place, {{{2, 2, 38, 58}, kRed}, {{42, 2, 78, 58}, kBlue}}));

  // Every paint paints the whole client area anew, and nothing repaints while idle.
  const int paints = root->paints;
  const int windowPaints = pw.paints;
  RECT dirty = {0, 0, 5, 5};
  ::InvalidateRect(pw.hwnd(), &dirty, FALSE);
  ::UpdateWindow(pw.hwnd());
  EXPECT_EQ(root->paints, paints + 1);
  ASSERT_TRUE(PumpUntil([&] { return pw.paints >= windowPaints + 1; }, "the window's paint"));
  PumpFor(300);  // a second, if any, would come by now
  EXPECT_EQ(pw.paints, windowPaints + 1);
}

TEST_F(PaintManagerPaintTest, LayeredWindowFollowsItsNewSizeAndPlace) {
  ScratchPicture green(L"green.png", 4, 4, std::vector<DWORD>(16, kGreen));
  ASSERT_TRUE(green.written());
  const RECT place = {1300, 820, 1360, 860};
  Underlay below({1300, 820, 1400, 900});
  PaintedWindow pw(place.left, place.top, 60, 40, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  pw.manager.SetBackgroundTransparent(true);
  // Opaque colour fills leave the alpha channel alone, so the layered window's content is
  // a picture.
  ProbeControl* root = new ProbeControl;
  root->SetBkImage(L"green.png");
  ASSERT_TRUE(pw.manager.AttachDialog(root));
  pw.Paint();
  ::SetWindowPos(pw.hwnd(), nullptr, 1310, 830, 80, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  pw.Paint();
  const RECT expected = {0, 0, 80, 60};
  EXPECT_TRUE(PumpUntil([&] { return ::EqualRect(&root->GetPos(), &expected) != FALSE; },
                        "the tree laid out at 80 x 60"));
  const RECT around = {1300, 820, 1400, 900};
  EXPECT_TRUE(ScreenShows(around, {{{10, 10, 90, 70}, kGreen}, {{0, 0, 100, 10}, kBlue}}));
}

// ---------------------------------------------------------------- the drawn shadow

TEST_F(PaintManagerPaintTest, ShadowPiecesAreCutFromThePictureAndPlacedAroundTheContent) {
  CPaintManagerUI manager;
  manager.SetWindowShadowImage(L"shadow.png");
  manager.SetTopleftShadowRect(0, 0, 10, 12);
  manager.SetToprightShadowRect(30, 0, 8, 14);
  manager.SetBottomleftShadowRect(0, 40, 6, 9);
  manager.SetBottomrightShadowRect(30, 40, 8, 9);
  manager.CalMiddleShadowRect();
  const RECT window = {0, 0, 200, 100};
  SkinUI::TWindowShadowInfo info = {};
  manager.CalRealShadowRect(window, info);
  // R = 200 - 8, B = 100 - 9.
  const struct {
    const char* piece;
    RECT got;
    RECT expected;
  } cases[] = {
      {"top-left", info.topLeft, {0, 0, 10, 12}},
      {"top", info.top, {10, 0, 192, 12}},
      {"top-right", info.topRight, {192, 0, 200, 14}},
      {"left", info.left, {0, 12, 10, 91}},
      {"right", info.right, {192, 14, 200, 91}},
      {"bottom-left", info.bottomLeft, {0, 91, 6, 100}},
      {"bottom", info.bottom, {6, 91, 192, 100}},
      {"bottom-right", info.bottomRight, {192, 91, 200, 100}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(::EqualRect(&c.got, &c.expected))
        << c.piece << ": " << c.got.left << "," << c.got.top << "," << c.got.right << ","
        << c.got.bottom;
  }

  WCHAR description[512];
  manager.GenerateShadowRenderString(manager.GetTopShadowRect(), info.top, description, 512);
  EXPECT_STREQ(description, L"file='shadow.png' dest='10,0,192,12' source='10,0,30,12'");
  // A name too long for the buffer is cut, not written past the end.
  manager.SetWindowShadowImage(std::wstring(600, L'x').c_str());
  WCHAR small[16 + 1];
  small[16] = L'#';
  manager.GenerateShadowRenderString(info.top, info.top, small, 16);
  EXPECT_EQ(small[16], L'#');
  EXPECT_EQ(wcslen(small), 15u);

  RECT content = window;
  manager.DrawWindowShadow(content);
  const RECT inner = {10, 12, 192, 91};
  EXPECT_TRUE(::EqualRect(&content, &inner));
}

TEST_F(PaintManagerPaintTest, LayeredWindowWithShadowPaintsTheTreeInsideTheShadow) {
  // A 20 x 20 red shadow picture cut into 5-pixel corners and edges.
  std::vector<DWORD> pixels(20 * 20, kRed);
  ScratchPicture picture(L"shadow.png", 20, 20, pixels);
  ScratchPicture green(L"green.png", 4, 4, std::vector<DWORD>(16, kGreen));
  ASSERT_TRUE(picture.written() && green.written());
  const RECT place = {1420, 700, 1500, 760};
  Underlay below(place);
  PaintedWindow pw(place.left, place.top, 80, 60, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  pw.manager.SetBackgroundTransparent(true);
  pw.manager.SetHasWindowShadow(true);
  pw.manager.SetWindowShadowImage(L"shadow.png");
  pw.manager.SetTopleftShadowRect(0, 0, 5, 5);
  pw.manager.SetToprightShadowRect(15, 0, 5, 5);
  pw.manager.SetBottomleftShadowRect(0, 15, 5, 5);
  pw.manager.SetBottomrightShadowRect(15, 15, 5, 5);
  pw.manager.CalMiddleShadowRect();
  // Opaque colour fills leave the alpha channel alone, so the layered window's content is
  // a picture.
  // A container root, as in every skin: it clips its painting to the paint rectangle.
  ProbeLayout* root = new ProbeLayout;
  root->SetBkImage(L"green.png");
  ASSERT_TRUE(pw.manager.AttachDialog(root));
  pw.Paint();
  // The tree is laid out over the whole client area but painted only inside the shadow.
  EXPECT_TRUE(ScreenShows(place, {{{0, 0, 80, 5}, kRed},
                                  {{0, 55, 80, 60}, kRed},
                                  {{0, 5, 5, 55}, kRed},
                                  {{75, 5, 80, 55}, kRed},
                                  {{5, 5, 75, 55}, kGreen}}));
}

// ---------------------------------------------------------------- resources

class PaintResourcesTest : public PaintManagerPaintTest {
 protected:
  void SetUp() override {
    CGdiObjectCounter::Install();
    // The first manager of the process makes what all of them share.
    CPaintManagerUI first;
  }
};

TEST_F(PaintResourcesTest, AThousandRepaintsAndResizesKeepTheObjectCount) {
  PaintedWindow pw(40, 40, 120, 80);
  BandTree tree;
  tree.band->SetBorderSize(2);
  tree.band->SetBorderColor(kBlue);
  tree.band->SetText(L"band");
  ASSERT_TRUE(pw.manager.AttachDialog(tree.root));
  pw.manager.SetShowUpdateRect(true);
  pw.Paint();
  const size_t live = CGdiObjectCounter::Live();
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  for (int round = 0; round < 1000; ++round) {
    if (round % 10 == 0) {
      ::SetWindowPos(pw.hwnd(), nullptr, 0, 0, 100 + round % 70, 60 + round % 50,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (round % 100 == 50) pw.manager.SetBackgroundTransparent(round % 200 == 50);
    if (round % 7 == 0) tree.rest->NeedUpdate();
    pw.Paint();
  }
  pw.manager.SetBackgroundTransparent(false);
  pw.Paint();
  EXPECT_EQ(CGdiObjectCounter::Live(), live);
  EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), counted);
}

TEST_F(PaintResourcesTest, AManagerGivesBackEverythingItMadeAndLeavesTheList) {
  const size_t live = CGdiObjectCounter::Live();
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  CPaintManagerUI* seen = nullptr;
  {
    ScratchPicture picture(L"owned.png", 8, 8, std::vector<DWORD>(64, kRed));
    PaintedWindow pw(40, 40, 120, 80);
    seen = &pw.manager;
    BandTree tree;
    tree.rest->SetBkImage(L"owned.png");
    pw.manager.AddFont(L"Arial", 14, true, false, false);
    pw.manager.SetDefaultFont(L"Arial", 12, false, false, false);
    ASSERT_TRUE(pw.manager.AttachDialog(tree.root));
    pw.Paint();
    pw.manager.SetBackgroundTransparent(true);
    pw.Paint();
    EXPECT_GT(CGdiObjectCounter::Live(), live);
    EXPECT_GE(CPaintManagerUI::m_aPreMessages.Find(seen), 0);
  }
  EXPECT_LT(CPaintManagerUI::m_aPreMessages.Find(seen), 0);
  EXPECT_EQ(CGdiObjectCounter::Live(), live);
  EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), counted);
}

TEST_F(PaintResourcesTest, ReloadSkinReloadsThePicturesOfEveryAttachedManager) {
  ScratchPicture picture(L"reload.png", 4, 4, std::vector<DWORD>(16, kRed));
  PaintedWindow one(40, 40, 50, 50);
  PaintedWindow two(100, 40, 50, 50);
  SkinUI::TImageInfo* first = one.manager.GetImageEx(L"reload.png");
  SkinUI::TImageInfo* second = two.manager.GetImageEx(L"reload.png");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const HBITMAP before[] = {first->bitmap, second->bitmap};
  const std::string png = testsupport::EncodePng(6, 5, std::vector<DWORD>(30, kGreen));
  ASSERT_TRUE(testpaths::WriteFileBytes(testpaths::ScratchDir() + L"\\reload.png", png.data(),
                                        png.size()));
  CPaintManagerUI::ReloadSkin();
  EXPECT_EQ(first->width, 6);
  EXPECT_EQ(second->width, 6);
  EXPECT_NE(first->bitmap, before[0]);
  EXPECT_NE(second->bitmap, before[1]);
}

TEST_F(PaintManagerPaintTest, AccessorsAnswerTheWindowAndItsStyle) {
  PaintedWindow pw(40, 40, 120, 80);
  EXPECT_NE(pw.manager.GetPaintDC(), nullptr);
  EXPECT_EQ(::WindowFromDC(pw.manager.GetPaintDC()), pw.hwnd());
  EXPECT_FALSE(pw.manager.IsAlphaBackground());
  pw.manager.SetBackgroundTransparent(true);
  EXPECT_TRUE(pw.manager.IsAlphaBackground());
  EXPECT_FALSE(pw.manager.IsLayered());
  pw.manager.SetTransparent(128);
  EXPECT_TRUE(pw.manager.IsLayered());
  CPaintManagerUI windowless;
  EXPECT_EQ(windowless.GetPaintDC(), nullptr);
  EXPECT_FALSE(windowless.IsLayered());
}

}  // namespace
