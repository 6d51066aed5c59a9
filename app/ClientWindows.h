// The one owner of the client's windows and of its tray icon. It makes the login window
// object, the web login frame and the game window, hears when each of them goes, answers
// which of them are there, and does what concerns more than one of them: keeping the web
// login frame over the login window, going from the login to the game, closing the client
// and taking every window of the client off the screen. The frames talk to it and never to
// each other.
//
//   window          | made by                 | when                        | goes
//   ----------------+-------------------------+-----------------------------+--------------------
//   login window    | LoginWindow() (only the | the entry's first request;  | when its window ends,
//                   | object; the entry makes | never made again            | which ends the client
//                   | its window)             |                             |
//   web login frame | OpenWebFrame            | the login window's          | with the login
//   window,
//                   |                         | initialisation              | which owns it
//   game window     | StartGame (once) or     | the first navigation to the | when the web login
//                   | OpenGameWindow          | game                        | frame goes
//   tray icon       | ShowTrayIcon            | the game window's           | with the game window
//                   |                         | initialisation              |
//
// Each accessor answers null from the moment the frame's object has gone (its destructor
// tells the owner), so nothing late in a run is handed a deleted window.
//
// The boss key (a system-wide hot key, BossKey.h; the login window hears it):
//
//   state  | the boss key, or a second start of the client     | then
//   -------+---------------------------------------------------+--------
//   shown  | (the key only) every shown window of the client   | hidden
//          | and the tray icon leave the screen; which window  |
//          | was active is noted                               |
//   hidden | the same windows come back as they were           | shown
//          | (minimised, maximised, full screen), the tray     |
//          | icon with them, and the noted window is active    |
//
// A key another program has taken already is said once in the tray icon's balloon (when the
// icon is first there), and the client goes on without one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/BossKey.h"
#include "app/TrayIcon.h"
#include "engine/core/SkinString.h"

class CMicroClientLogin;
class CMircroClientWebFrame;
class CMircroClientPlayFrame;

class CClientWindows {
 public:
  CClientWindows();
  // Lets go of the boss key.
  ~CClientWindows();
  CClientWindows(const CClientWindows&) = delete;
  CClientWindows& operator=(const CClientWindows&) = delete;

  // ---- making the windows
  // The login window object, made on the first call (only the object, not its window) and
  // answered afterwards; null when it cannot be made and once it has gone.
  CMicroClientLogin* LoginWindow();
  // Makes the web login frame over `loginWebRect` of the login window `login` (its owner)
  // and shows it; null when its window could not be made.
  CMircroClientWebFrame* OpenWebFrame(HWND login);
  // Lays the web login frame out now rather than when the message loop gets to it: its
  // browser object is made and sent to the home page at once. COM and OLE must have been
  // started on this thread.
  void StartWebFrame();
  // Makes the game window on `address`, centred; null when its window could not be made.
  CMircroClientPlayFrame* OpenGameWindow(const SkinUI::CSkinString& address);

  // ---- which windows are there (null when not, or no more)
  CMicroClientLogin* Login() const { return login; }
  CMircroClientWebFrame* WebFrame() const { return webFrame; }
  CMircroClientPlayFrame* GameWindow() const { return gameWindow; }

  // ---- heard from the frames
  // The login page asked for the game at `address`: the game window opens (the first time
  // only, on the part of the address from "http://" on), the login window and the web
  // login frame leave the screen, and the game window is maximised. While the boss key has
  // the client hidden, nothing shows: the game starts when the windows come back. A game
  // window that cannot be made leaves the login window where it is, and the player is told.
  void StartGame(const SkinUI::CSkinString& address);
  // The login window moved or changed size: the web login frame goes along.
  void FollowLoginWindow();
  // The login window has appeared (again): the web login frame is put back above it.
  void KeepWebFrameOnTop();
  // The player ends the client: the login window is closed, which ends the rest.
  void CloseClient();
  // Every shown window of the client (this thread's: the three frames and whatever their
  // browsers show) leaves the screen at once.
  void HideEveryWindow();
  // Each frame's destructor. The web login frame's end takes the game window along.
  void LoginWindowGone(const CMicroClientLogin* window);
  void WebFrameGone(const CMircroClientWebFrame* frame);
  void GameWindowGone(const CMircroClientPlayFrame* game);

  // ---- the tray icon, which calls `game`'s window back
  // Shows `icon` (taken over) for the game window, with the client name as its tooltip.
  bool ShowTrayIcon(const CMircroClientPlayFrame* game, HICON icon);
  // The shell restarted and has forgotten the icon.
  void ShellRestarted();
  const CTrayIcon& TrayIcon() const { return trayIcon; }
  // A balloon over the tray icon; kept for the icon when there is none yet (or it is hidden
  // from the boss), and shown when it comes.
  void ShowBalloon(const std::wstring& title, const std::wstring& text, bool warning);

  // ---- the boss key
  static constexpr int kBossKeyId = 1;
  // Makes `key` the boss key, heard by `window` as WM_HOTKEY with kBossKeyId; false when it
  // could not be had (said in the balloon).
  bool RegisterBossKey(HWND window, const BossKey& key);
  // WM_HOTKEY: the boss key hides or brings back; any other hot key is not the client's.
  void OnHotKey(WPARAM id);
  bool IsHiddenFromBoss() const { return bossHidden; }
  // The player asked for the client (a second start): what the boss key hid comes back.
  void BringBackIfHidden();

 private:
  void HideFromBoss();
  void BringBackFromBoss();
  void ShowWaitingBalloons();

  CMicroClientLogin* login;
  bool loginMade;
  CMircroClientWebFrame* webFrame;
  CMircroClientPlayFrame* gameWindow;
  CTrayIcon trayIcon;
  // The game window whose icon the tray shows; null while none is shown.
  const CMircroClientPlayFrame* trayFor;
  // A balloon waiting for the tray icon.
  struct TBalloon {
    std::wstring title;
    std::wstring text;
    bool warning = false;
  };
  std::vector<TBalloon> pendingBalloons;
  // The window the boss key is registered for; null while there is none.
  HWND bossKeyWindow;
  bool bossHidden;
  // What the boss key hid, top of the z-order first, and the window that was active.
  std::vector<HWND> hiddenWindows;
  HWND activeBeforeHiding;
  bool trayHidden;
  // The address the login page asked for while the client was hidden from the boss.
  SkinUI::CSkinString gameWaiting;
  bool gameIsWaiting;
};

// The client's one owner of its windows.
CClientWindows& GetClientWindows();
