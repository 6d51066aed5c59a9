// Ties one object to one native window: registers the window class (or a superclass of an
// existing system class), creates the window or subclasses an existing one, routes every
// message of the window to the object's HandleMessage and tells the object when the window
// is gone (OnFinalMessage), where a heap-allocated frame may delete itself.
//
// Binding states of one object:
//
//   state        | hwnd    | oldWndProc            | subclassed | messages reach HandleMessage
//   -------------+---------+-----------------------+------------+-----------------------------
//   unbound      | null    | DefWindowProcW        | false      | no
//   created      | window  | DefWindowProcW        | false      | yes, from WM_NCCREATE on
//   superclassed | window  | system class's proc   | false      | yes, from WM_NCCREATE on
//   subclassed   | window  | window's previous proc| true       | yes, from Subclass on
//   unsubclassed | window  | DefWindowProcW        | false      | no (the window's own proc)
//
// WM_NCDESTROY of a bound window returns the object to "unbound" at once. OnFinalMessage,
// where a frame usually deletes itself, waits until nothing of the object is running for
// that window any more: a window destroyed while it dispatches a message (a click handler
// that closes its own frame) hears of it once the outermost dispatch of that window has
// returned; one destroyed from outside hears of it at once. Code that works for a window
// outside its window procedure (pre-translation in the message loop) holds a DispatchScope
// for the same reason.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/window/OwnedIcon.h"

namespace SkinUI {

class SKINUI_API CWindowWnd {
 public:
  CWindowWnd();

  // While a scope lives, the window's object is in a dispatch: should the window be
  // destroyed meanwhile, OnFinalMessage runs when the last scope ends. A scope for a window
  // that is not bound to an object of this class does nothing.
  class SKINUI_API DispatchScope {
   public:
    explicit DispatchScope(HWND window);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    friend class CWindowWnd;
    explicit DispatchScope(CWindowWnd* object);
    CWindowWnd* object;
  };

  // The object bound to a window by this class's window procedures; null for any other.
  static CWindowWnd* FromHandle(HWND window);

  HWND GetHWND() const;
  operator HWND() const;

  bool RegisterWindowClass();
  bool RegisterSuperclass();

  HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
              HMENU hMenu = nullptr);
  HWND CreateSkinWindow(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle);
  HWND Subclass(HWND hWnd);
  void Unsubclass();

  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  UINT ShowModal();
  void Close(UINT nRet = IDOK);
  void CenterWindow();
  // Gives the window the icon resource at the system's large and small icon sizes. The icons
  // belong to this object and are destroyed when the window goes (or at the next SetIcon).
  void SetIcon(UINT nRes);

  // Named after the wide functions because <windows.h> turns SendMessage and PostMessage
  // into macros.
  LRESULT SendMessageW(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessageW(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  void ResizeClient(int cx = -1, int cy = -1);

 protected:
  // Not virtual: a frame is deleted through its own type (usually by itself in
  // OnFinalMessage). Protected so that deleting one through this base does not compile.
  ~CWindowWnd() = default;

  virtual LPCWSTR GetWindowClass() const = 0;
  virtual LPCWSTR GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND hwnd;
  WNDPROC oldWndProc;
  bool subclassed;

 private:
  // Dispatches of this object's window under way, and the window whose destruction waits
  // for them to end (null when none does).
  int dispatchDepth = 0;
  HWND finishedWindow = nullptr;
  // The icons SetIcon gave the window.
  COwnedIcon bigIcon;
  COwnedIcon smallIcon;

  // The common body of both window procedures; they differ only in where the window keeps
  // its object (user-data slot or window property).
  static LRESULT RouteMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              bool inProperty);
};

}  // namespace SkinUI
