// The owner of the client's windows: it makes the login window object once, the web login
// frame with the login window and the game window once, answers which of them are there,
// and hears each go; the web login frame's end takes the game window and the tray icon with
// it, so that a whole run ends with nothing left and nobody handed a deleted window.
#include <gtest/gtest.h>

#include <string>

#include "app/ClientWindows.h"
#include "app/MicroClientLogin.h"
#include "app/MircroClientPlayFrame.h"
#include "app/MircroClientWebFrame.h"
#include "support/MessagePump.h"
#include "support/TestFiles.h"

using SkinUI::WindowImplBase;

namespace {

// This test program carries no skin archive, and the login window ends the process without
// one: the frames are handed the smallest skins of their own for the test.
class ClientWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const std::string archive = testsupport::MakeStoredZip(
        {{"login.xml", "<Window><Container name=\"root\"/></Window>"},
         {"loginWebWnd.xml", "<Window><Container name=\"root\"/></Window>"},
         {"playGameWindow.xml", "<Window size=\"637,523\"><Container name=\"root\"/></Window>"}});
    savedBuffer = WindowImplBase::m_lpResourceZIPBuffer;
    savedSize = WindowImplBase::m_dwResourceZIPSize;
    WindowImplBase::m_lpResourceZIPBuffer =
        reinterpret_cast<LPBYTE>(const_cast<char*>(archive.data()));
    WindowImplBase::m_dwResourceZIPSize = static_cast<DWORD>(archive.size());
  }
  void TearDown() override {
    MSG quit;
    ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // posted by the login window's end
    WindowImplBase::m_lpResourceZIPBuffer = savedBuffer;
    WindowImplBase::m_dwResourceZIPSize = savedSize;
  }

  static HWND CreateLogin(CMicroClientLogin* login) {
    return login->Create(nullptr, L"login", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0, nullptr);
  }

  LPBYTE savedBuffer = nullptr;
  DWORD savedSize = 0;
};

TEST_F(ClientWindowsTest, ARunMakesEachWindowOnceAndItsEndLeavesNoneBehind) {
  CClientWindows windows;
  EXPECT_EQ(windows.Login(), nullptr) << "nothing is made before it is asked for";
  CMicroClientLogin* login = windows.LoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(windows.LoginWindow(), login) << "one login window object";
  HWND loginWindow = CreateLogin(login);
  ASSERT_NE(loginWindow, nullptr);

  // The login window's initialisation had the web login frame made, owned by it and shown.
  CMircroClientWebFrame* frame = windows.WebFrame();
  ASSERT_NE(frame, nullptr);
  HWND frameWindow = frame->GetHWND();
  EXPECT_EQ(::GetWindow(frameWindow, GW_OWNER), loginWindow);
  EXPECT_TRUE(::IsWindowVisible(frameWindow));
  EXPECT_EQ(windows.GameWindow(), nullptr);

  // The way into the game: one game window, maximised, with the tray icon calling it back;
  // the login window and the frame leave the screen. A second request opens no second one.
  windows.StartGame(L"about:blank?gameClient=pc");
  CMircroClientPlayFrame* game = windows.GameWindow();
  ASSERT_NE(game, nullptr);
  HWND gameWindow = game->GetHWND();
  EXPECT_TRUE(::IsZoomed(gameWindow));
  EXPECT_FALSE(::IsWindowVisible(loginWindow));
  EXPECT_FALSE(::IsWindowVisible(frameWindow));
  EXPECT_TRUE(windows.TrayIcon().IsShown());
  EXPECT_EQ(windows.TrayIcon().Data().hWnd, gameWindow);
  ::ShowWindow(gameWindow, SW_RESTORE);
  windows.StartGame(L"about:blank?gameClient=pc");
  EXPECT_EQ(windows.GameWindow(), game);
  EXPECT_TRUE(::IsZoomed(gameWindow)) << "maximised again";

  // The end of the login window takes the frame it owns and, with the frame, the game window
  // and the tray icon; every accessor then answers that nothing is there.
  ::DestroyWindow(loginWindow);
  EXPECT_FALSE(::IsWindow(frameWindow));
  EXPECT_FALSE(::IsWindow(gameWindow));
  EXPECT_EQ(windows.Login(), nullptr);
  EXPECT_EQ(windows.WebFrame(), nullptr);
  EXPECT_EQ(windows.GameWindow(), nullptr);
  EXPECT_FALSE(windows.TrayIcon().IsShown());
  EXPECT_EQ(windows.LoginWindow(), nullptr) << "never made a second time";
}

TEST_F(ClientWindowsTest, AGameAskedForWhileHiddenFromTheBossOpensOnlyWhenTheWindowsComeBack) {
  CClientWindows windows;
  HWND loginWindow = CreateLogin(windows.LoginWindow());
  ASSERT_NE(loginWindow, nullptr);
  ASSERT_NE(windows.WebFrame(), nullptr);
  HWND frameWindow = windows.WebFrame()->GetHWND();
  windows.OnHotKey(CClientWindows::kBossKeyId);
  ASSERT_TRUE(windows.IsHiddenFromBoss());

  // The login page answers late, after the boss key: nothing of the client shows.
  windows.StartGame(L"about:blank?gameClient=pc");
  EXPECT_EQ(windows.GameWindow(), nullptr) << "no game window in front of the boss";
  EXPECT_FALSE(windows.TrayIcon().IsShown());
  EXPECT_FALSE(::IsWindowVisible(loginWindow));
  EXPECT_FALSE(::IsWindowVisible(frameWindow));

  // The key again: the game comes in place of the login window and its frame, which stay away.
  windows.OnHotKey(CClientWindows::kBossKeyId);
  EXPECT_FALSE(windows.IsHiddenFromBoss());
  ASSERT_NE(windows.GameWindow(), nullptr);
  HWND gameWindow = windows.GameWindow()->GetHWND();
  EXPECT_TRUE(::IsWindowVisible(gameWindow));
  EXPECT_TRUE(::IsZoomed(gameWindow));
  EXPECT_TRUE(windows.TrayIcon().IsShown());
  EXPECT_FALSE(::IsWindowVisible(loginWindow));
  EXPECT_FALSE(::IsWindowVisible(frameWindow));
  ::DestroyWindow(loginWindow);
  EXPECT_FALSE(::IsWindow(gameWindow));
}

TEST_F(ClientWindowsTest, AGameWindowThatGoesFirstIsForgottenAndTakesItsTrayIconAlong) {
  CClientWindows windows;
  HWND loginWindow = CreateLogin(windows.LoginWindow());
  ASSERT_NE(loginWindow, nullptr);
  windows.StartGame(L"about:blank?gameClient=pc");
  ASSERT_NE(windows.GameWindow(), nullptr);
  ::DestroyWindow(windows.GameWindow()->GetHWND());
  EXPECT_EQ(windows.GameWindow(), nullptr);
  EXPECT_FALSE(windows.TrayIcon().IsShown());
  EXPECT_NE(windows.WebFrame(), nullptr) << "the other windows stay";
  ASSERT_NE(windows.Login(), nullptr);

  // Closing the client closes the login window (posted), which ends the rest.
  windows.CloseClient();
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(loginWindow); }, "the login window closed"));
  EXPECT_EQ(windows.Login(), nullptr);
  EXPECT_EQ(windows.WebFrame(), nullptr);
}

}  // namespace
