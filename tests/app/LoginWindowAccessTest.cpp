// The process's one login window object: made on first request, and forgotten once it has
// deleted itself at the end of its window, so that nobody is handed a deleted window (the
// game window's exit confirmation asks for it late in a run).
#include <gtest/gtest.h>

#include "app/LoginWindowAccess.h"
#include "app/MicroClientLogin.h"

TEST(LoginWindowAccessTest, TheAccessorForgetsALoginWindowThatDeletedItself) {
  CMicroClientLogin* login = GetLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login, GetLoginWindow()) << "one object for the whole process";
  // This test program carries no skin archive, so the window stays without a skin.
  HWND window = login->Create(nullptr, L"login", WS_POPUP, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);  // the object deletes itself
  EXPECT_EQ(GetLoginWindow(), nullptr) << "neither the deleted window nor a second one";
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // posted by its destruction
}
