// The site of a hosted ActiveX object: its client site, in-place site (windowed and
// windowless), control site, object-with-site and container, all in one object that counts
// its own references. A browser object looks for its document host on its client site (UI
// handlers, command target, service provider, ambient properties): the site hands those
// questions to its control when the control answers for "IDocumentHost" (the web browser
// control does). The owning CActiveXUI creates it with one reference and lets go of it
// when it releases the object; it clears the owner pointer first, so that an object that
// keeps the site longer gets E_UNEXPECTED instead of reaching a dead control.
#pragma once

#include <ocidl.h>
#include <wrl/client.h>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CActiveXUI;
class CActiveXWnd;

class SKINUI_API CActiveXCtrl : public IOleClientSite,
                                public IOleInPlaceSiteWindowless,
                                public IOleControlSite,
                                public IObjectWithSite,
                                public IOleContainer {
  friend class CActiveXUI;
  friend class CActiveXWnd;

 public:
  explicit CActiveXCtrl(CActiveXUI* pOwner);
  CActiveXCtrl(const CActiveXCtrl&) = delete;
  CActiveXCtrl& operator=(const CActiveXCtrl&) = delete;

  // IUnknown
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;

  // IObjectWithSite
  STDMETHOD(SetSite)(IUnknown* pUnkSite) override;
  STDMETHOD(GetSite)(REFIID riid, LPVOID* ppvSite) override;

  // IOleClientSite
  STDMETHOD(SaveObject)() override;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
  STDMETHOD(ShowObject)() override;
  STDMETHOD(OnShowWindow)(BOOL fShow) override;
  STDMETHOD(RequestNewObjectLayout)() override;

  // IOleInPlaceSiteWindowless
  STDMETHOD(CanWindowlessActivate)() override;
  STDMETHOD(GetCapture)() override;
  STDMETHOD(SetCapture)(BOOL fCapture) override;
  STDMETHOD(GetFocus)() override;
  STDMETHOD(SetFocus)(BOOL fFocus) override;
  STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) override;
  STDMETHOD(ReleaseDC)(HDC hDC) override;
  STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) override;
  STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) override;
  STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) override;
  STDMETHOD(AdjustRect)(LPRECT prc) override;
  STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT* plResult) override;

  // IOleInPlaceSiteEx
  STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) override;
  STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) override;
  STDMETHOD(RequestUIActivate)() override;

  // IOleInPlaceSite
  STDMETHOD(CanInPlaceActivate)() override;
  STDMETHOD(OnInPlaceActivate)() override;
  STDMETHOD(OnUIActivate)() override;
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                              LPRECT lprcPosRect, LPRECT lprcClipRect,
                              LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
  STDMETHOD(Scroll)(SIZE scrollExtant) override;
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) override;
  STDMETHOD(OnInPlaceDeactivate)() override;
  STDMETHOD(DiscardUndoState)() override;
  STDMETHOD(DeactivateAndUndo)() override;
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;

  // IOleWindow
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;

  // IOleControlSite
  STDMETHOD(OnControlInfoChanged)() override;
  STDMETHOD(LockInPlaceActive)(BOOL fLock) override;
  STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) override;
  STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer,
                             DWORD dwFlags) override;
  STDMETHOD(TranslateAccelerator)(MSG* pMsg, DWORD grfModifiers) override;
  STDMETHOD(OnFocus)(BOOL fGotFocus) override;
  STDMETHOD(ShowPropertyFrame)() override;

  // IOleContainer
  STDMETHOD(EnumObjects)(DWORD grfFlags, IEnumUnknown** ppenum) override;
  STDMETHOD(LockContainer)(BOOL fLock) override;

  // IParseDisplayName
  STDMETHOD(ParseDisplayName)(IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten,
                              IMoniker** ppmkOut) override;

 protected:
  virtual ~CActiveXCtrl();

  // The child window of a windowed object; made once, kept until deactivation.
  HRESULT CreateActiveXWnd();
  // Destroys the child window; the window object deletes itself once its last message is
  // done.
  void DestroyActiveXWnd();
  // Called by the child window when its native window is gone.
  void OnActiveXWndGone(CActiveXWnd* pWindow, HWND hWnd);
  // Undoes the OleLockRunning of the activation, if it is still held.
  void UnlockRunning();

  LONG refCount;
  CActiveXUI* owner;
  CActiveXWnd* hostWnd;
  Microsoft::WRL::ComPtr<IUnknown> siteOfSite;
  Microsoft::WRL::ComPtr<IViewObject> viewObject;
  // IOleInPlaceObjectWindowless in windowless mode.
  Microsoft::WRL::ComPtr<IOleInPlaceObject> inPlaceObject;
  bool locked;
  bool focused;
  bool captured;
  bool uiActivated;
  bool inPlaceActive;
  bool windowless;
  // The object locked running by the activation (OleLockRunning), kept so that the lock is
  // undone on deactivation or release even when the owner has let go of the object first:
  // the lock holds a reference to the object.
  Microsoft::WRL::ComPtr<IUnknown> runningLock;
  // The one-entry accelerator table handed to the object in its frame information; made on
  // the first GetWindowContext and destroyed with the site.
  HACCEL accelerators;
};

}  // namespace SkinUI
