// Long runs of input through the client's two interactive windows, built from the client's
// own resources (this test program carries them): the login window and the game window each
// take a stream of synthetic input, resizes and minimise/restore cycles, and afterwards hold
// no more memory, handles, GDI or user-interface objects than after their first hundred
// events. The counts come from MICROCLIENT_SOAK_EVENTS and MICROCLIENT_SOAK_RESIZES (each
// resize comes with a minimise/restore cycle); the defaults make a short run for every test
// run, `tools/dev.sh soak` makes the long one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/LoginWindowAccess.h"
#include "app/MicroClientLogin.h"
#include "app/MircroClientPlayFrame.h"
#include "engine/markup/Markup.h"
#include "engine/window/PaintManagerUI.h"
#include "soak/ProcessSample.h"
#include "soak/SyntheticInput.h"
#include "support/GdiObjectCounter.h"
#include "support/MessagePump.h"
#include "support/UserObjectCounter.h"

using SkinUI::CPaintManagerUI;
using testsupport::CGdiObjectCounter;
using testsupport::CUserObjectCounter;

namespace {

const DWORD kLoginStyle = 0x96C80000;  // as the client's entry creates the login window
const int kWarmUpEvents = 100;
// Growth of the heap that a run may show without anything having leaked: the heap keeps
// some bookkeeping of its own. A leak of even a few bytes an event goes far beyond it in a
// long run.
const SIZE_T kHeapSlack = 16 * 1024;
// Private bytes move in whole pages, and under Wine they include the display driver's own
// memory, which follows the sizes a window has had (seen: up to 0.8 MiB after a short run
// whose heap in use did not grow). A leaked bitmap of the smallest size a run gives a
// window (640 x 240, 32 bits) is 0.6 MiB; a leak an event adds up far beyond this.
const SIZE_T kPrivateSlack = 2 * 1024 * 1024;

int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text != nullptr ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

struct TSoakCounts {
  int events = Setting("MICROCLIENT_SOAK_EVENTS", 400);
  int resizes = Setting("MICROCLIENT_SOAK_RESIZES", 10);
};

void LoadConfiguration() {
  SkinUI::CMarkup markup;
  LoadClientConfigResource(CPaintManagerUI::GetResourceDll(), markup, GetClientConfig());
}

// The game window's title bar ends in seven 27-pixel buttons: full screen, screenshot,
// customer service, ..., close (counted from the right edge of the client area).
const RECT kGameCloseButton = {27, 0, 0, 27};
const RECT kGameServiceButton = {135, 0, 108, 27};
const RECT kGameScreenshotButton = {162, 0, 135, 27};
const RECT kGameFullScreenButton = {189, 0, 162, 27};

// Wine's browser object makes its document window a moment after the first navigation; a
// window made during the run would count as one the run left behind, so the run starts once
// it is there.
BOOL CALLBACK FindDocumentView(HWND child, LPARAM found) {
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (std::wcscmp(name, L"Shell DocObject View") != 0) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

::testing::AssertionResult WaitForBrowserDocument(HWND frame) {
  return testsupport::WaitUntil(
      [frame] {
        bool found = false;
        ::EnumChildWindows(frame, FindDocumentView, reinterpret_cast<LPARAM>(&found));
        return found;
      },
      "the browser's document window (class \"Shell DocObject View\")", &CSyntheticInput::Pump);
}

// Windows that other code makes once, a moment after the first use (Wine's download
// machinery makes a hidden window at the browser's first refresh): handles messages until
// the number of windows has stayed the same for a second, for at most ten seconds.
void SettleWindows() {
  const DWORD start = ::GetTickCount();
  DWORD stableSince = start;
  size_t windows = CUserObjectCounter::Live().windows;
  while (::GetTickCount() - stableSince < 1000 && ::GetTickCount() - start < 10000) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    CSyntheticInput::Pump();
    const size_t now = CUserObjectCounter::Live().windows;
    if (now != windows) {
      windows = now;
      stableSince = ::GetTickCount();
    }
  }
}

// Somewhere for the focus to go and come back from.
class FocusPartner {
 public:
  FocusPartner()
      : window(::CreateWindowExW(0, L"STATIC", L"soak focus partner", WS_POPUP | WS_VISIBLE, 0, 0, 40,
                                 40, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr)) {}
  ~FocusPartner() {
    if (window != nullptr) ::DestroyWindow(window);
  }
  HWND window;
};

// Runs the soak on a window whose buttons to avoid are already known, first visiting the
// given button points (a negative x counts from the client area's right edge); answers the
// samples after the warm-up and at the end, taken with the window at the same size and state.
void Soak(CSyntheticInput& input, HWND window, const std::vector<POINT>& buttons, const char* name,
          CProcessSample& before, CProcessSample& after) {
  const TSoakCounts counts;
  const int resizeEvery = counts.events / counts.resizes > 0 ? counts.events / counts.resizes : 1;
  int resizes = 0;
  RECT baseRect = {};
  bool baseZoomed = false;
  bool sampled = false;
  // At the window's own size, where the buttons are sure to be inside it.
  for (POINT at : buttons) {
    if (::IsIconic(window)) {
      ::ShowWindow(window, SW_RESTORE);
      CSyntheticInput::Pump();
    }
    RECT client = {};
    ::GetClientRect(window, &client);
    if (at.x < 0) at.x += client.right;
    input.Visit(at);
  }
  // A visited minimise button leaves the window minimised.
  ::ShowWindow(window, SW_RESTORE);
  CSyntheticInput::Pump();
  SettleWindows();
  while (input.Posted() < counts.events) {
    if (input.Posted() >= resizes * resizeEvery && resizes < counts.resizes) {
      input.Resize();
      input.MinimiseAndRestore();
      ++resizes;
    }
    input.Event();
    if (!sampled && input.Posted() >= kWarmUpEvents) {
      ::GetWindowRect(window, &baseRect);
      baseZoomed = ::IsZoomed(window) != FALSE;
      before = CProcessSample::Take();
      sampled = true;
    }
  }
  // Back to the size and state of the first sample: a window's off-screen bitmaps follow its
  // size, and the comparison is about what the run left behind.
  ::ShowWindow(window, SW_RESTORE);
  ::SetWindowPos(window, nullptr, baseRect.left, baseRect.top, baseRect.right - baseRect.left,
                 baseRect.bottom - baseRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (baseZoomed) ::ShowWindow(window, SW_MAXIMIZE);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CSyntheticInput::Pump();
  after = CProcessSample::Take();
  printf("soak %s: %d events, %d resizes, %d minimise/restore cycles\n  after %d events: %s\n"
         "  at the end:      %s\n",
         name, input.Posted(), resizes, resizes, kWarmUpEvents, before.Describe().c_str(),
         after.Describe().c_str());
  fflush(stdout);
}

void ExpectNothingLeaked(const CProcessSample& before, const CProcessSample& after) {
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
  EXPECT_EQ(after.user.windows, before.user.windows);
  EXPECT_EQ(after.user.icons, before.user.icons);
  EXPECT_EQ(after.user.menus, before.user.menus);
  EXPECT_EQ(after.user.deviceContexts, before.user.deviceContexts);
  EXPECT_LE(after.heapBytes, before.heapBytes + kHeapSlack);
  EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateSlack);
}

class FrameSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGdiObjectCounter::Install();
    CUserObjectCounter::Install();
    LoadConfiguration();
  }
};

