// The web login frame: a borderless popup owned by the login window, kept over the part of
// the login background that `loginWebRect` names, showing the operator's login page (field 1
// of the executable trailer) in one web browser control. When the page, or any frame in it,
// is about to go to an address that holds the configured keyword, the frame stops that
// navigation and hands the address to the client's window owner (ClientWindows.h), which
// opens the game window on it (once), hides the login window and this frame and maximises
// the game window.
//
// Placement:
//
//   call to PlaceFrame      | the frame's window | what happens
//   ------------------------+--------------------+-----------------------------------------
//   first (loginWebRect)    | none yet           | offset and size are recorded
//   every later one (the    | exists             | takes the login window's display scale,
//   login window's screen   |                    | which comes with the call; moved to the
//   rectangle and scale)    |                    | rectangle's top-left plus the offset, at
//                           |                    | the recorded size, both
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

class CClientWindows;

class CMircroClientWebFrame : public SkinUI::WindowImplBase,
                              public SkinUI::CWebBrowserEventHandler {
 public:
  // `windows` made the object and hears of everything that concerns the other windows.
  explicit CMircroClientWebFrame(CClientWindows& windows);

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
  // A request to close the frame (Alt+F4 while the page has the keyboard) closes the client
  // (its login window) instead, as the player sees one window.
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // The login window places the frame, at its own scale; the rectangle the system suggests
  // is not taken.
  LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  void BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*& Flags,
                       VARIANT*& TargetFrameName, VARIANT*& PostData, VARIANT*& Headers,
                       VARIANT_BOOL*& Cancel) override;
  // Only the login page's benchmark listens here.
  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url,
                         SkinUI::CSkinString controlName) override;

  // `loginScale` is the login window's display scale; the first call's is not used.
  void PlaceFrame(RECT rc, const SkinUI::CDpiScale& loginScale);
  // Deletes an object whose window was never created.
  void Discard();

 private:
  // The object deletes itself when its window is gone, and tells the owner, whose game
  // window goes with it.
  ~CMircroClientWebFrame() override;

  CClientWindows& windows;
  int offsetX;
  int offsetY;
  int height;
  int width;
  bool placed;
};
