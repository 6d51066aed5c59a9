// The login window: a borderless skinned frame whose whole surface is the login background
// picture, with a minimise and a close button placed where the configuration says. It owns
// the web login frame, a separate popup kept over `loginWebRect` of the background while
// the login window moves. Closing it ends the process.
#pragma once

#include "engine/window/WindowImplBase.h"

class CMircroClientWebFrame;

class CMicroClientLogin : public SkinUI::WindowImplBase {
 public:
  CMicroClientLogin();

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

  // Called by the web login frame as it goes.
  void ForgetWebFrame(const CMircroClientWebFrame* frame);
  CMircroClientWebFrame* WebFrame() const { return webFrame; }
  // Moves the web login frame to its place over the background.
  void KeepWebFrameInPlace();

 protected:
  // Without its skin the login window is nothing a player could see or close: a missing
  // archive ends the client like a damaged one.
  bool NeedsSkinArchive() const override;

 private:
  // The object deletes itself when its window is gone.
  ~CMicroClientLogin() override;

  // Places a control by a configured rectangle (left, top, right, bottom of the window).
  void PlaceButton(LPCWSTR name, const RECT& rect);
  // Puts the web login frame back over the login window once that has appeared.
  void KeepWebFrameOnTop();

  // Created by InitWindow and owned by the login window's native window; never deleted
  // here (it deletes itself, and says so). Null while the frame does not exist.
  CMircroClientWebFrame* webFrame;
  // Whether the window was minimised at its last position change.
  bool wasIconic;
  // Shown or restored, and not painted since.
  bool appearing;
};
