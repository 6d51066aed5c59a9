#include "app/MircroClientPlayFrame.h"

#include <mshtml.h>
#include <shellapi.h>
#include <windowsx.h>
#include <wrl/client.h>

#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/ExecutableTrailer.h"
#include "app/FirstPaintReport.h"
#include "app/InstanceActivation.h"
#include "app/PageZoom.h"
#include "app/PngEncoder.h"
#include "app/ScreenshotFile.h"
#include "app/WebAddress.h"
#include "engine/activex/WebBrowserUI.h"
#include "engine/controls/ControlUI.h"
#include "engine/controls/MinimumLayoutSize.h"
#include "engine/render/DibSection.h"
#include "engine/render/GdiObject.h"
#include "engine/render/MemoryDC.h"
#include "engine/render/ObjectSelection.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/OwnedIcon.h"
#include "resources/resource.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CControlUI;
using SkinUI::CRenderEngine;
using SkinUI::CSkinString;
using SkinUI::CWebBrowserUI;
using SkinUI::TImageInfo;
using SkinUI::TNotifyUI;

namespace {

// The web login frame creates the window with zero width and height, so the ResizeClient call in
// InitWindow gives it its first real size.
const int kGameWidth = 1286;
const int kGameHeight = 768;
const int kRefreshCompletely = 3;  // REFRESH_COMPLETELY
// The key under which ShowLogo registers the converted icon with the paint manager; AddImage and
// SetBkImage must use the same string.
const WCHAR kLogoImage[] = L"Logo.png";

// The system's description of an error, without its line break.
std::wstring ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring message =
      length != 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message.empty() ? L"错误 " + std::to_wstring(error) : message;
}

}  // namespace

// What the player can ask of the game window; the header lists it for the reader.
// clang-format off
const CMircroClientPlayFrame::TCommand CMircroClientPlayFrame::kCommands[] = {
    // action                                  keys                       Ctrl   repeats button
    {&CMircroClientPlayFrame::Restore,             {0, 0},                    false, false, L"restorebtn"},
    {&CMircroClientPlayFrame::Maximise,            {0, 0},                    false, false, L"maxbtn"},
    {&CMircroClientPlayFrame::OpenCustomerService, {0, 0},                    false, false, L"kefubtn"},
    {&CMircroClientPlayFrame::Minimise,            {0, 0},                    false, false, L"minbtn"},
    {&CMircroClientPlayFrame::AskToExit,           {0, 0},                    false, false, L"closebtn"},
    {&CMircroClientPlayFrame::ReloadCompletely,    {VK_F5, 0},                true,  false, L"refreshbtn"},
    {&CMircroClientPlayFrame::ToggleFullScreen,    {VK_F11, 0},               false, false, L"fullscreenbtn"},
    {&CMircroClientPlayFrame::LeaveFullScreen,     {VK_ESCAPE, 0},            false, true,  nullptr},
    {&CMircroClientPlayFrame::ZoomIn,              {VK_OEM_PLUS, VK_ADD},     true,  true,  nullptr},
    {&CMircroClientPlayFrame::ZoomOut,             {VK_OEM_MINUS, VK_SUBTRACT}, true, true,  nullptr},
    {&CMircroClientPlayFrame::ZoomToDefault,       {'0', VK_NUMPAD0},         true,  false, nullptr},
    {&CMircroClientPlayFrame::TakeScreenshot,      {VK_F8, 0},                false, false, L"screenshotbtn"},
};
// clang-format on

CMircroClientPlayFrame::CMircroClientPlayFrame(CClientWindows& owner)
    : windows(owner),
      browser(nullptr),
      maxButton(nullptr),
      restoreButton(nullptr),
      confirming(false),
      zoom(kDefaultPageZoom),
      wheelTurn(0) {}

CMircroClientPlayFrame::~CMircroClientPlayFrame() { windows.GameWindowGone(this); }

