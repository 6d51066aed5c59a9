// A control that hosts one ActiveX object inside a skinned window. It creates the object
// from a class identifier (through COM or from a named module's class factory), acts as its
// container through the site object CActiveXCtrl, activates it in place, keeps it at the
// control's rectangle, shows and hides it with the control, and hands window messages to an
// object that runs without a window of its own.
//
// Life of the hosted object:
//
//   state            | object | site | host window                 | how it is left
//   -----------------+--------+------+-----------------------------+-------------------------
//   empty            | null   | null | null                        | CreateControl (+ layout)
//   created          | set    | set  | null                        | activation by DoVerb
//   in place, window | set    | set  | a CActiveXWnd of the site   | ReleaseControl
//   in place, no wnd | set    | set  | the paint manager's window  | ReleaseControl
//   released         | null   | null | null                        | a new DoCreateControl
//
// The window's WM_DESTROY releases the object (and marks the attempt made, so that no last
// layout makes another): a browser is closed while its own windows, children of the host
// window, still exist, not after the system has destroyed them.
//
// A creation is attempted once per CreateControl: after a failed attempt the control stays
// empty and layout does not try again.
#pragma once

#include <wrl/client.h>

#include "engine/controls/ControlUI.h"
#include "engine/core/SkinString.h"
#include "engine/core/UIEvents.h"

namespace SkinUI {

class CActiveXCtrl;

class SKINUI_API CActiveXUI : public CControlUI, public IMessageFilterUI {
  friend class CActiveXCtrl;
  friend class CActiveXWnd;

 public:
  CActiveXUI();
  ~CActiveXUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;
  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // Closes the hosted object and lets go of it and of the site.
  virtual void ReleaseControl();
  // Creates the object of the stored class identifier and activates it in place; false
  // when no object could be made or its activation failed.
  virtual bool DoCreateControl();

  // WM_DESTROY of the paint manager's window (which the manager offers every control that
  // answers "IMessageFilter"): the object is closed and let go of while its windows still
  // exist, and is not made again. Windowless objects also get mouse, keyboard, set-cursor,
  // help and context-menu messages of the window here.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  HWND GetHostWindow() const;
  bool IsDelayCreate() const;
  void SetDelayCreate(bool bDelayCreate = true);
  // A braced class identifier ("{...}") or a ProgID; false when it names no class.
  bool CreateControl(LPCWSTR pstrCLSID);
  bool CreateControl(const CLSID& clsid);
  // E_POINTER for a null out pointer, E_PENDING while there is no object.
  HRESULT GetControl(const IID& iid, LPVOID* ppRet);
  CLSID GetClisd() const;
  CSkinString GetModuleName() const;
  void SetModuleName(LPCWSTR pstrText);

 protected:
  CLSID classId;
  CSkinString moduleName;
  bool created;
  bool delayCreate;
  Microsoft::WRL::ComPtr<IOleObject> hostedObject;
  Microsoft::WRL::ComPtr<CActiveXCtrl> site;
  HWND hostWindow;

 private:
  // The object from the module's class factory, or through COM; null when neither works.
  Microsoft::WRL::ComPtr<IOleObject> InstantiateObject() const;
  // Where a windowed object's window goes: the item rectangle less what lies in the paint
  // window's resize border, which the window itself must keep answering for.
  RECT HostRect() const;
  // The object's rectangle: the item rectangle for a windowless object; the host rectangle
  // moved to the origin when the object has a window of its own.
  RECT ObjectRect() const;
  bool IsWindowed() const;
  // Shows or hides the host window of a windowed object as the control's visibility says.
  void SyncHostVisibility();
};

}  // namespace SkinUI
