// The game window's notification-area icon: the record the shell is handed, the tooltip cut
// to its field, and an icon that really comes and goes in the shell.
#include <gtest/gtest.h>

#include <string>

#include "app/TrayIcon.h"

namespace {

// A hidden window to own the icon; the shell calls it back, nothing else looks at it.
class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = ::CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override { ::DestroyWindow(owner); }

  static HICON NewIcon() { return ::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)); }

  // Whether the shell still knows the icon this record describes.
  static bool ShellKnows(const NOTIFYICONDATAW& data) {
    NOTIFYICONDATAW probe = data;
    probe.uFlags = NIF_MESSAGE;
    return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
  }

  HWND owner = nullptr;
};

TEST_F(TrayIconTest, AddFillsTheRecordAndTheShellShowsTheIcon) {
  CTrayIcon tray;
  EXPECT_FALSE(tray.IsShown());
  HICON icon = NewIcon();
  ASSERT_TRUE(tray.Add(owner, icon, L"星河征途"));
  const NOTIFYICONDATAW& data = tray.Data();
  EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(sizeof(NOTIFYICONDATAW), sizeof(void*) == 8 ? 976u : 956u);
  EXPECT_EQ(data.hWnd, owner);
  EXPECT_EQ(data.uID, 0u);
  EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.hIcon, icon);
  EXPECT_TRUE(tray.IsShown());
  EXPECT_EQ(tray.Icon(), icon);
  EXPECT_TRUE(ShellKnows(data));

  const NOTIFYICONDATAW shown = data;
  tray.Remove();
  EXPECT_FALSE(tray.IsShown());
  EXPECT_FALSE(ShellKnows(shown)) << "the icon is gone from the shell";
  const NOTIFYICONDATAW zero = {};
  EXPECT_EQ(0, memcmp(&tray.Data(), &zero, sizeof(zero))) << "the record is zero-filled";
  tray.Remove();  // nothing shown: nothing happens
  EXPECT_FALSE(tray.IsShown());
}

TEST_F(TrayIconTest, TheTooltipKeepsAtMostTheFirst127Characters) {
  const std::wstring letters(300, L'x');
  std::wstring chinese;
  for (int i = 0; i < 130; ++i) chinese += static_cast<wchar_t>(L'\x4e00' + i);
  struct Case {
    const char* name;
    bool given;  // false: no tooltip at all
    std::wstring tooltip;
    std::wstring shown;
  } cases[] = {
      {"none", false, L"", L""},
      {"empty", true, L"", L""},
      {"short", true, L"星河征途", L"星河征途"},
      {"127 characters", true, letters.substr(0, 127), letters.substr(0, 127)},
      {"128 characters", true, letters.substr(0, 128), letters.substr(0, 127)},
      {"300 characters", true, letters, letters.substr(0, 127)},
      {"130 Chinese characters", true, chinese, chinese.substr(0, 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTrayIcon tray;
    ASSERT_TRUE(tray.Add(owner, NewIcon(), c.given ? c.tooltip.c_str() : nullptr));
    const NOTIFYICONDATAW& data = tray.Data();
    EXPECT_EQ((data.uFlags & NIF_TIP) != 0, c.given);
    EXPECT_EQ(std::wstring(data.szTip), c.shown);
    EXPECT_EQ(data.szTip[127], L'\0');
  }
}

}  // namespace
