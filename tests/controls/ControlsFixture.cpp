#include "controls/ControlsFixture.h"

namespace controlstest {

namespace {

const wchar_t kWindowClass[] = L"SkinUIControlsTestWindow";

void RegisterOnce(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  registered = ::RegisterClassW(&wc) != 0;
}

// A top-down 32-bit DIB section; `bits` receives its pixels.
HBITMAP CreateTopDownDib(HDC dc, int width, int height, DWORD** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<DWORD*>(pixels);
  return bitmap;
}

}  // namespace

ManagerWindow::ManagerWindow(int width, int height)
    : manager_(new SkinUI::CPaintManagerUI) {
  RegisterOnce(WindowProc);
  hwnd_ = ::CreateWindowExW(0, kWindowClass, L"controls", WS_POPUP, 0, 0, width, height,
                            nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(manager_.get()));
  manager_->Init(hwnd_);
}

ManagerWindow::~ManagerWindow() {
  DestroyManager();
  if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
  Pump();
}

void ManagerWindow::DestroyManager() {
  if (hwnd_ != nullptr) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  manager_.reset();
}

void ManagerWindow::Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

LRESULT CALLBACK ManagerWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* manager =
      reinterpret_cast<SkinUI::CPaintManagerUI*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (manager != nullptr && manager->MessageHandler(message, wParam, lParam, result)) {
    return result;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

Canvas::Canvas(int width, int height, DWORD fill) : width_(width), height_(height) {
  dc_ = ::CreateCompatibleDC(nullptr);
  bitmap_ = CreateTopDownDib(dc_, width, height, &bits_);
  previous_ = ::SelectObject(dc_, bitmap_);
  for (int i = 0; i < width * height; ++i) bits_[i] = fill;
}

Canvas::~Canvas() {
  ::SelectObject(dc_, previous_);
  ::DeleteObject(bitmap_);
  ::DeleteDC(dc_);
}

DWORD Canvas::Pixel(int x, int y) const {
  ::GdiFlush();
  return bits_[y * width_ + x] & 0x00FFFFFF;
}

int Canvas::Count(const RECT& rc, DWORD color) const {
  int n = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) n += Pixel(x, y) == color ? 1 : 0;
  }
  return n;
}

int Canvas::CountOther(const RECT& rc, DWORD color) const {
  return (rc.right - rc.left) * (rc.bottom - rc.top) - Count(rc, color);
}

void AddStripImage(SkinUI::CPaintManagerUI& manager, LPCWSTR name,
                   const std::vector<DWORD>& colors, int partWidth, int height) {
  const int width = partWidth * static_cast<int>(colors.size());
  DWORD* pixels = nullptr;
  HBITMAP bitmap = CreateTopDownDib(nullptr, width, height, &pixels);
  ASSERT_NE(bitmap, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = 0xFF000000 | colors[x / partWidth];
  }
  ASSERT_NE(manager.AddImage(name, bitmap, width, height, false), nullptr);
}

}  // namespace controlstest
