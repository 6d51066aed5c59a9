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
//   web login frame | OpenWebFrame            | the login window's          | with the login window,
//                   |                         | initialisation              | which owns it
//   game window     | StartGame (once) or     | the first navigation to the | when the web login
//                   | OpenGameWindow          | game                        | frame goes
//   tray icon       | ShowTrayIcon            | the game window's           | with the game window
//                   |                         | initialisation              |
//
// Each accessor answers null from the moment the frame's object has gone (its destructor
// tells the owner), so nothing late in a run is handed a deleted window.
#pragma once

#include <windows.h>

#include "app/TrayIcon.h"
#include "engine/core/SkinString.h"

class CMicroClientLogin;
class CMircroClientWebFrame;
class CMircroClientPlayFrame;

class CClientWindows {
 public:
  CClientWindows();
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
  // Makes the game window on `address`, centred; null when its window could not be made.
  CMircroClientPlayFrame* OpenGameWindow(const SkinUI::CSkinString& address);

  // ---- which windows are there (null when not, or no more)
  CMicroClientLogin* Login() const { return login; }
  CMircroClientWebFrame* WebFrame() const { return webFrame; }
  CMircroClientPlayFrame* GameWindow() const { return gameWindow; }

  // ---- heard from the frames
  // The login page asked for the game at `address`: the game window opens (the first time
  // only, on the part of the address from "http://" on), the login window and the web
  // login frame leave the screen, and the game window is maximised.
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

 private:
  CMicroClientLogin* login;
  bool loginMade;
  CMircroClientWebFrame* webFrame;
  CMircroClientPlayFrame* gameWindow;
  CTrayIcon trayIcon;
  // The game window whose icon the tray shows; null while none is shown.
  const CMircroClientPlayFrame* trayFor;
};

// The client's one owner of its windows.
CClientWindows& GetClientWindows();
