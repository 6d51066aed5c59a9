// The game window: a resizable skinned frame with rounded corners, its own title bar (the
// program icon, the page title, customer service, refresh, minimise, restore or maximise,
// close, and where the skin has them full screen and screenshot) and one web browser control
// that opens the game address. What the player can ask of it, by key or by skin button, is
// one table (kCommands, in the source file), listed below. The notification-area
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
//
// The commands. Keys act while the game window (its page included) has the keyboard, before
// the page sees them; Alt must be up, Shift does not matter. Skin buttons act by their name.
//
//   command                    | keys                                | skin button
//   ---------------------------+-------------------------------------+-----------------
//   restore (see above)        |                                     | "restorebtn"
//   maximise (see above)       |                                     | "maxbtn"
//   customer service           |                                     | "kefubtn"
//   minimise                   |                                     | "minbtn"
//   the exit question          |                                     | "closebtn"
//   reload past every cache    | Ctrl + F5                           | "refreshbtn"
//   full screen, and back      | F11                                 | "fullscreenbtn"
//   leave full screen          | Escape (outside full screen it goes |
//                              | on to the page, as before)          |
//   zoom in, out (PageZoom.h)  | Ctrl + "+", Ctrl + "-" (either key  |
//                              | of each), Ctrl + wheel              |
//   zoom 100 %                 | Ctrl + 0 (either key)               |
//   screenshot                 | F8                                  | "screenshotbtn"
//
// F5 stays the page's. The zoom is remembered for the client name (PageZoom.h); a
// screenshot is what the window shows, page included, saved as ScreenshotFile.h says, and
// the tray icon's balloon tells where it went (or why it could not be saved).
#pragma once

#include <string>

#include "app/FullScreen.h"
#include "engine/activex/WebBrowserEventHandler.h"
#include "engine/core/UIEvents.h"
#include "engine/window/WindowImplBase.h"

namespace SkinUI {
class CWebBrowserUI;
}
class CClientWindows;

class CMircroClientPlayFrame : public SkinUI::WindowImplBase,
                               public SkinUI::CWebBrowserEventHandler,
                               public SkinUI::ITranslateAccelerator {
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
  // The base's, and the program icon is made again for the new scale; in full screen the
  // window covers its (new) monitor.
  LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url,
                         SkinUI::CSkinString controlName) override;

  // The keys and wheel turns of the command table, from the message loop before they are
  // dispatched (to this window or the page's); S_OK for one that was used.
  LRESULT TranslateAcceleratorW(MSG* msg) override;

  bool IsFullScreen() const { return fullScreen.IsActive(); }
  int PageZoom() const { return zoom; }

 private:
  // The object deletes itself when its window is gone; the owner takes the tray icon away.
  ~CMircroClientPlayFrame() override;

  // One row of the command table: its action (true when it acted; a key it did not act on
  // goes on), up to two keys and whether they are pressed with Ctrl, whether a held key acts
  // again, and the skin button.
  struct TCommand {
    bool (CMircroClientPlayFrame::*run)();
    UINT keys[2];
    bool ctrl;
    bool repeats;
    const wchar_t* button;
  };
  static const TCommand kCommands[];

  void OnTrayCallback(LPARAM lParam);
  void ShowTrayMenu();
  void BringToPlayer();
  void ConfirmExit();
  void KeepTitleBarWhole();
  // The program icon in the title bar, made at the size its place has at the window's scale.
  void ShowLogo();

  // The commands.
  bool Restore();
  bool Maximise();
  bool OpenCustomerService();
  bool Minimise();
  bool AskToExit();
  bool ReloadCompletely();
  bool ToggleFullScreen();
  bool LeaveFullScreen();
  bool ZoomIn();
  bool ZoomOut();
  bool ZoomToDefault();
  bool TakeScreenshot();

  void SetZoom(int percent);
  // What the window shows now, page included, as PNG bytes; empty when it cannot be had.
  std::string Picture();

  CClientWindows& windows;
  SkinUI::CWebBrowserUI* browser;
  SkinUI::CControlUI* maxButton;
  SkinUI::CControlUI* restoreButton;
  SkinUI::CSkinString gameAddress;
  bool confirming;
  CFullScreen fullScreen;
  int zoom;
  // Wheel turns with Ctrl not yet worth a zoom step (a fine wheel sends less than a notch).
  int wheelTurn;
};
