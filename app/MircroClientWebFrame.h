// The web login frame: a borderless popup owned by the login window, kept over the part of
// the login background that `loginWebRect` names, showing the operator's login page (field 1
// of the executable trailer) in one web browser control. When the page, or any frame in it,
// is about to go to an address that holds the configured keyword, the frame stops that
// navigation, opens the game window on the address (once), hides the login window and
// itself and maximises the game window.
//
// Placement:
//
//   call to PlaceFrame      | the frame's window | what happens
//   ------------------------+--------------------+-----------------------------------------
//   first (loginWebRect)    | none yet           | offset and size are recorded
//   every later one (the    | exists             | takes the login window's display scale;
//   login window's screen   |                    | moved to the rectangle's top-left plus
//   rectangle)              |                    | the offset, at the recorded size, both
//                           |                    | scaled; its activation, focus, place in
//                           |                    | the z-order and visibility stay as they
//                           |                    | are
//
// The first call is told apart by a flag rather than by the offset being (0, 0), so a
// `loginWebRect` at the very corner of the background follows the login window too. The
// recorded offset and size are the configuration's 96-DPI units; the frame lies over the
// login window, so it is drawn, and its page zoomed, at that window's scale, and it leaves
// its own WM_DPICHANGED to the login window, which places it.
#pragma once

#include "engine/activex/WebBrowserEventHandler.h"
#include "engine/window/WindowImplBase.h"

class CMircroClientPlayFrame;
class CMicroClientLogin;

class CMircroClientWebFrame : public SkinUI::WindowImplBase,
                              public SkinUI::CWebBrowserEventHandler {
 public:
  CMircroClientWebFrame();

  LPCWSTR GetWindowClass() const override;
  // Deletes the object; the base's clean-up is not needed, the manager goes with it.
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  SkinUI::CSkinString GetSkinDirectory() override;
  SkinUI::CSkinString GetSkinDocument() override;
  // No key closes the frame: it would leave the login window without its page.
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
  SkinUI::SKIN_RESOURCETYPE GetResourceType() const override;
  UINT32 GetResourceID() const override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // A request to close the frame (Alt+F4 while the page has the keyboard) closes the login
  // window instead, as the player sees one window.
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // The login window places the frame, at its own scale; the rectangle the system suggests
  // is not taken.
  LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  void BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*& Flags,
                       VARIANT*& TargetFrameName, VARIANT*& PostData, VARIANT*& Headers,
                       VARIANT_BOOL*& Cancel) override;

  void PlaceFrame(RECT rc);
  // The login window that made the frame; it is told when the frame goes.
  void SetLoginWindow(CMicroClientLogin* login);
  // Called by the game window as it goes.
  void ForgetGameWindow(const CMircroClientPlayFrame* game);
  // Deletes an object whose window was never created.
  void Discard();
  CMircroClientPlayFrame* GameWindow() const { return gameWindow; }

 private:
  // The object deletes itself when its window is gone; its game window goes with it.
  ~CMircroClientWebFrame() override;

  void OpenGameWindow(const SkinUI::CSkinString& address);

  // Null until the keyword is first seen, and again should the game window go first.
  CMircroClientPlayFrame* gameWindow;
  int offsetX;
  int offsetY;
  int height;
  int width;
  bool placed;
  CMicroClientLogin* loginWindow;
};
