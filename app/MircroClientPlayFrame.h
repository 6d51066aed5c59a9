// The game window: a resizable skinned frame with rounded corners, its own title bar (the
// program icon, the page title, customer service, refresh, minimise, restore or maximise,
// close) and one web browser control that opens the game address. It owns the
// notification-area icon and its two-command menu, and it asks before the client exits.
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
// system menu) and the tray menu's exit command. Yes closes the login window, which ends
// the client; No changes nothing. One question at a time: a second request while the box
// is up is ignored.
#pragma once

#include "app/TrayIcon.h"
#include "engine/activex/WebBrowserEventHandler.h"
#include "engine/window/WindowImplBase.h"

namespace SkinUI {
class CWebBrowserUI;
}
class CMircroClientWebFrame;

class CMircroClientPlayFrame : public SkinUI::WindowImplBase,
                               public SkinUI::CWebBrowserEventHandler {
 public:
  CMircroClientPlayFrame();

  // The page the window opens; set before the window is created.
  void SetGameAddress(SkinUI::CSkinString address);
  // The web login frame that made this window; it is told when the window goes.
  void SetOwnerFrame(CMircroClientWebFrame* frame);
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
  // The base's, and the program icon is made again for the new scale.
  LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url,
                         SkinUI::CSkinString controlName) override;

  const CTrayIcon& TrayIcon() const { return trayIcon; }

 private:
  // The object deletes itself when its window is gone, taking the tray icon away.
  ~CMircroClientPlayFrame() override;

  void OnTrayCallback(LPARAM lParam);
  void ShowTrayMenu();
  void BringToPlayer();
  void ConfirmExit();
  void KeepTitleBarWhole();
  // The program icon in the title bar, made at the size its place has at the window's scale.
  void ShowLogo();
  void OpenCustomerService();

  SkinUI::CWebBrowserUI* browser;
  CTrayIcon trayIcon;
  SkinUI::CControlUI* maxButton;
  SkinUI::CControlUI* restoreButton;
  SkinUI::CSkinString gameAddress;
  CMircroClientWebFrame* ownerFrame;
  bool confirming;
};
