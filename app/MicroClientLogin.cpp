#include "app/MicroClientLogin.h"

#include "app/ClientConfig.h"
#include "app/FirstPaintReport.h"
#include "app/LoginWindowAccess.h"
#include "engine/controls/ControlUI.h"
#include "resources/resource.h"

using SkinUI::CControlUI;
using SkinUI::CSkinString;
using SkinUI::TNotifyUI;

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
  if (uMsg == WM_PAINT && IsFirstPaintReportArmed()) {
    WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    ReportFirstPaintAndExit();
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMicroClientLogin::KeepWebFrameInPlace() {
  if (webFrame == nullptr) return;
  RECT window = {};
  if (!::GetWindowRect(hwnd, &window)) return;
  // Here the web login frame's PlaceFrame(window) moves the frame to the window's top-left
  // corner plus its recorded offset, at its recorded size.
}

void CMicroClientLogin::InitWindow() {
  const ClientConfig& config = GetClientConfig();
  SetIcon(IDI_MICROCLIENT);
  ResizeClient(config.loginFrameSize.cx, config.loginFrameSize.cy);
  // The band is as high as the window is wide: with the shipped size it covers the whole
  // background, which drags the window wherever there is no button.
  RECT caption = {0, 0, 0, config.loginFrameSize.cx};
  paintManager.SetCaptionRect(caption);

  // Here the web login frame is made and stored in webFrame, placed by
  // config.loginWebRect (PlaceFrame), created as a popup owned by this window ("KamuWindow",
  // style 0x96C80000) and shown; the login window creates nothing over that rectangle
  // while the web login frame is not part of the client.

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
