// The web browser control: an ActiveX host preset to the system web browser object. It
// opens a home page once the object exists, hears the browser's DWebBrowserEvents2 through
// its own dispatch part and passes the interesting ones to one CWebBrowserEventHandler,
// offers keyboard accelerators to the browser while the keyboard focus is inside it, and is
// the host of every document the browser loads: no 3-D border, no scroll bars, no context
// menu, no script-error dialog, no download dialog. The browser finds that host where it
// looks for it, on its client site (which answers for "IDocumentHost" with these parts),
// and each document gets it once more through ICustomDoc::SetUIHandler.
//
// Pages are laid out in 96-DPI units (DOCHOSTUIFLAG_DPI_AWARE) and zoomed by the browser's
// optical zoom (OLECMDID_OPTICAL_ZOOM) to the window's scale in percent, so that a page
// fills the control at every display scale as it does at 100 %. A zoom the program sets
// (SetOpticalZoom) is in the same 96-DPI terms and goes on top: the browser is given that
// zoom at the window's scale (110 % at 150 % is 165 %), with each new document and again
// when either changes.
//
// The COM parts share one reference count and never delete the control, which belongs to
// its control tree.
#pragma once

#include <exdisp.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <wrl/client.h>

#include "engine/activex/ActiveXUI.h"
#include "engine/activex/WebBrowserEventHandler.h"

namespace SkinUI {

class CWebBrowserDownloadManager;

class SKINUI_API CWebBrowserUI : public CActiveXUI,
                                 public IDocHostUIHandler,
                                 public IServiceProvider,
                                 public IOleCommandTarget,
                                 public IDispatch,
                                 public ITranslateAccelerator {
 public:
  CWebBrowserUI();
  ~CWebBrowserUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  // Disconnects from the browser (accelerators, the document's handler, events, the
  // browser pointer) and closes the hosted object.
  void ReleaseControl() override;
  bool DoCreateControl() override;
  // The base's, and the page's zoom follows the window's scale.
  void SetPos(RECT rc) override;
  // A download the browser hands to the control; the handler decides (S_OK: dropped).
  virtual HRESULT Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                           BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                           UINT uiCP);

  // Takes effect at the next creation of the object, or through NavigateHomePage.
  void SetHomePage(LPCWSTR lpszUrl);
  LPCWSTR GetHomePage();
  void SetAutoNavigation(bool bAuto = true);
  bool IsAutoNavigation();
  // A null handler leaves the current one in place. The handler is not owned.
  void SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler);
  // Null before the object exists and after a failed creation; not AddRef'ed for the caller.
  IWebBrowser2* GetWebBrowser2();

  void Navigate2(LPCWSTR lpszUrl);
  void NavigateUrl(LPCWSTR lpszUrl);
  void NavigateHomePage();
  void Refresh();
  // `level` is a RefreshConstants value (3: REFRESH_COMPLETELY).
  void Refresh2(int level);
  void GoBack();
  void GoForward();
  // The page's optical zoom in percent (ExecWB with OLECMDID_OPTICAL_ZOOM, at the window's
  // scale): handed to the browser now, when it exists, and again at every document it
  // completes, since a browser zooms only a document that is there. At 96 DPI, until it is
  // first set, nothing is sent and the browser keeps its own zoom. Answers the percent set,
  // without the scale.
  void SetOpticalZoom(int percent);
  int GetOpticalZoom() const;

  // IUnknown, shared by every COM part
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;

  // IDispatch: the browser's event sink
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                           DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                    DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                    UINT* puArgErr) override;

  // IDocHostUIHandler
  STDMETHOD(ShowContextMenu)(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                             IDispatch* pDispatchObjectHit) override;
  STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* pInfo) override;
  STDMETHOD(ShowUI)(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                    IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                    IOleInPlaceUIWindow* pDoc) override;
  STDMETHOD(HideUI)() override;
  STDMETHOD(UpdateUI)() override;
  STDMETHOD(EnableModeless)(BOOL fEnable) override;
  STDMETHOD(OnDocWindowActivate)(BOOL fActivate) override;
  STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) override;
  STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                          BOOL fRameWindow) override;
  STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
  STDMETHOD(GetOptionKeyPath)(LPOLESTR* pchKey, DWORD dw) override;
  STDMETHOD(GetDropTarget)(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
  STDMETHOD(GetExternal)(IDispatch** ppDispatch) override;
  STDMETHOD(TranslateUrl)(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) override;
  STDMETHOD(FilterDataObject)(IDataObject* pDO, IDataObject** ppDORet) override;

  // IServiceProvider
  STDMETHOD(QueryService)(REFGUID guidService, REFIID riid, void** ppvObject) override;

  // IOleCommandTarget
  STDMETHOD(QueryStatus)(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[],
                         OLECMDTEXT* pCmdText) override;
  STDMETHOD(Exec)(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                  VARIANT* pvaOut) override;

  // ITranslateAccelerator: key messages for the browser while the focus is inside it.
  LRESULT TranslateAcceleratorW(MSG* pMsg) override;

 protected:
  // Connects (or disconnects) the event sink at the browser's DWebBrowserEvents2 point.
  HRESULT RegisterEventHandler(BOOL inAdvise);
  // The document the browser has now, with this control as its host.
  void InstallDocHostHandler();
  // A finished document: no scroll bars, no border.
  void StyleDocument();
  HRESULT ShowScriptError(VARIANT* pvaIn, VARIANT* pvaOut);
  // Gives the browser the page's zoom at the window's scale; `always` even when it was
  // given that one already.
  void ApplyZoom(bool always);

  Microsoft::WRL::ComPtr<IWebBrowser2> webBrowser2;
  LONG refCount;
  DWORD connectionCookie;
  CSkinString homePage;
  bool autoNavigate;
  CWebBrowserEventHandler* webBrowserEventHandler;
  // The zoom in percent the browser last took; 0 while it has taken none.
  UINT zoomPercent = 0;

 private:
  HRESULT InvokeEvent(DISPID dispIdMember, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      UINT* puArgErr);
  // ICustomDoc::SetUIHandler on the browser's current document, if it has one.
  void SetDocumentUIHandler(IDocHostUIHandler* handler);
  // Made on the first request and detached when the control goes.
  Microsoft::WRL::ComPtr<CWebBrowserDownloadManager> downloadManager;
  int opticalZoom = 100;
  bool opticalZoomSet = false;
};

}  // namespace SkinUI
