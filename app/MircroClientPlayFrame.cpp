#include "app/MircroClientPlayFrame.h"

#include <mshtml.h>
#include <shellapi.h>
#include <wrl/client.h>

#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/ExecutableTrailer.h"
#include "app/InstanceActivation.h"
#include "app/WebAddress.h"
#include "engine/activex/WebBrowserUI.h"
#include "engine/controls/ControlUI.h"
#include "engine/controls/MinimumLayoutSize.h"
#include "engine/render/RenderEngine.h"
#include "resources/resource.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CControlUI;
using SkinUI::CRenderEngine;
using SkinUI::CSkinString;
using SkinUI::CWebBrowserUI;
using SkinUI::TImageInfo;
using SkinUI::TNotifyUI;

namespace {

const int kGameWidth = 1286;
const int kGameHeight = 768;
const int kRefreshCompletely = 3;  // REFRESH_COMPLETELY
const WCHAR kLogoImage[] = L"Logo.png";


}  // namespace

CMircroClientPlayFrame::CMircroClientPlayFrame(CClientWindows& owner)
    : windows(owner),
      browser(nullptr),
      maxButton(nullptr),
      restoreButton(nullptr),
      confirming(false) {}

CMircroClientPlayFrame::~CMircroClientPlayFrame() { windows.GameWindowGone(this); }

void CMircroClientPlayFrame::Discard() { delete this; }

void CMircroClientPlayFrame::SetGameAddress(CSkinString address) { gameAddress = address; }

LPCWSTR CMircroClientPlayFrame::GetWindowClass() const { return L"vumo"; }

CSkinString CMircroClientPlayFrame::GetSkinDirectory() { return L".\\"; }

CSkinString CMircroClientPlayFrame::GetSkinDocument() { return L"playGameWindow.xml"; }

SkinUI::SKIN_RESOURCETYPE CMircroClientPlayFrame::GetResourceType() const {
  return SkinUI::SKIN_RESTYPE_ZIPRESOURCE;
}

UINT32 CMircroClientPlayFrame::GetResourceID() const { return IDR_SKIN_ARCHIVE; }

LRESULT CMircroClientPlayFrame::ResponseDefaultKeyEvent(WPARAM /*wParam*/) { return 0; }

void CMircroClientPlayFrame::OnFinalMessage(HWND /*hWnd*/) { delete this; }

// ---------------------------------------------------------------- creation

void CMircroClientPlayFrame::InitWindow() {
  // The skin's size box resizes the window; the native thick frame would draw over it.
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  ::SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_THICKFRAME));
  // The program's icon in the task bar and in Alt+Tab.
  SetIcon(IDI_MICROCLIENT);

  CControlUI* control = paintManager.FindControl(L"WebBrowser");
  browser = control != nullptr
                ? static_cast<CWebBrowserUI*>(control->GetInterface(L"WebBrowser"))
                : nullptr;
  if (browser != nullptr) {
    browser->SetHomePage(gameAddress);
    if (!browser->IsVisible()) browser->SetVisible(true);
    browser->SetWebBrowserEventHandler(this);
  }
  maxButton = paintManager.FindControl(L"maxbtn");
  restoreButton = paintManager.FindControl(L"restorebtn");
  KeepTitleBarWhole();
  ResizeClient(kGameWidth, kGameHeight);

  HICON icon = static_cast<HICON>(::LoadImageW(
      SkinUI::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(IDI_MICROCLIENT), IMAGE_ICON,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  // The tray takes the icon over; the logo is a picture made from it.
  windows.ShowTrayIcon(this, icon);
  ShowLogo(icon);
}

void CMircroClientPlayFrame::KeepTitleBarWhole() {
  // Without a minimum from the skin the window could be dragged down to a sliver, cutting
  // off its title bar and buttons: it may not get smaller than its fixed parts need.
  SIZE minimum = paintManager.GetMinInfo();
  CControlUI* root = paintManager.GetRoot();
  if (root == nullptr || (minimum.cx > 0 && minimum.cy > 0)) return;
  const SIZE needed = SkinUI::MinimumLayoutSize(*root);
  if (minimum.cx <= 0) minimum.cx = needed.cx;
  if (minimum.cy <= 0) minimum.cy = needed.cy;
  paintManager.SetMinInfo(minimum.cx, minimum.cy);
}

void CMircroClientPlayFrame::ShowLogo(HICON icon) {
  if (icon == nullptr) return;
  TImageInfo* image = CRenderEngine::LoadImageFromHICON(icon);
  if (image == nullptr) return;
  if (paintManager.AddImage(kLogoImage, image->bitmap, image->width, image->height, false) ==
      nullptr) {
    CRenderEngine::FreeImage(image);
    return;
  }
  // The bitmap belongs to the paint manager now; only the record is ours.
  image->bitmap = nullptr;
  CRenderEngine::FreeImage(image);
  if (CControlUI* logo = paintManager.FindControl(L"logo")) logo->SetBkImage(kLogoImage);
}

// ---------------------------------------------------------------- messages

LRESULT CMircroClientPlayFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A restarted shell has forgotten every icon; it tells each top-level window so.
  static const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  if (taskbarCreated != 0 && uMsg == taskbarCreated) {
    windows.ShellRestarted();
    return 0;
  }
  static const UINT activation = InstanceActivationMessage(GetClientConfig().clientName);
  if (activation != 0 && uMsg == activation) {
    BringVisibleWindowToFront(hwnd);
    return 0;
  }
  switch (uMsg) {
    case CTrayIcon::kCallbackMessage:
      OnTrayCallback(lParam);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDM_SHOW_GAME) {
        BringToPlayer();
      } else if (LOWORD(wParam) == IDM_EXIT_GAME) {
        ConfirmExit();
      }
      break;
    case WM_CLOSE:
      // Alt+F4 and the system menu ask first; the window never closes by itself.
      ConfirmExit();
      return 1;

    default:
      break;
  }
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMircroClientPlayFrame::OnTrayCallback(LPARAM lParam) {
  switch (lParam) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      BringToPlayer();
      break;
    case WM_RBUTTONDOWN:
      ShowTrayMenu();
      break;
    default:
      break;
  }
}

