// The process's one login window object: made on first request, and forgotten once it has
// deleted itself at the end of its window, so that nobody is handed a deleted window (the
// game window's exit confirmation asks for it late in a run).
#include <gtest/gtest.h>

#include <string>

#include "app/LoginWindowAccess.h"
#include "app/MicroClientLogin.h"
#include "support/TestFiles.h"

using SkinUI::WindowImplBase;

TEST(LoginWindowAccessTest, TheAccessorForgetsALoginWindowThatDeletedItself) {
  // This test program carries no skin archive, and the login window ends the process
  // without one: it is handed the smallest skin of its own. The copy stays for the rest of
  // the program, as the client's does.
  static const std::string archive = testsupport::MakeStoredZip(
      {{"login.xml", "<Window><Container name=\"root\"/></Window>"},
       {"loginWebWnd.xml", "<Window><Container name=\"root\"/></Window>"}});
  const LPBYTE savedBuffer = WindowImplBase::m_lpResourceZIPBuffer;
  const DWORD savedSize = WindowImplBase::m_dwResourceZIPSize;
  WindowImplBase::m_lpResourceZIPBuffer =
      reinterpret_cast<LPBYTE>(const_cast<char*>(archive.data()));
  WindowImplBase::m_dwResourceZIPSize = static_cast<DWORD>(archive.size());

  CMicroClientLogin* login = GetLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login, GetLoginWindow()) << "one object for the whole process";
  HWND window = login->Create(nullptr, L"login", WS_POPUP, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);  // the object deletes itself
  EXPECT_EQ(GetLoginWindow(), nullptr) << "neither the deleted window nor a second one";
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // posted by its destruction

  WindowImplBase::m_lpResourceZIPBuffer = savedBuffer;
  WindowImplBase::m_dwResourceZIPSize = savedSize;
}
