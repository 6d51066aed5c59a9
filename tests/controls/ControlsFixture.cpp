/*
 * Creates a hidden popup window and ties a paint manager to it through the window's user data
 * slot. WindowProc reads the slot for each message and falls back to DefWindowProcW when it is
 * zero or the manager declines. Teardown must clear the slot, then delete the manager, then
 * destroy the window.
 */
#include "controls/ControlsFixture.h"

#include "engine/render/DibSection.h"
#include "support/MessageQueue.h"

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

}  // namespace

ManagerWindow::ManagerWindow(int width, int height)
    : manager_(new SkinUI::CPaintManagerUI) {
  RegisterOnce(WindowProc);
  // Messages sent during creation find an empty slot and go to DefWindowProcW, since the manager
  // is stored only afterwards.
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
  // Clearing the slot first keeps messages raised during the manager's destruction from reaching
  // it. A second call, as from the destructor, does nothing more.
  if (hwnd_ != nullptr) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  manager_.reset();
}

void ManagerWindow::Pump() { testsupport::DrainQueue(); }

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

void AddStripImage(SkinUI::CPaintManagerUI& manager, LPCWSTR name,
                   const std::vector<DWORD>& colors, int partWidth, int height) {
  const int width = partWidth * static_cast<int>(colors.size());
  void* bits = nullptr;
  HBITMAP bitmap = SkinUI::CreateDibSection32(nullptr, width, height, &bits);
  ASSERT_NE(bitmap, nullptr);
  DWORD* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < height; ++y) {
    // Integer division picks the part: with partWidth 10, x 0 to 9 use colors[0] and x 10 uses
    // colors[1].
    for (int x = 0; x < width; ++x) pixels[y * width + x] = 0xFF000000 | colors[x / partWidth];
  }
  ASSERT_NE(manager.AddImage(name, bitmap, width, height, false), nullptr);
}

}  // namespace controlstest
