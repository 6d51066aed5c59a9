// The game window: a resizable skinned frame with rounded corners, its own title bar (the
// program icon, the page title, customer service, refresh, minimise, restore or maximise,
// close) and one web browser control that opens the game address. The notification-area
// icon, which the client's window owner (ClientWindows.h) keeps, calls this window back; it
// answers with its two-command menu. It asks before the client exits.
//
// Maximise and restore buttons:
//
//   click on     | buttons afterwards             | window
//   -------------+--------------------------------+---------------------
//   "restorebtn" | "maxbtn" shown, itself hidden  | restored
//   "maxbtn"     | "restorebtn" shown, itself     | maximised
//                | hidden                         |
// Maximising or restoring in any other way (the caption, the system menu) leaves the
// buttons as they are.
//
// "显示游戏界面" in the tray menu and a click on the tray icon show the window when it is
// hidden, restore it when it is minimised and bring it to the front.
//
// Ways to the exit question ("正在游戏是否退出？"): the close button, WM_CLOSE (Alt+F4, the
// system menu) and the tray menu's exit command. Yes closes the client (its login window);
// No changes nothing. One question at a time: a second request while the box
// is up is ignored.
#pragma once

#include "engine/activex/WebBrowserEventHandler.h"
#include "engine/window/WindowImplBase.h"

namespace SkinUI {
class CWebBrowserUI;
}
class CClientWindows;

class CMircroClientPlayFrame : public SkinUI::WindowImplBase,
                               public SkinUI::CWebBrowserEventHandler {
 public:
  // `windows` made the object and hears of everything that concerns the other windows.
  explicit CMircroClientPlayFrame(CClientWindows& windows);

  // The page the window opens; set before the window is created.
  void SetGameAddress(SkinUI::CSkinString address);
  // Deletes an object whose window was never created.
  void Discard();

  LPCWSTR GetWindowClass() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Deletes the object; the base's clean-up is not needed, the manager goes with it.
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void OnClick(SkinUI::TNotifyUI& msg) override;
  SkinUI::CSkinString GetSkinDirectory() override;
  SkinUI::CSkinString GetSkinDocument() override;
  // No key closes the game window.
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
  SkinUI::SKIN_RESOURCETYPE GetResourceType() const override;
  UINT32 GetResourceID() const override;

  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url,
                         SkinUI::CSkinString controlName) override;


 private:
  // The object deletes itself when its window is gone; the owner takes the tray icon away.
  ~CMircroClientPlayFrame() override;

  void OnTrayCallback(LPARAM lParam);
  void ShowTrayMenu();
  void BringToPlayer();
  void ConfirmExit();
  void KeepTitleBarWhole();
  void ShowLogo(HICON icon);
  void OpenCustomerService();

  CClientWindows& windows;
  SkinUI::CWebBrowserUI* browser;
  SkinUI::CControlUI* maxButton;
  SkinUI::CControlUI* restoreButton;
  SkinUI::CSkinString gameAddress;
  bool confirming;
};
