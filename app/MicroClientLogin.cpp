#include "app/MicroClientLogin.h"

#include "app/BossKey.h"
#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/FirstPaintReport.h"
#include "app/InstanceActivation.h"
#include "engine/controls/ControlUI.h"
#include "resources/resource.h"

using SkinUI::CControlUI;
using SkinUI::CSkinString;
using SkinUI::TNotifyUI;

CMicroClientLogin::CMicroClientLogin(CClientWindows& owner)
    : windows(owner), wasIconic(false), appearing(false) {}

CMicroClientLogin::~CMicroClientLogin() { windows.LoginWindowGone(this); }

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
    windows.BringBackIfHidden();
    BringVisibleWindowToFront(hwnd);
    return 0;
  }
  // The boss key, registered for this window, which lives as long as the client.
  if (uMsg == WM_HOTKEY) {
    windows.OnHotKey(wParam);
    return 0;
  }
  // The web login frame follows every move and resize, from the entry's centring on.
  if (uMsg == WM_SIZE || uMsg == WM_MOVE) windows.FollowLoginWindow();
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
    windows.KeepWebFrameOnTop();
  }
  return result;
}

void CMicroClientLogin::ForgetPictures() { paintManager.RemoveAllImages(); }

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
  windows.OpenWebFrame(hwnd);

  PlaceButton(L"minbtn", config.miniRect);
  PlaceButton(L"closebtn", config.closeRect);
  windows.RegisterBossKey(hwnd, ConfiguredBossKey(config.bossKey));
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
  // The windows go one after another, and a browser closed on the way may take its time:
  // the player sees every window of the client go at once instead.
  windows.HideEveryWindow();
  bHandled = FALSE;
  return 0;
}

LRESULT CMicroClientLogin::OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        BOOL& bHandled) {
  const LRESULT result = WindowImplBase::OnDpiChanged(uMsg, wParam, lParam, bHandled);
  windows.FollowLoginWindow();
  return result;
}

LRESULT CMicroClientLogin::OnDestroy(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                     BOOL& bHandled) {
  ::PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

void CMicroClientLogin::OnFinalMessage(HWND /*hWnd*/) { delete this; }