void CMircroClientPlayFrame::BringToPlayer() {
  // The player asks for the game from the tray, most often while it is minimised: hidden,
  // it is shown; minimised, restored (maximised again if it was); and it comes to the front.
  if (!::IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOW);
  BringVisibleWindowToFront(hwnd);
}

void CMircroClientPlayFrame::ShowTrayMenu() {
  HMENU menu = ::LoadMenuW(SkinUI::CPaintManagerUI::GetResourceDll(),
                           MAKEINTRESOURCEW(IDR_TRAY_MENU));
  if (menu == nullptr) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup != nullptr) {
    POINT at = {};
    ::GetCursorPos(&at);
    HWND window = hwnd;
    // The menu of a notification icon closes when the player clicks elsewhere only when its
    // owner is in the foreground, and needs a message afterwards to go for good.
    ::SetForegroundWindow(window);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    ::PostMessageW(window, WM_NULL, 0, 0);
  }
  ::DestroyMenu(menu);
}

void CMircroClientPlayFrame::ConfirmExit() {
  if (confirming) return;
  confirming = true;
  const int answer =
      ::MessageBoxW(hwnd, L"正在游戏是否退出？", L"提示", MB_ICONINFORMATION | MB_YESNO);
  confirming = false;
  if (answer != IDYES) return;
  // The login window's end takes the web login frame and with it this window along.
  windows.CloseClient();
}

// ---------------------------------------------------------------- the title bar

void CMircroClientPlayFrame::OnClick(TNotifyUI& msg) {
  const CSkinString name = msg.sender != nullptr ? msg.sender->GetName() : CSkinString();
  if (name == L"restorebtn") {
    msg.sender->SetVisible(false);
    if (maxButton != nullptr) maxButton->SetVisible(true);
    ::ShowWindow(hwnd, SW_RESTORE);
  } else if (name == L"maxbtn") {
    msg.sender->SetVisible(false);
    if (restoreButton != nullptr) restoreButton->SetVisible(true);
    ::ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else if (name == L"kefubtn") {
    OpenCustomerService();
  } else if (name == L"minbtn") {
    ::ShowWindow(hwnd, SW_MINIMIZE);
  } else if (name == L"closebtn") {
    ConfirmExit();
  } else if (name == L"refreshbtn") {
    if (browser != nullptr) browser->Refresh2(kRefreshCompletely);
  }
}

void CMircroClientPlayFrame::OpenCustomerService() {
  // Fewer than two fields, or a field that is no web address: the button does nothing.
  const TrailerWideText page = ReadTrailerField(2);
  if (!page || !IsWebAddress(page.get())) return;
  ::ShellExecuteW(nullptr, L"open", page.get(), nullptr, nullptr, SW_SHOW);
}

// ---------------------------------------------------------------- the page title

void CMircroClientPlayFrame::NavigateComplete2(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                               CSkinString /*controlName*/) {
  IWebBrowser2* web = browser != nullptr ? browser->GetWebBrowser2() : nullptr;
  if (web == nullptr) return;
  ComPtr<IDispatch> document;
  if (FAILED(web->get_Document(&document)) || !document) return;
  ComPtr<IHTMLDocument2> html;
  if (FAILED(document.As(&html))) return;
  BSTR title = nullptr;
  if (FAILED(html->get_title(&title)) || title == nullptr) return;
  // A page without a title leaves the previous one in the title bar.
  if (title[0] != L'\0') {
    if (CControlUI* label = paintManager.FindControl(L"titelLabel")) label->SetText(title);
  }
  ::SysFreeString(title);
}
