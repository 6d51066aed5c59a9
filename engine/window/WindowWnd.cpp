#include "engine/window/WindowWnd.h"

#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Superclassed system controls may use their own user-data slot, so their object pointer
// lives in a window property instead.
const WCHAR kObjectProperty[] = L"WndX";

bool RegistrationSucceeded(ATOM atom) {
  // Every creation registers again; the class being there already is success.
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CWindowWnd::CWindowWnd() : hwnd(nullptr), oldWndProc(::DefWindowProcW), subclassed(false) {}

HWND CWindowWnd::GetHWND() const { return hwnd; }

CWindowWnd::operator HWND() const { return hwnd; }

LPCWSTR CWindowWnd::GetSuperClassName() const { return nullptr; }

UINT CWindowWnd::GetClassStyle() const { return 0; }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(oldWndProc, hwnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

// ---------------------------------------------------------------- registration

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.lpfnWndProc = CWindowWnd::__WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClass();
  return RegistrationSucceeded(::RegisterClassW(&wc));
}

bool CWindowWnd::RegisterSuperclass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  LPCWSTR superClass = GetSuperClassName();
  if (!::GetClassInfoExW(nullptr, superClass, &wc) &&
      !::GetClassInfoExW(CPaintManagerUI::GetInstance(), superClass, &wc)) {
    return false;
  }
  oldWndProc = wc.lpfnWndProc;
  wc.lpfnWndProc = CWindowWnd::__ControlProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.lpszClassName = GetWindowClass();
  return RegistrationSucceeded(::RegisterClassExW(&wc));
}

// ---------------------------------------------------------------- creation

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU hMenu) {
  const bool registered =
      GetSuperClassName() != nullptr ? RegisterSuperclass() : RegisterWindowClass();
  if (!registered) return nullptr;
  HWND created = ::CreateWindowExW(dwExStyle, GetWindowClass(), pstrName, dwStyle, x, y, cx, cy,
                                   hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
  // A window that fails during creation (WM_NCCREATE or WM_CREATE refusing it) has already
  // been through WM_NCDESTROY and OnFinalMessage, where the object may have deleted itself:
  // the object is touched again only when the window exists. Otherwise hwnd was set during
  // WM_NCCREATE and is the same handle.
  if (created != nullptr) hwnd = created;
  return created;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT rc, HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::CreateSkinWindow(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle,
                                  DWORD dwExStyle) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

// ---------------------------------------------------------------- subclassing

HWND CWindowWnd::Subclass(HWND hWnd) {
  WNDPROC previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CWindowWnd::__WndProc)));
  if (previous == nullptr) return nullptr;
  oldWndProc = previous;
  subclassed = true;
  hwnd = hWnd;
  ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return hwnd;
}

void CWindowWnd::Unsubclass() {
  if (!::IsWindow(hwnd) || !subclassed) return;
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc));
  oldWndProc = ::DefWindowProcW;
  subclassed = false;
}

// ---------------------------------------------------------------- window procedures

namespace {

// Where a window keeps its object: the user-data slot (registered classes, subclassed
// windows) or the "WndX" property (superclassed system controls).
void StoreObject(HWND hWnd, bool inProperty, CWindowWnd* object) {
  if (!inProperty) {
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  } else if (object != nullptr) {
    ::SetPropW(hWnd, kObjectProperty, static_cast<HANDLE>(object));
  } else {
    // Removed rather than set to null: a window must take its properties away before
    // WM_NCDESTROY returns.
    ::RemovePropW(hWnd, kObjectProperty);
  }
}

CWindowWnd* LoadObject(HWND hWnd, bool inProperty) {
  if (!inProperty) {
    return reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  }
  return static_cast<CWindowWnd*>(::GetPropW(hWnd, kObjectProperty));
}

}  // namespace

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RouteMessage(hWnd, uMsg, wParam, lParam, false);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RouteMessage(hWnd, uMsg, wParam, lParam, true);
}

