// The in-place frame handed to a hosted object by GetWindowContext: the paint manager's
// window, no tool space, no menus. It keeps the object's active part while the object
// wants it to. The frame may outlive the control (the object decides when to let go), so it
// keeps the window handle it answers, not the control.
#pragma once

#include <wrl/client.h>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CActiveXUI;

class SKINUI_API CActiveXFrameWnd final : public IOleInPlaceFrame {
 public:
  explicit CActiveXFrameWnd(CActiveXUI* pOwner);
  CActiveXFrameWnd(const CActiveXFrameWnd&) = delete;
  CActiveXFrameWnd& operator=(const CActiveXFrameWnd&) = delete;

  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;

  // IOleInPlaceFrame
  STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
  STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
  STDMETHOD(RemoveMenus)(HMENU hmenuShared) override;
  STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) override;
  STDMETHOD(EnableModeless)(BOOL fEnable) override;
  STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, WORD wID) override;

  // IOleWindow
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;

  // IOleInPlaceUIWindow
  STDMETHOD(GetBorder)(LPRECT lprectBorder) override;
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) override;
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) override;
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject,
                             LPCOLESTR pszObjName) override;

 private:
  ~CActiveXFrameWnd() = default;

  LONG refCount = 1;
  HWND frameWindow;  // the owner's paint window when the frame was made
  Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> activeObject;
};

}  // namespace SkinUI
