// Frames that end their own window from inside a handler: a click that destroys the window
// or sends it WM_CLOSE, and a key filter that destroys it during pre-translation. The frame
// deletes itself when its window is finally gone; that must wait until nothing of the frame,
// its paint manager or its controls is still running for the message that ended it.
#include <gtest/gtest.h>

#include <cwchar>

#include "engine/controls/ButtonUI.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowImplBase.h"
#include "window/TestWindow.h"

using SkinUI::CButtonUI;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::CSkinString;
using SkinUI::TEventUI;
using SkinUI::TNotifyUI;
using SkinUI::WindowImplBase;

namespace {

const DWORD kFrameStyle = 0x96C80000;

// How deep each layer is in a message at this moment. Globals, so that they can be read
// and unwound whatever became of the frame.
int g_handlerDepth = 0;  // the frame's HandleMessage
int g_filterDepth = 0;   // the frame's pre-message filter
int g_eventDepth = 0;    // a button's DoEvent

// What the frame saw when it was told that its window is gone.
struct FinalRecord {
  int finals = 0;
  int handlerDepth = -1;
  int filterDepth = -1;
  int eventDepth = -1;
};

class DepthButtonUI : public CButtonUI {
 public:
  void DoEvent(TEventUI& event) override {
    ++g_eventDepth;
    CButtonUI::DoEvent(event);
    --g_eventDepth;
  }
};

enum class Ending { DestroyWindow, SendClose };

const wchar_t* EndingName(Ending ending) {
  return ending == Ending::DestroyWindow ? L"DestroyWindow" : L"WM_CLOSE";
}

// A heap frame that deletes itself at the end of its window, as the client's frames do.
class SelfEndingFrame : public WindowImplBase {
 public:
  SelfEndingFrame(Ending ending, FinalRecord& record) : ending_(ending), record_(record) {}

  HWND Open() {
    if (Create(nullptr, L"ending", kFrameStyle, 0, 0, 0, 0, 0) == nullptr) return nullptr;
    ::SetWindowPos(hwnd, nullptr, 100, 100, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    paintManager.GetRoot()->SetPos(client);
    return hwnd;
  }
  LPARAM ButtonCentre() {
    const RECT& rc = paintManager.FindControl(L"quit")->GetPos();
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }

 protected:
  LPCWSTR GetWindowClass() const override { return L"SkinUISelfEndingFrame"; }
  CSkinString GetSkinDirectory() override { return L""; }
  CSkinString GetSkinDocument() override {
    return L"<Window><VerticalLayout><DepthButton name=\"quit\"/></VerticalLayout></Window>";
  }
  CControlUI* CreateControl(LPCWSTR pstrClass) override {
    return std::wcscmp(pstrClass, L"DepthButton") == 0 ? new DepthButtonUI : nullptr;
  }

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    ++g_handlerDepth;
    const LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    --g_handlerDepth;
    return result;
  }
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
    ++g_filterDepth;
    const LRESULT result = WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
    --g_filterDepth;
    return result;
  }

  void OnClick(TNotifyUI& msg) override {
    if (msg.sender->GetName() == L"quit") End();
  }
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override {
    if (wParam == VK_ESCAPE) End();
    return 0;
  }

  void OnFinalMessage(HWND hWnd) override {
    WindowImplBase::OnFinalMessage(hWnd);
    ++record_.finals;
    record_.handlerDepth = g_handlerDepth;
    record_.filterDepth = g_filterDepth;
    record_.eventDepth = g_eventDepth;
    delete this;
  }

 private:
  ~SelfEndingFrame() override = default;

  void End() {
    if (ending_ == Ending::DestroyWindow) {
      ::DestroyWindow(hwnd);
    } else {
      // The base leaves WM_CLOSE to the default procedure, which destroys the window.
      ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    }
  }

  Ending ending_;
  FinalRecord& record_;
};

class FrameLifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handlerDepth = g_filterDepth = g_eventDepth = 0;
    resourcePath_ = CPaintManagerUI::GetResourcePath();
  }
  void TearDown() override {
    windowtest::DrainQueue();
    CPaintManagerUI::SetResourcePath(resourcePath_);
  }

  CSkinString resourcePath_;
};

TEST_F(FrameLifetimeTest, AClickThatEndsTheWindowFinishesBeforeTheFrameGoes) {
  for (Ending ending : {Ending::DestroyWindow, Ending::SendClose}) {
    FinalRecord record;
    SelfEndingFrame* frame = new SelfEndingFrame(ending, record);
    HWND window = frame->Open();
    ASSERT_NE(window, nullptr);
    const LPARAM at = frame->ButtonCentre();
    ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);  // the click; `frame` is gone after it

    EXPECT_FALSE(::IsWindow(window)) << EndingName(ending);
    EXPECT_EQ(record.finals, 1) << EndingName(ending);
    EXPECT_EQ(record.eventDepth, 0) << EndingName(ending) << ": the button was still in its click";
    EXPECT_EQ(record.handlerDepth, 0) << EndingName(ending) << ": the frame was still dispatching";
    windowtest::DrainQueue();
  }
}

TEST_F(FrameLifetimeTest, AKeyFilterThatEndsTheWindowFinishesBeforeTheFrameGoes) {
  for (Ending ending : {Ending::DestroyWindow, Ending::SendClose}) {
    FinalRecord record;
    SelfEndingFrame* frame = new SelfEndingFrame(ending, record);
    HWND window = frame->Open();
    ASSERT_NE(window, nullptr);
    // Pre-translation runs outside the window procedure, as the message loop runs it.
    MSG msg = {};
    msg.hwnd = window;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    msg.lParam = windowtest::KeyDownLParam(VK_ESCAPE);
    CPaintManagerUI::TranslateMessage(&msg);

    EXPECT_FALSE(::IsWindow(window)) << EndingName(ending);
    EXPECT_EQ(record.finals, 1) << EndingName(ending);
    EXPECT_EQ(record.filterDepth, 0) << EndingName(ending) << ": the filter was still running";
    windowtest::DrainQueue();
  }
}

// A window that is destroyed while it is not dispatching anything hears of it at once.
TEST_F(FrameLifetimeTest, AWindowDestroyedFromOutsideEndsAtOnce) {
  FinalRecord record;
  SelfEndingFrame* frame = new SelfEndingFrame(Ending::DestroyWindow, record);
  HWND window = frame->Open();
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);
  EXPECT_EQ(record.finals, 1);
}

// The wrapper's own bookkeeping, with a plain window: a destruction inside a nested
// dispatch is reported once, after the outermost dispatch, with the handle it had.
TEST_F(FrameLifetimeTest, FinalMessageWaitsForTheOutermostDispatch) {
  windowtest::TestWindow window;
  int depth = 0;
  int depthAtFinal = -1;
  ASSERT_NE(window.Create(nullptr, L"nested", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
  HWND handle = window.GetHWND();
  window.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message != WM_APP) return false;
    ++depth;
    if (wParam < 2) {
      ::SendMessageW(handle, WM_APP, wParam + 1, 0);
    } else {
      ::DestroyWindow(handle);
      EXPECT_EQ(window.finalMessages, 0) << "reported inside the dispatch";
      EXPECT_EQ(window.GetHWND(), nullptr) << "unbound at once all the same";
    }
    --depth;
    return true;
  };
  window.onFinal = [&] { depthAtFinal = depth; };
  ::SendMessageW(handle, WM_APP, 0, 0);
  EXPECT_EQ(window.finalMessages, 1);
  EXPECT_EQ(window.finalWindow, handle);
  EXPECT_EQ(depthAtFinal, 0);
}

}  // namespace