LRESULT CWindowWnd::RouteMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                 bool inProperty) {
  CWindowWnd* pThis = nullptr;
  if (uMsg == WM_NCCREATE) {
    const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
    if (pThis != nullptr) {
      pThis->hwnd = hWnd;
      StoreObject(hWnd, inProperty, pThis);
    }
  } else {
    pThis = LoadObject(hWnd, inProperty);
    if (uMsg == WM_NCDESTROY && pThis != nullptr) {
      LRESULT lRes = ::CallWindowProcW(pThis->oldWndProc, hWnd, uMsg, wParam, lParam);
      StoreObject(hWnd, inProperty, nullptr);
      // Nothing draws the window's icons any more.
      pThis->bigIcon.Reset();
      pThis->smallIcon.Reset();
      if (pThis->subclassed) pThis->Unsubclass();
      pThis->hwnd = nullptr;
      if (pThis->dispatchDepth > 0) {
        // Code of the object is still running for this window further up the stack: the
        // object hears of the end when that code has returned.
        pThis->finishedWindow = hWnd;
      } else {
        // The last use of the object: it may delete itself here.
        pThis->OnFinalMessage(hWnd);
      }
      return lRes;
    }
  }
  // Messages that come before WM_NCCREATE (WM_GETMINMAXINFO) have no object yet.
  if (pThis == nullptr) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
  DispatchScope scope(pThis);
  // An exception must not leave through the system's frames: the 32-bit build unwinds
  // with DWARF tables, which cannot pass user32, so it would end the process. Caught
  // here, a throwing handler loses its message and the application goes on, as the
  // message loop promises.
  try {
    return pThis->HandleMessage(uMsg, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------- dispatch scopes

CWindowWnd* CWindowWnd::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  const WNDPROC proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (proc == CWindowWnd::__WndProc) return LoadObject(window, false);
  if (proc == CWindowWnd::__ControlProc) return LoadObject(window, true);
  return nullptr;
}

CWindowWnd::DispatchScope::DispatchScope(HWND window) : DispatchScope(FromHandle(window)) {}

CWindowWnd::DispatchScope::DispatchScope(CWindowWnd* bound) : object(bound) {
  if (object != nullptr) ++object->dispatchDepth;
}

CWindowWnd::DispatchScope::~DispatchScope() {
  if (object == nullptr || --object->dispatchDepth > 0) return;
  HWND finished = object->finishedWindow;
  if (finished == nullptr) return;
  object->finishedWindow = nullptr;
  object->OnFinalMessage(finished);  // the object may be gone after this
}

// ---------------------------------------------------------------- showing and closing

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(hwnd)) return;
  int command = SW_HIDE;
  if (bShow) command = bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
  ::ShowWindow(hwnd, command);
}

UINT CWindowWnd::ShowModal() {
  // Only locals from here on: when the window goes, a frame usually deletes itself.
  HWND self = hwnd;
  HWND owner = ::GetWindow(self, GW_OWNER);
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner != nullptr) ::EnableWindow(owner, FALSE);
  UINT result = 0;
  MSG msg = {};
  while (::IsWindow(self) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      result = static_cast<UINT>(msg.wParam);
      // Before the close is dispatched, so that activation passes to the owner when the
      // window goes away.
      if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
      }
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  if (owner != nullptr) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  // GetMessageW answers zero for WM_QUIT: hand it on so that the outer loop ends as well.
  if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

void CWindowWnd::Close(UINT nRet) {
  if (!::IsWindow(hwnd)) return;
  ::PostMessageW(hwnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

// ---------------------------------------------------------------- geometry

void CWindowWnd::CenterWindow() {
  RECT rcWindow = {};
  if (!::GetWindowRect(hwnd, &rcWindow)) return;
  const int width = rcWindow.right - rcWindow.left;
  const int height = rcWindow.bottom - rcWindow.top;

  HWND owner = ::GetWindow(hwnd, GW_OWNER);
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : hwnd, MONITOR_DEFAULTTONEAREST),
                    &mi);
  const RECT area = mi.rcWork;
  RECT centre = area;
  if (owner != nullptr) ::GetWindowRect(owner, &centre);

  int left = (centre.left + centre.right) / 2 - width / 2;
  int top = (centre.top + centre.bottom) / 2 - height / 2;
  // Inside the work area; a window larger than the area keeps its left or top edge on it.
  if (left < area.left) {
    left = area.left;
  } else if (left + width > area.right) {
    left = area.right - width;
  }
  if (top < area.top) {
    top = area.top;
  } else if (top + height > area.bottom) {
    top = area.bottom - height;
  }
  ::SetWindowPos(hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  HINSTANCE instance = CPaintManagerUI::GetInstance();
  HICON bigImage = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                   ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigImage));
  // The window has let go of the icon it had before.
  bigIcon.Reset(bigImage);
  HICON smallImage = static_cast<HICON>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                   ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallImage));
  smallIcon.Reset(smallImage);
}

LRESULT CWindowWnd::SendMessageW(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(hwnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessageW(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(hwnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  RECT rc = {};
  if (!::GetClientRect(hwnd, &rc)) return;
  if (cx != -1) rc.right = cx;
  if (cy != -1) rc.bottom = cy;
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  // A child window's "menu" is its identifier.
  const BOOL hasMenu = (style & WS_CHILD) == 0 && ::GetMenu(hwnd) != nullptr;
  if (!::AdjustWindowRectEx(&rc, style, hasMenu, exStyle)) return;
  ::SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace SkinUI
