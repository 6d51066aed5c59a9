/*
 * Joins a test window to a paint manager, builds control trees from markup and lays them out over
 * the client area. Messages reach the manager only once Init has given it the window; earlier
 * ones, such as those sent during creation, go unhandled by it.
 */
#include "activex/HostWindow.h"

#include <gtest/gtest.h>

#include "engine/markup/DialogBuilder.h"

namespace activextest {

HostWindow::HostWindow(int width, int height, int left, int top) {
  window_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The hook is set before Create, so it runs while the manager has no window yet; this test
    // keeps those messages away from it.
    return manager_.GetPaintWindow() != nullptr &&
           manager_.MessageHandler(message, wParam, lParam, *result);
  };
  window_.Create(nullptr, L"activex host", WS_POPUP | WS_CLIPCHILDREN, 0, left, top, width, height);
  manager_.Init(hwnd());
  ::ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
}

HostWindow::~HostWindow() {
  // The window goes first, as a frame's does: the manager still hears its last messages.
  if (hwnd() != nullptr) ::DestroyWindow(hwnd());
  window_.onMessage = nullptr;
  windowtest::DrainQueue();
}

SkinUI::CControlUI* HostWindow::Attach(const wchar_t* markup, bool layout) {
  std::wstring document = std::wstring(L"<Window>") + markup + L"</Window>";
  SkinUI::CDialogBuilder builder;
  SkinUI::CControlUI* root = builder.Create(document.c_str(), nullptr, nullptr, &manager_);
  EXPECT_NE(root, nullptr) << "markup did not build";
  if (root == nullptr) return nullptr;
  manager_.AttachDialog(root);
  if (layout) Layout();
  return root;
}

void HostWindow::Layout() {
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  if (manager_.GetRoot() != nullptr) manager_.GetRoot()->SetPos(client);
}

RECT ChildRect(HWND child) {
  RECT rc = {};
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<LPPOINT>(&rc), 2);
  return rc;
}

}  // namespace activextest