// Only for an object without a window: with one, OnFinalMessage would delete it a second time.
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
  // The zoom the player chose last time; the browser gets it with its first document.
  zoom = ReadPageZoom(GetClientConfig().clientName);
  if (browser != nullptr && zoom != kDefaultPageZoom) browser->SetOpticalZoom(zoom);
  // Before the browser's own (it registers at its first layout): the window's keys come
  // first, wherever in the window the keyboard is.
  paintManager.AddTranslateAccelerator(this);
  KeepTitleBarWhole();
  // 96-DPI units, like the skin: the window is that size at its display's scale.
  const SIZE size = GetScale().Scale(SIZE{kGameWidth, kGameHeight});
  ResizeClient(size.cx, size.cy);

  HICON icon = static_cast<HICON>(::LoadImageW(
      SkinUI::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(IDI_MICROCLIENT), IMAGE_ICON,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  // The tray takes the icon over; the logo is made at its own size.
  windows.ShowTrayIcon(this, icon);
  ShowLogo();
}

LRESULT CMircroClientPlayFrame::OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             BOOL& bHandled) {
  // Made by code, the icon's picture is not loaded again with the skin's.
  const LRESULT result = WindowImplBase::OnDpiChanged(uMsg, wParam, lParam, bHandled);
  ShowLogo();
  // The system's rectangle is the window's own, scaled: in full screen it covers the new
  // monitor instead.
  fullScreen.CoverMonitor(hwnd);
  return result;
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

void CMircroClientPlayFrame::ShowLogo() {
  CControlUI* logo = paintManager.FindControl(L"logo");
  // The place of the icon is 96-DPI units of the skin: the icon is loaded at the size that
  // place has on this display (the small icon's where it has no size of its own), so that it
  // is drawn sharp rather than stretched.
  SIZE side = {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
  if (logo != nullptr && logo->GetFixedWidth() > 0 && logo->GetFixedHeight() > 0) {
    side = GetScale().Scale(SIZE{logo->GetFixedWidth(), logo->GetFixedHeight()});
  }
  SkinUI::COwnedIcon icon;
  icon.Reset(static_cast<HICON>(
      ::LoadImageW(SkinUI::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(IDI_MICROCLIENT),
                   IMAGE_ICON, side.cx, side.cy, LR_DEFAULTCOLOR)));
  if (icon.Get() == nullptr) return;
  TImageInfo* image = CRenderEngine::LoadImageFromHICON(icon.Get());
  if (image == nullptr) return;
  // A picture of an earlier scale makes way.
  paintManager.RemoveImage(kLogoImage);
  if (paintManager.AddScaledImage(kLogoImage, image->bitmap, image->width, image->height,
                                  false) == nullptr) {
    CRenderEngine::FreeImage(image);
    return;
  }
  // The bitmap belongs to the paint manager now; only the record is ours.
  image->bitmap = nullptr;
  CRenderEngine::FreeImage(image);
  if (logo != nullptr) {
    logo->SetBkImage(kLogoImage);
    logo->Invalidate();
  }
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
    windows.BringBackIfHidden();
    BringVisibleWindowToFront(hwnd);
    return 0;
  }
  switch (uMsg) {
    case WM_GETMINMAXINFO: {
      const LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
      fullScreen.AdjustMinMaxInfo(hwnd, reinterpret_cast<MINMAXINFO*>(lParam));
      return result;
    }
    case WM_SYSCOMMAND:
      // Maximised or restored from elsewhere (the login page's next way into the game, the
      // system menu): full screen ends first, and the command goes on from there.
      if (fullScreen.IsActive() && ((wParam & 0xFFF0) == SC_MAXIMIZE ||
                                    ((wParam & 0xFFF0) == SC_RESTORE && !::IsIconic(hwnd)))) {
        fullScreen.Leave(hwnd, paintManager);
      }
      break;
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
  // The menu resource is a bar whose first entry is the popup to show; destroying the bar at the
  // end destroys the popup with it.
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup != nullptr) {
    POINT at = {};
    ::GetCursorPos(&at);
    // TrackPopupMenu runs its own message loop, in which this object may be deleted, so the code
    // after it uses this copy and no member.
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

// ---------------------------------------------------------------- the command table at work

void CMircroClientPlayFrame::OnClick(TNotifyUI& msg) {
  const CSkinString name = msg.sender != nullptr ? msg.sender->GetName() : CSkinString();
  if (name.IsEmpty()) return;
  for (const TCommand& command : kCommands) {
    if (command.button != nullptr && name == command.button) {
      (this->*command.run)();
      return;
    }
  }
}

LRESULT CMircroClientPlayFrame::TranslateAcceleratorW(MSG* msg) {
  if (msg == nullptr) return S_FALSE;
  // Alt turns every key into another one (AltGr included, which is Ctrl and Alt).
  if (::GetKeyState(VK_MENU) < 0) return S_FALSE;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  if (msg->message == WM_KEYDOWN) {
    const bool held = (msg->lParam & (1 << 30)) != 0;
    for (const TCommand& command : kCommands) {
      if (command.ctrl != ctrl) continue;
      if (command.keys[0] != msg->wParam && command.keys[1] != msg->wParam) continue;
      if (msg->wParam == 0) continue;
      // A key held down acts once unless acting again is what the player wants.
      if (held && !command.repeats) return S_OK;
      return (this->*command.run)() ? S_OK : S_FALSE;
    }
    return S_FALSE;
  }
  if (msg->message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(msg->wParam) & MK_CONTROL) != 0) {
    const int turn = GET_WHEEL_DELTA_WPARAM(msg->wParam);
    // A turn the other way starts again from nothing.
    if ((turn > 0) != (wheelTurn > 0)) wheelTurn = 0;
    wheelTurn += turn;
    while (wheelTurn >= WHEEL_DELTA) {
      wheelTurn -= WHEEL_DELTA;
      ZoomIn();
    }
    while (wheelTurn <= -WHEEL_DELTA) {
      wheelTurn += WHEEL_DELTA;
      ZoomOut();
    }
    return S_OK;
  }
  return S_FALSE;
}

// ---------------------------------------------------------------- the commands

bool CMircroClientPlayFrame::Restore() {
  if (restoreButton != nullptr) restoreButton->SetVisible(false);
  if (maxButton != nullptr) maxButton->SetVisible(true);
  ::ShowWindow(hwnd, SW_RESTORE);
  return true;
}

bool CMircroClientPlayFrame::Maximise() {
  if (maxButton != nullptr) maxButton->SetVisible(false);
  if (restoreButton != nullptr) restoreButton->SetVisible(true);
  ::ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  return true;
}

bool CMircroClientPlayFrame::OpenCustomerService() {
  // Fewer than two fields, or a field that is no web address: the button does nothing.
  const TrailerWideText page = ReadTrailerField(2);
  if (!page || !IsWebAddress(page.get())) return true;
  ::ShellExecuteW(nullptr, L"open", page.get(), nullptr, nullptr, SW_SHOW);
  return true;
}

bool CMircroClientPlayFrame::Minimise() {
  ::ShowWindow(hwnd, SW_MINIMIZE);
  return true;
}

bool CMircroClientPlayFrame::AskToExit() {
  ConfirmExit();
  return true;
}

bool CMircroClientPlayFrame::ReloadCompletely() {
  if (browser != nullptr) browser->Refresh2(kRefreshCompletely);
  return true;
}

bool CMircroClientPlayFrame::ToggleFullScreen() {
  if (fullScreen.IsActive()) {
    fullScreen.Leave(hwnd, paintManager);
  } else {
    fullScreen.Enter(hwnd, paintManager, browser);
  }
  return true;
}

bool CMircroClientPlayFrame::LeaveFullScreen() { return fullScreen.Leave(hwnd, paintManager); }

bool CMircroClientPlayFrame::ZoomIn() {
  SetZoom(ZoomInStep(zoom));
  return true;
}

bool CMircroClientPlayFrame::ZoomOut() {
  SetZoom(ZoomOutStep(zoom));
  return true;
}

bool CMircroClientPlayFrame::ZoomToDefault() {
  SetZoom(kDefaultPageZoom);
  return true;
}

void CMircroClientPlayFrame::SetZoom(int percent) {
  if (percent == zoom) return;
  zoom = percent;
  WritePageZoom(GetClientConfig().clientName, zoom);
  if (browser != nullptr) browser->SetOpticalZoom(zoom);
}

bool CMircroClientPlayFrame::TakeScreenshot() {
  const std::string png = Picture();
  if (png.empty()) {
    windows.ShowBalloon(L"截图未保存", L"无法取得游戏窗口的画面。", true);
    return true;
  }
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  const std::wstring folder = ScreenshotFolder(GetClientConfig().clientName);
  DWORD error = ERROR_SUCCESS;
  const std::wstring path = SaveScreenshotFile(folder, now, png, error);
  if (path.empty()) {
    const std::wstring where = folder.empty() ? std::wstring(L"图片文件夹") : folder;
    windows.ShowBalloon(L"截图未保存", L"无法保存到 " + where + L"：" + ErrorText(error), true);
  } else {
    windows.ShowBalloon(L"截图已保存", L"已保存到 " + path, false);
  }
  return true;
}

std::string CMircroClientPlayFrame::Picture() {
  RECT client = {};
  if (!::GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) {
    return std::string();
  }
  // What is due to be laid out and painted comes first, so that the picture is what shows.
  ::UpdateWindow(hwnd);
  SkinUI::CMemoryDC dc(nullptr);
  void* bits = nullptr;
  SkinUI::CGdiObject<HBITMAP> picture(
      dc ? SkinUI::CreateDibSection32(dc.Get(), client.right, client.bottom, &bits) : nullptr);
  if (!picture || bits == nullptr) return std::string();
  SkinUI::CObjectSelection selected(dc.Get(), picture.Get());
  if (!selected.Succeeded()) return std::string();
  // The skin, as the window paints it.
  ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
  // The page, which its browser shows in a window of its own: the browser draws it here, at
  // the place of that window.
  HWND pageWindow = browser != nullptr ? browser->GetHostWindow() : nullptr;
  ComPtr<IViewObject> view;
  if (pageWindow != nullptr && ::IsWindowVisible(pageWindow) &&
      SUCCEEDED(
          browser->GetControl(IID_IViewObject, reinterpret_cast<void**>(view.GetAddressOf()))) &&
      view) {
    RECT place = {};
    ::GetWindowRect(pageWindow, &place);
    ::MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&place), 2);
    const RECTL bounds = {place.left, place.top, place.right, place.bottom};
    const int saved = ::SaveDC(dc.Get());
    ::IntersectClipRect(dc.Get(), place.left, place.top, place.right, place.bottom);
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc.Get(), &bounds, nullptr, nullptr,
               0);
    ::RestoreDC(dc.Get(), saved);
  }
  ::GdiFlush();
  std::string png;
  EncodePng(client.right, client.bottom, static_cast<const DWORD*>(bits), client.right, png);
  return png;
}

// ---------------------------------------------------------------- the page title

void CMircroClientPlayFrame::NavigateComplete2(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                               CSkinString /*controlName*/) {
  IWebBrowser2* web = browser != nullptr ? browser->GetWebBrowser2() : nullptr;
  if (web == nullptr) return;
  // The game page's memory benchmark counts from this page's completion on.
  WatchPageForReport(PageReport::kGamePage, web);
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
