#include "app/MircroClientWebFrame.h"

#include <string>

#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/ExecutableTrailer.h"
#include "app/FirstPaintReport.h"
#include "app/GameAddress.h"
#include "app/WebAddress.h"
#include "engine/activex/WebBrowserUI.h"
#include "resources/resource.h"

using SkinUI::CControlUI;
using SkinUI::CDpiScale;
using SkinUI::CSkinString;
using SkinUI::CWebBrowserUI;

namespace {

// The address a navigation event carries: a string, or a reference to one.
CSkinString AddressOf(const VARIANT* url) {
  if (url == nullptr) return CSkinString();
  if (url->vt == (VT_BYREF | VT_VARIANT) && url->pvarVal != nullptr) url = url->pvarVal;
  if (url->vt == VT_BSTR && url->bstrVal != nullptr) return CSkinString(url->bstrVal);
  return CSkinString();
}

}  // namespace

CMircroClientWebFrame::CMircroClientWebFrame(CClientWindows& owner)
    : windows(owner), offsetX(0), offsetY(0), height(0), width(0), placed(false) {}

CMircroClientWebFrame::~CMircroClientWebFrame() { windows.WebFrameGone(this); }

LPCWSTR CMircroClientWebFrame::GetWindowClass() const { return L"vumo"; }

CSkinString CMircroClientWebFrame::GetSkinDirectory() { return L".\\"; }

CSkinString CMircroClientWebFrame::GetSkinDocument() { return L"loginWebWnd.xml"; }

SkinUI::SKIN_RESOURCETYPE CMircroClientWebFrame::GetResourceType() const {
  return SkinUI::SKIN_RESTYPE_ZIPRESOURCE;
}

UINT32 CMircroClientWebFrame::GetResourceID() const { return IDR_SKIN_ARCHIVE; }

LRESULT CMircroClientWebFrame::ResponseDefaultKeyEvent(WPARAM /*wParam*/) { return 0; }

void CMircroClientWebFrame::OnFinalMessage(HWND /*hWnd*/) { delete this; }

void CMircroClientWebFrame::Discard() { delete this; }

LRESULT CMircroClientWebFrame::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        BOOL& bHandled) {
  const LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
  LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_CLIPCHILDREN)) | WS_CLIPSIBLINGS |
          WS_POPUP;
  ::SetWindowLongPtrW(hwnd, GWL_STYLE, style);
  LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  exStyle = (exStyle & 0xFF30FFFE) | WS_EX_LAYERED;
  ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle);
  // Pure green pixels of the frame are see-through.
  ::SetLayeredWindowAttributes(hwnd, RGB(0, 0xFF, 0), 0, LWA_COLORKEY);
  return result;
}

LRESULT CMircroClientWebFrame::OnClose(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                       BOOL& bHandled) {
  windows.CloseClient();
  bHandled = TRUE;
  return 0;
}

LRESULT CMircroClientWebFrame::OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            BOOL& bHandled) {
  if (windows.Login() == nullptr) {
    return WindowImplBase::OnDpiChanged(uMsg, wParam, lParam, bHandled);
  }
  windows.FollowLoginWindow();
  return 0;
}

void CMircroClientWebFrame::InitWindow() {
  // Every window of the client shows the program's icon wherever the system lists windows.
  SetIcon(IDI_MICROCLIENT);
  CControlUI* control = paintManager.FindControl(L"WebBrowser");
  CWebBrowserUI* browser =
      control != nullptr ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser"))
                         : nullptr;
  if (browser == nullptr) return;
  // No trailer, no "|" in it, nothing but separators, or a login page that is no web page
  // (the browser would run a "javascript:" address as script): the frame stays blank, and the
  // game can never be started from it.
  const TrailerWideText homePage = ReadTrailerField(1);
  if (!homePage || !IsWebAddress(homePage.get())) return;
  browser->SetHomePage(homePage.get());
  browser->SetWebBrowserEventHandler(this);
  if (!browser->IsVisible()) browser->SetVisible(true);
}

void CMircroClientWebFrame::PlaceFrame(RECT rc, const CDpiScale& loginScale) {
  if (!placed) {
    placed = true;
    offsetX = rc.left;
    offsetY = rc.top;
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
    rc.left = 0;
    rc.top = 0;
  }
  if (hwnd == nullptr) return;
  paintManager.SetScale(loginScale);
  const RECT recorded = {offsetX, offsetY, offsetX + width, offsetY + height};
  const RECT place = GetScale().ScaleRect(recorded);
  // Following the login window only moves the frame: the window the player is dragging stays
  // the active one with the keyboard focus, and the frame keeps its place above it (it is
  // owned by the login window). Whether the frame shows is left to whoever shows or hides it
  // and to the system, which hides and shows it with its owner.
  ::SetWindowPos(hwnd, nullptr, rc.left + place.left, rc.top + place.top,
                 place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void CMircroClientWebFrame::BeforeNavigate2(IDispatch* /*pDisp*/, VARIANT*& url,
                                            VARIANT*& /*Flags*/, VARIANT*& /*TargetFrameName*/,
                                            VARIANT*& /*PostData*/, VARIANT*& /*Headers*/,
                                            VARIANT_BOOL*& Cancel) {
  const CSkinString address = AddressOf(url);
  if (!IsGameAddress(address, GetClientConfig().playGamekeyWord)) return;
  // The login page never goes to the game itself.
  if (Cancel != nullptr) *Cancel = VARIANT_TRUE;
  // This frame may be gone once the game window has been made: nothing follows.
  windows.StartGame(address);
}

void CMircroClientWebFrame::NavigateComplete2(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                              CSkinString /*controlName*/) {
  // The benchmark times the login page from the process's start to its completion.
  if (!IsPageReportArmed(PageReport::kLoginPage)) return;
  CControlUI* control = paintManager.FindControl(L"WebBrowser");
  CWebBrowserUI* browser =
      control != nullptr ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser"))
                         : nullptr;
  if (browser != nullptr) WatchPageForReport(PageReport::kLoginPage, browser->GetWebBrowser2());
}
