#include "app/MicroClientLogin.h"

#include "app/ClientConfig.h"
#include "app/FirstPaintReport.h"
#include "app/InstanceActivation.h"
#include "app/LoginWindowAccess.h"
#include "app/MircroClientWebFrame.h"
#include "engine/controls/ControlUI.h"
#include "resources/resource.h"

using SkinUI::CControlUI;
using SkinUI::CSkinString;
using SkinUI::TNotifyUI;

namespace {

// WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_CAPTION and WS_SYSMENU; the
// frame takes the caption away again when it is created.
const DWORD kWebFrameStyle = 0x96C80000;

BOOL CALLBACK HideShownWindow(HWND window, LPARAM /*lParam*/) {
  if (::IsWindowVisible(window)) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                       SWP_NOOWNERZORDER);
  }
  return TRUE;
}

}  // namespace

CMicroClientLogin::CMicroClientLogin() : webFrame(nullptr), wasIconic(false), appearing(false) {}

CMicroClientLogin::~CMicroClientLogin() { ForgetLoginWindow(this); }

LPCWSTR CMicroClientLogin::GetWindowClass() const { return L"vumo"; }

CSkinString CMicroClientLogin::GetSkinDirectory() { return L".\\"; }

CSkinString CMicroClientLogin::GetSkinDocument() { return L"login.xml"; }

SkinUI::SKIN_RESOURCETYPE CMicroClientLogin::GetResourceType() const {
  return SkinUI::SKIN_RESTYPE_ZIPRESOURCE;
}

UINT32 CMicroClientLogin::GetResourceID() const { return IDR_SKIN_ARCHIVE; }

bool CMicroClientLogin::NeedsSkinArchive() const { return true; }

LRESULT CMicroClientLogin::ResponseDefaultKeyEvent(WPARAM /*wParam*/) { return 0; }

LRESULT CMicroClientLogin::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A second start asks for the client; the login window answers while it is the one shown.
  static const UINT activation = InstanceActivationMessage(GetClientConfig().clientName);
  if (activation != 0 && uMsg == activation) {
    BringVisibleWindowToFront(hwnd);
    return 0;
  }
  // The web login frame follows every move and resize, from the entry's centring on.
  if (uMsg == WM_SIZE || uMsg == WM_MOVE) KeepWebFrameInPlace();
  if (uMsg == WM_WINDOWPOSCHANGED && lParam != 0) {
    const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    const bool iconic = ::IsIconic(hwnd) != FALSE;
    // Shown, or restored: the window appears (again) at its next paint.
    if ((pos->flags & SWP_SHOWWINDOW) != 0 || (wasIconic && !iconic)) appearing = true;
    wasIconic = iconic;
  }
  const LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  // The start-up benchmark's report ends the process once the first picture is out.
  if (uMsg == WM_PAINT && IsFirstPaintReportArmed()) ReportFirstPaintAndExit();
  // A paint never ends the window; other messages may have, so nothing else touches it here.
  if (uMsg == WM_PAINT && appearing) {
    appearing = false;
    KeepWebFrameOnTop();
  }
  return result;
}

void CMicroClientLogin::KeepWebFrameOnTop() {
  if (webFrame == nullptr) return;
  HWND frame = webFrame->GetHWND();
  if (frame == nullptr || !::IsWindowVisible(frame)) return;
  // The system keeps an owned window above its owner. A display server that stacks windows
  // in the order they appear (X under Wine without a window manager) puts the login window
  // over the frame instead: being see-through, the login window appears only with its first
  // picture, after the frame, and again after each restore. Such a server restacks a window
  // only when its place in the z-order really changes, so the frame goes under its owner and
  // straight back on top, which leaves the z-order as it was.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  ::SetWindowPos(frame, hwnd, 0, 0, 0, 0, keep);
  ::SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, keep);
}

void CMicroClientLogin::KeepWebFrameInPlace() {
  if (webFrame == nullptr) return;
  RECT window = {};
  if (!::GetWindowRect(hwnd, &window)) return;
  webFrame->PlaceFrame(window);
}

void CMicroClientLogin::ForgetWebFrame(const CMircroClientWebFrame* frame) {
  if (webFrame == frame) webFrame = nullptr;
}

void CMicroClientLogin::InitWindow() {
  const ClientConfig& config = GetClientConfig();
  SetIcon(IDI_MICROCLIENT);
  // The configuration is in 96-DPI units; the window is that size at its display's scale.
  const SIZE size = GetScale().Scale(config.loginFrameSize);
  ResizeClient(size.cx, size.cy);
  // The band is as high as the window is wide: with the shipped size it covers the whole
  // background, which drags the window wherever there is no button.
  RECT caption = {0, 0, 0, config.loginFrameSize.cx};
  paintManager.SetCaptionRect(caption);

  // The web login frame: a popup owned by this window, placed over loginWebRect of the
  // background at the first move and on every one after.
  CMircroClientWebFrame* frame = new CMircroClientWebFrame;
  frame->SetLoginWindow(this);
  webFrame = frame;
  frame->PlaceFrame(config.loginWebRect);
  if (frame->Create(hwnd, L"KamuWindow", kWebFrameStyle, 0, 0, 0, 0, 0, nullptr) != nullptr) {
    frame->ShowWindow(true, true);
  } else if (webFrame == frame) {
    // Never bound to a window: nothing else will delete it.
    webFrame = nullptr;
    frame->Discard();
  }

  PlaceButton(L"minbtn", config.miniRect);
  PlaceButton(L"closebtn", config.closeRect);
}

void CMicroClientLogin::PlaceButton(LPCWSTR name, const RECT& rect) {
  CControlUI* button = paintManager.FindControl(name);
  if (button == nullptr) return;
  if (!button->IsFloat()) button->SetFloat(true);
  SIZE position = {rect.left, rect.top};
  button->SetFixedXY(position);
  button->SetFixedWidth(rect.right - rect.left);
  button->SetFixedHeight(rect.bottom - rect.top);
}

void CMicroClientLogin::OnClick(TNotifyUI& msg) {
  const CSkinString name = msg.sender != nullptr ? msg.sender->GetName() : CSkinString();
  if (name == L"minbtn") {
    SendMessageW(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"closebtn") {
    // Posted: the window goes after this notification has been delivered.
    Close(IDOK);
  }
}

LRESULT CMicroClientLogin::OnClose(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                   BOOL& bHandled) {
  // The windows go one after another, and a browser closed on the way may take its time
  // (seconds, for some): the player sees every window of the client go at once instead. All
  // of them are this thread's: the login window, the web login frame, the game window and
  // whatever the browsers show.
  ::EnumThreadWindows(::GetCurrentThreadId(), HideShownWindow, 0);
  bHandled = FALSE;
  return 0;
}

LRESULT CMicroClientLogin::OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        BOOL& bHandled) {
  const LRESULT result = WindowImplBase::OnDpiChanged(uMsg, wParam, lParam, bHandled);
  KeepWebFrameInPlace();
  return result;
}

LRESULT CMicroClientLogin::OnDestroy(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                     BOOL& bHandled) {
  ::PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

void CMicroClientLogin::OnFinalMessage(HWND /*hWnd*/) { delete this; }
