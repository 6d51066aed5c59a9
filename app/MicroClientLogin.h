// The login window: a borderless skinned frame whose whole surface is the login background
// picture, with a minimise and a close button placed where the configuration says. Its
// native window owns the web login frame, a separate popup that the client's window owner
// (ClientWindows.h) makes and keeps over `loginWebRect` of the background while the login
// window moves. It hears the boss key for the whole client. Closing it ends the process.
#pragma once

#include "engine/window/WindowImplBase.h"

class CClientWindows;

class CMicroClientLogin : public SkinUI::WindowImplBase {
 public:
  // `windows` made the object and hears of everything that concerns the other windows.
  explicit CMicroClientLogin(CClientWindows& windows);

  LPCWSTR GetWindowClass() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Deletes the object; the base's clean-up is not needed, the manager goes with it.
  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void OnClick(SkinUI::TNotifyUI& msg) override;
  SkinUI::CSkinString GetSkinDirectory() override;
  SkinUI::CSkinString GetSkinDocument() override;
  // No key closes the login window.
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
  SkinUI::SKIN_RESOURCETYPE GetResourceType() const override;
  UINT32 GetResourceID() const override;
  // The client ends with this window: every window of the client leaves the screen first,
  // then the window is destroyed (the default processing goes on).
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Ends the message loop; the default processing of the message goes on.
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // The base's, and the web login frame follows to its place at the new scale, also when
  // the window's rectangle stays as it was.
  LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Lets the window's pictures go, once the game has taken over and the window is hidden
  // for good: the background alone is a window-sized section. Shown again, it would load
  // them again.
  void ForgetPictures();

 protected:
  // Without its skin the login window is nothing a player could see or close: a missing
  // archive ends the client like a damaged one.
  bool NeedsSkinArchive() const override;

 private:
  // The object deletes itself when its window is gone.
  ~CMicroClientLogin() override;

  // Places a control by a configured rectangle (left, top, right, bottom of the window).
  void PlaceButton(LPCWSTR name, const RECT& rect);

  CClientWindows& windows;
  // Whether the window was minimised at its last position change.
  bool wasIconic;
  // Shown or restored, and not painted since.
  bool appearing;
};
