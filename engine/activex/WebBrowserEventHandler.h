// How a window hears from its web browser control: navigation events, and the document
// host decisions the control hands on (context menu, keys, drop target, external object,
// address translation, data objects, downloads). Every operation has a default, so a window
// overrides only what it cares about.
//
// The defaults: no context menu (S_OK tells the browser the host showed one), the page keeps
// its own keyboard handling, no external object for page scripts, the browser's own drop
// target, and every download accepted and dropped (no dialog, no file).
#pragma once

#include <docobj.h>
#include <mshtmhst.h>
#include <urlmon.h>

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"

namespace SkinUI {

class SKINUI_API CWebBrowserEventHandler {
 public:
  CWebBrowserEventHandler();
  virtual ~CWebBrowserEventHandler();

  // ---- navigation events. The VARIANT and VARIANT_BOOL pointers are the browser's own:
  // setting *Cancel to VARIANT_TRUE stops the navigation.
  virtual void BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*& Flags,
                               VARIANT*& TargetFrameName, VARIANT*& PostData, VARIANT*& Headers,
                               VARIANT_BOOL*& Cancel);
  virtual void NavigateError(IDispatch* pDisp, VARIANT*& url, VARIANT*& TargetFrameName,
                             VARIANT*& StatusCode, VARIANT_BOOL*& Cancel);
  // `controlName` is the name of the browser control that heard the event.
  virtual void NavigateComplete2(IDispatch* pDisp, VARIANT*& url, CSkinString controlName);
  // Not called: the browser's progress event is not passed on.
  virtual void ProgressChange(LONG nProgress, LONG nProgressMax);
  virtual void NewWindow3(IDispatch** pDisp, VARIANT_BOOL*& Cancel, DWORD dwFlags,
                          BSTR bstrUrlContext, BSTR bstrUrl);
  virtual void CommandStateChange(long Command, VARIANT_BOOL Enable);

  // ---- document host calls, with the arguments the browser passes to the method of the
  // same name of IDocHostUIHandler (or IDownloadManager for Download). Out pointers arrive
  // cleared; an operation that supplies nothing leaves them so.
  virtual HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                  IDispatch* pDispatchObjectHit);
  // Not called by the control, which fills the host information itself.
  virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo);
  virtual HRESULT ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                         IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                         IOleInPlaceUIWindow* pDoc);
  virtual HRESULT HideUI();
  virtual HRESULT UpdateUI();
  virtual HRESULT EnableModeless(BOOL fEnable);
  virtual HRESULT OnDocWindowActivate(BOOL fActivate);
  virtual HRESULT OnFrameWindowActivate(BOOL fActivate);
  virtual HRESULT ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                               BOOL fFrameWindow);
  virtual HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID);
  virtual HRESULT GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw);
  virtual HRESULT GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget);
  virtual HRESULT GetExternal(IDispatch** ppDispatch);
  virtual HRESULT TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut);
  virtual HRESULT FilterDataObject(IDataObject* pDO, IDataObject** ppDORet);
  virtual HRESULT Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                           BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                           UINT uiCP);
};

}  // namespace SkinUI
