/*
 * Creates a small top-level message window and lets it end itself. Show registers the window class
 * when it is first needed, builds the window with a label and a button, and returns at once; the
 * calling thread's message loop then feeds WindowProc, which destroys the window. IsBox recognises
 * such a window later by the class name that Show registered.
 */
#include "tools/test-browser/InfoBox.h"

#include "tools/test-browser/LiveCount.h"

namespace testbrowser {

namespace {

const wchar_t kClassName[] = L"TestBrowserBox";
const int kWidth = 360;
const int kHeight = 150;

}  // namespace

HWND CInfoBox::Show(const wchar_t* title, const std::wstring& text, const POINT* anchor) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  // The class is registered once per module, so a second box finds it here. A failed lookup may
  // have written to wc, so the size is set again.
  if (!::GetClassInfoExW(ModuleInstance(), kClassName, &wc)) {
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CInfoBox::WindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassExW(&wc)) return nullptr;
  }
  int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  if (anchor != nullptr) {
    x = anchor->x;
    y = anchor->y;
  }
  // There is no owner window, so no other window's destruction takes the box with it.
  HWND box = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kClassName, title,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, kWidth, kHeight, nullptr,
                               nullptr, ModuleInstance(), nullptr);
  if (box == nullptr) return nullptr;
  // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
  HWND label = ::CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 12, 10,
                                 kWidth - 30, 60, box, nullptr, ModuleInstance(), nullptr);
  // For a child window the menu argument is the control's identifier; WM_COMMAND brings it back in
  // the low word of wParam.
  HWND ok = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              kWidth / 2 - 40, 76, 80, 26, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
                              ModuleInstance(), nullptr);
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return box;
}

const wchar_t* CInfoBox::ClassName() { return kClassName; }

bool CInfoBox::IsBox(HWND hwnd) {
  wchar_t name[64] = {};
  return ::IsWindow(hwnd) && ::GetClassNameW(hwnd, name, ARRAYSIZE(name)) > 0 && lstrcmpW(name, kClassName) == 0;
}

LRESULT CALLBACK CInfoBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::DestroyWindow(hwnd);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        ::DestroyWindow(hwnd);
        return 0;
      }
      break;
    case WM_CLOSE:
      ::DestroyWindow(hwnd);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace testbrowser
