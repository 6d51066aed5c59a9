// The floor of the page benchmarks: the least a program of ours needs to show a web page
// with the browser object the client hosts. One window; the object made by the system web
// browser's class identifier, activated in place in that window through a client site of
// the fewest interfaces it asks for, and sent to the page. It reports as the client does
// (app/FirstPaintReport.h): the page's completion with MICROCLIENT_PAGE_REPORT, its memory a
// while after that with MICROCLIENT_PAGE_MEMORY_REPORT; then it ends.
//
//   bench_bare_browser_host.exe <address> <width> <height> [options]
//       a popup of that client size, centred (the login page's frame)
//   bench_bare_browser_host.exe <address> maximized [options]
//       an overlapped window, maximised (the game window)
//   bench_bare_browser_host.exe --quick
//       makes, activates and navigates the object to about:blank, and ends
// Options, each adding what the client cannot do without, to show what that costs alone:
//   --after-layered-window  first shows the start-up floor's layered 1250 x 750 window
//                           (bench/BareLayeredWindow.h) with the login background
//                           (bench/LoginBackground.h), as the login window shows before its
//                           page
//   --surface               keeps an off-screen surface of the window's client size
//                           (CreateCompatibleBitmap), filled once and copied to the window,
//                           as a window that draws itself without flicker does
//
// Exit status: 0 once the report is written (or, with --quick, once the object took the
// navigation), 1 when the object cannot be made, activated or navigated, 2 on wrong usage.
#include <windows.h>
#include <exdisp.h>
#include <ole2.h>
#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <memory>

#include "app/FirstPaintReport.h"
#include "bench/BareLayeredWindow.h"
#include "bench/LoginBackground.h"

using Microsoft::WRL::ComPtr;

namespace {

// The system web browser object's class: {8856F961-340A-11D0-A96B-00C04FD705A2}.
const CLSID kWebBrowserClass = {0x8856F961, 0x340A, 0x11D0,
                                {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

// What an object activated in place asks of its container, and nothing more.
class BareSite : public IOleClientSite, public IOleInPlaceSite {
 public:
  explicit BareSite(HWND window) : window(window) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
      *object = static_cast<IOleInPlaceSite*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // The site lives as long as the program's main.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* shown) override {
    if (shown == nullptr) return E_POINTER;
    *shown = window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) *frame = nullptr;
    if (document != nullptr) *document = nullptr;
    RECT client = {};
    ::GetClientRect(window, &client);
    if (position != nullptr) *position = client;
    if (clip != nullptr) *clip = client;
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = window;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

 private:
  HWND window;
};

ComPtr<IOleInPlaceObject> g_inPlace;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && g_inPlace) {
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    g_inPlace->SetObjectRects(&client, &client);
  } else if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_bare_browser_host <address> (<width> <height> | maximized) "
               "[--after-layered-window] [--surface] | --quick\n");
  return 2;
}

// The client-sized surface of --surface, kept until the program ends.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;

  void Make(HWND window) {
    RECT client = {};
    ::GetClientRect(window, &client);
    HDC target = ::GetDC(window);
    dc = ::CreateCompatibleDC(target);
    bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    previous = ::SelectObject(dc, bitmap);
    ::PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, target);
  }
  ~Surface() {
    if (dc == nullptr) return;
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  ArmFirstPaintReport();
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return Usage();
  const bool quick = std::wcscmp(argv[1], L"--quick") == 0;
  const wchar_t* address = quick ? L"about:blank" : argv[1];
  bool maximized = false, afterLayeredWindow = false, surface = false;
  int width = 596, height = 416;
  int next = 2;
  if (!quick) {
    if (argc > 2 && std::wcscmp(argv[2], L"maximized") == 0) {
      maximized = true;
      next = 3;
    } else if (argc > 3) {
      width = ::_wtoi(argv[2]);
      height = ::_wtoi(argv[3]);
      next = 4;
    }
    if (!maximized && (width <= 0 || height <= 0 || next != 4)) return Usage();
  }
  for (; next < argc; ++next) {
    if (std::wcscmp(argv[next], L"--after-layered-window") == 0) {
      afterLayeredWindow = true;
    } else if (std::wcscmp(argv[next], L"--surface") == 0) {
      surface = true;
    } else {
      return Usage();
    }
  }
  std::unique_ptr<bench::BareLayeredWindow> layered;
  if (afterLayeredWindow) {
    const std::vector<DWORD> picture = bench::LoginBackground();
    if (picture.empty()) return 1;
    layered.reset(new bench::BareLayeredWindow(instance, picture.data()));
  }

  // What hosting any such object needs of the platform first.
  ::CoInitialize(nullptr);
  ::OleInitialize(nullptr);

  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"BareBrowserHost";
  ::RegisterClassW(&wc);
  HWND window = nullptr;
  if (maximized) {
    window = ::CreateWindowExW(0, wc.lpszClassName, L"bare host", WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, CW_USEDEFAULT, 1286, 768, nullptr, nullptr,
                               instance, nullptr);
    ::ShowWindow(window, SW_SHOWMAXIMIZED);
  } else {
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    window = ::CreateWindowExW(0, wc.lpszClassName, L"bare host", WS_POPUP, left, top, width,
                               height, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(window, SW_SHOWNORMAL);
  }
  if (window == nullptr) return 1;
  Surface kept;
  if (surface) kept.Make(window);

  BareSite site(window);
  ComPtr<IOleObject> object;
  if (FAILED(::CoCreateInstance(kWebBrowserClass, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(object.GetAddressOf())))) {
    std::fprintf(stderr, "the web browser object cannot be made\n");
    return 1;
  }
  object->SetClientSite(&site);
  RECT client = {};
  ::GetClientRect(window, &client);
  if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, window, &client))) {
    std::fprintf(stderr, "the web browser object cannot be activated in place\n");
    object->Close(OLECLOSE_NOSAVE);
    return 1;
  }
  object.As(&g_inPlace);
  ComPtr<IWebBrowser2> browser;
  object.As(&browser);
  int status = 1;
  if (browser) {
    WatchPageForReport(PageReport::kLoginPage, browser.Get());
    WatchPageForReport(PageReport::kGamePage, browser.Get());
    VARIANT target;
    ::VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = ::SysAllocString(address);
    const HRESULT navigated = browser->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&target);
    if (SUCCEEDED(navigated)) status = 0;
  }
  if (status != 0) std::fprintf(stderr, "the web browser object did not take the navigation\n");
  // The report ends the process from inside the loop; closing the window ends it otherwise.
  if (status == 0 && !quick) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  browser.Reset();
  g_inPlace.Reset();
  object->Close(OLECLOSE_NOSAVE);
  object->SetClientSite(nullptr);
  object.Reset();
  if (::IsWindow(window)) ::DestroyWindow(window);
  ::OleUninitialize();
  ::CoUninitialize();
  return status;
}