TEST_F(FrameSoakTest, LoginWindowHoldsNoMoreAfterALongRun) {
  FocusPartner partner;
  CMicroClientLogin* login = GetLoginWindow();
  ASSERT_NE(login, nullptr);
  HWND window = login->Create(nullptr, L"Varnholm", kLoginStyle, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, nullptr);
  login->CenterWindow();
  ::ShowWindow(window, SW_SHOWNORMAL);
  CSyntheticInput::Pump();

  CSyntheticInput input(window, partner.window, 20261215u);
  // Its close button ends the window and the run.
  input.AvoidPressing(GetClientConfig().closeRect);
  CProcessSample before;
  CProcessSample after;
  const RECT& minimise = GetClientConfig().miniRect;
  const RECT& close = GetClientConfig().closeRect;
  // Minimise last: a minimised window paints nothing. The first press after the window
  // appears draws no pushed picture (seen here, under Wine), so minimise is visited twice.
  const POINT minimiseCentre = {(minimise.left + minimise.right) / 2,
                                (minimise.top + minimise.bottom) / 2};
  const std::vector<POINT> buttons = {
      {(close.left + close.right) / 2, (close.top + close.bottom) / 2}, minimiseCentre,
      minimiseCentre};
  Soak(input, window, buttons, "login window", before, after);
  ASSERT_TRUE(::IsWindow(window)) << "the run ended the window";
  ExpectNothingLeaked(before, after);

  login->Close(IDOK);
  CSyntheticInput::Pump();
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the end posts quit";
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(FrameSoakTest, GameWindowHoldsNoMoreAfterALongRun) {
  FocusPartner partner;
  // Made, centred, as the client makes it.
  CMircroClientPlayFrame* game = GetClientWindows().OpenGameWindow(L"about:blank");
  ASSERT_NE(game, nullptr);
  HWND window = game->GetHWND();
  ::SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  CSyntheticInput::Pump();
  ASSERT_TRUE(WaitForBrowserDocument(window));

  CSyntheticInput input(window, partner.window, 20261216u);
  // The close button asks the exit question (a modal box); customer service would start
  // the shell on whatever this test program carries after its sections.
  input.AvoidPressing(kGameCloseButton, true);
  input.AvoidPressing(kGameServiceButton, true);
  // A screenshot is a file in the player's Pictures folder; full screen takes the window's
  // corners (a region) away until it ends, which a count at the end would take for a leak.
  input.AvoidPressing(kGameScreenshotButton, true);
  input.AvoidPressing(kGameFullScreenButton, true);
  CProcessSample before;
  CProcessSample after;
  // Refresh (twice: the first press after the window appears may draw nothing), restore
  // (which shows maximise in its place), maximise, close and minimise.
  const std::vector<POINT> buttons = {{-95, 13}, {-95, 13}, {-41, 13},
                                      {-41, 13}, {-14, 13}, {-68, 13}};
  Soak(input, window, buttons, "game window", before, after);
  ASSERT_TRUE(::IsWindow(window)) << "the run ended the window";
  ExpectNothingLeaked(before, after);

  ::DestroyWindow(window);
  CSyntheticInput::Pump();
}

}  // namespace
