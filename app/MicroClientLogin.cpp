#include "app/MicroClientLogin.h"

#include "app/ClientConfig.h"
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

}  // namespace

CMicroClientLogin::CMicroClientLogin() : webFrame(nullptr) {}

CMicroClientLogin::~CMicroClientLogin() { ForgetLoginWindow(this); }

LPCWSTR CMicroClientLogin::GetWindowClass() const { return L"vumo"; }

CSkinString CMicroClientLogin::GetSkinDirectory() { return L".\\"; }

CSkinString CMicroClientLogin::GetSkinDocument() { return L"login.xml"; }

SkinUI::SKIN_RESOURCETYPE CMicroClientLogin::GetResourceType() const {
  return SkinUI::SKIN_RESTYPE_ZIPRESOURCE;
}

UINT32 CMicroClientLogin::GetResourceID() const { return IDR_SKIN_ARCHIVE; }

LRESULT CMicroClientLogin::ResponseDefaultKeyEvent(WPARAM /*wParam*/) { return 0; }

LRESULT CMicroClientLogin::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The web login frame follows every move and resize, from the entry's centring on.
  if (uMsg == WM_SIZE || uMsg == WM_MOVE) KeepWebFrameInPlace();
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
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
  ResizeClient(config.loginFrameSize.cx, config.loginFrameSize.cy);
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

LRESULT CMicroClientLogin::OnDestroy(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                     BOOL& bHandled) {
  ::PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

void CMicroClientLogin::OnFinalMessage(HWND /*hWnd*/) { delete this; }
