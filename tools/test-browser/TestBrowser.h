// The test browser object: in-place activation into a child window of its own, the
// IWebBrowser2 navigation calls, DWebBrowserEvents2 through a connection point, a document
// with body, style and window, and the calls into the host that the system's browser makes
// (UI handler, command target, service provider, ambient download control).
//
// Navigation, one state table (a "load" is the top page's request chain, redirects included;
// its number is m_navigation, and results of older loads are dropped when they arrive):
//
//   state        event                          action                               next
//   inactive     Navigate/Navigate2             E_FAIL                               inactive
//   inactive     DoVerb INPLACEACTIVATE/UI...   window created, GetHostInfo          idle
//   idle/loading Navigate/Navigate2/link/form   BeforeNavigate2 (synchronous)
//                  cancelled                    nothing else                         unchanged
//                  about:blank                  completion posted                    loading
//                  http(s)                      request on a worker thread           loading
//                  other scheme                 failure posted                       loading
//   loading      3xx with Location              BeforeNavigate2 for the new address;
//                                               cancelled: stop; else request again  idle / loading
//                  (more than 10 redirects)     NavigateError                        idle
//   loading      Content-Disposition attachment IDownloadManager::Download, else the
//                                               save box; the page stays             idle
//   loading      status >= 400 / no response    NavigateError; cancelled: stop;
//                                               else its page (or an error page)     as below
//   loading      a page                         ambient DLCONTROL read, document
//                                               made (the site asked for its UI
//                                               handler), GetHostInfo, NavigateComplete2,
//                                               TitleChange, CommandStateChange,
//                                               scripts, frames' BeforeNavigate2     frames / done
//   frames       every frame answered           DocumentComplete (frames', then top) idle
//   idle         meta refresh timer             Navigate (at most 20 in a row)       loading
//   any          Close / InPlaceDeactivate      loads dropped, window destroyed      inactive
//
// Refresh and Refresh2 load the current address again without BeforeNavigate2 or
// NavigateComplete2 (as the system's browser does) into the same document object, then fire
// DocumentComplete; Refresh2 with REFRESH_COMPLETELY asks past every cache on the way
// ("Pragma: no-cache" and "Cache-Control: no-cache"), as the system's browser does.
// ExecWB's OLECMDID_OPTICAL_ZOOM (10 to 1000 percent) enlarges or shrinks everything the
// page shows, for this page and the ones after it. Until one is set, a host whose
// GetHostInfo has DOCHOSTUIFLAG_DPI_AWARE gets pages in 96-DPI pixels: zoomed to the
// screen's scale (LOGPIXELSX / 96). A `target="_blank"` link or form fires
// NewWindow3; unless it is cancelled, the address opens in the browser the host returned in ppDisp,
// or else in place.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/test-browser/DocumentContext.h"
#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/PageView.h"
#include "tools/test-browser/stubs/OleControlStub.h"
#include "tools/test-browser/stubs/OleInPlaceActiveObjectStub.h"
#include "tools/test-browser/stubs/OleInPlaceObjectStub.h"
#include "tools/test-browser/stubs/OleObjectStub.h"
#include "tools/test-browser/stubs/PersistStreamInitStub.h"
#include "tools/test-browser/stubs/ViewObject2Stub.h"
#include "tools/test-browser/stubs/WebBrowser2Stub.h"

namespace testbrowser {

class CEventConnectionPoint;
class CFrameBrowser;
class CHtmlDocument;

class CTestBrowser final : public CWebBrowser2Stub,
                     public COleObjectStub,
                     public COleInPlaceObjectStub,
                     public COleInPlaceActiveObjectStub,
                     public CViewObject2Stub,
                     public COleControlStub,
                     public CPersistStreamInitStub,
                     public IObjectWithSite,
                     public IConnectionPointContainer,
                     public IDocumentHost,
                     public IPageViewHost {
 public:
  static constexpr int kMaxRedirects = 10;
  static constexpr int kMaxAutomaticRefreshes = 20;
  // The optical zoom the system's browser takes, in percent.
  static constexpr int kMinZoom = 10;
  static constexpr int kMaxZoom = 1000;

  CTestBrowser();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  // IWebBrowser2 (the rest answers E_NOTIMPL)
  HRESULT STDMETHODCALLTYPE GoBack() override;
  HRESULT STDMETHODCALLTYPE GoForward() override;
  HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                     VARIANT* headers) override;
  HRESULT STDMETHODCALLTYPE Refresh() override;
  HRESULT STDMETHODCALLTYPE Refresh2(VARIANT* level) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE get_Document(IDispatch** p) override;
  HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* p) override;
  HRESULT STDMETHODCALLTYPE get_Type(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                      VARIANT* headers) override;
  HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* p) override;
  HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID command, OLECMDF* status) override;
  HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in,
                                   VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* p) override;
  HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL v) override;

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                                   LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;

  // IOleWindow (through IOleInPlaceObject and IOleInPlaceActiveObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC target,
                                 HDC dc, LPCRECTL bounds, LPCRECTL metafileBounds, BOOL(STDMETHODCALLTYPE* cont)(ULONG_PTR),
                                 ULONG_PTR continueArgument) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

  // IOleControl
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }

  // IObjectWithSite
  HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override;
  HRESULT STDMETHODCALLTYPE GetSite(REFIID iid, void** out) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

  // IDocumentHost
  void OnPresentationChanged() override;

  // IPageViewHost
  void Hold() override { AddRef(); }
  void Unhold() override { Release(); }
  void OnLinkClicked(const TPageItem& link) override;
  void OnSubmit(int form, int block, int item) override;
  void OnContextMenu(POINT screen) override;
  void OnFetchDone(CHttpFetch* fetch) override;
  void OnPosted(WPARAM what, LPARAM value) override;
  void OnHostTimer(UINT_PTR id) override;
  void OnViewFocus() override;

 private:
  // What one request chain is fetching: the top page (frame -1) or one iframe.
  struct TLoad {
    int frame = -1;
    std::wstring url;
    std::wstring method = L"GET";
    std::string body;
    std::wstring headers;
    int redirects = 0;
    bool refresh = false;      // Refresh: no BeforeNavigate2, no NavigateComplete2, same document
    int historyIndex = -1;     // GoBack/GoForward: the history entry it goes to
    bool automatic = false;    // a meta refresh
  };
  struct TFrame {
    Microsoft::WRL::ComPtr<CFrameBrowser> browser;
    TLoad load;
    bool done = false;
  };
  enum TPosted : WPARAM { kBlankReady = 1, kUnsupportedScheme = 2, kFetchFailedToStart = 3 };
  static constexpr UINT_PTR kRefreshTimer = CPageView::kFirstHostTimer;

  ~CTestBrowser();

  IDispatch* Dispatch() { return static_cast<IWebBrowser2*>(this); }
  IDispatch* TargetDispatch(int frame);
  bool IsActive() const { return m_view && m_view->Window() != nullptr; }

  // Host services, looked up where the system's browser looks for them: the UI handler the
  // client site offered when the current document was made (before any document, the
  // site's now), replaced by one given through ICustomDoc::SetUIHandler for every call after
  // that; the command target of the site, else of that handler; the download manager from
  // the site's IServiceProvider and the ambient properties from the site's IDispatch only.
  Microsoft::WRL::ComPtr<IDocHostUIHandler> UIHandler() const;
  HRESULT QuerySite(REFIID iid, void** out) const;
  // A new document asks the site for its handlers, before the document is announced.
  void AskSiteForDocumentHandlers(CHtmlDocument* document);
  void ReadHostInfo();
  void ReadAmbientDownloadControl();

  HRESULT NavigateTo(const std::wstring& url, const std::wstring& method, const std::string& body,
                     const std::wstring& headers, bool automatic, int historyIndex);
  void StartLoad(TLoad load, int navigation);
  void FetchFinished(const TLoad& load, int status, DWORD error, const std::string& body,
                     const std::wstring& contentType, const std::wstring& contentDisposition,
                     const std::wstring& location, const std::wstring& rawHeaders);
  void ShowPage(const TLoad& load, const std::string& body, const std::wstring& contentType);
  void FrameFinished(int frame, std::shared_ptr<TPage> page);
  void CompleteIfFramesDone();
  void OfferDownload(const TLoad& load, const std::wstring& rawHeaders, const std::wstring& disposition);
  void RunScripts();
  void ReportScriptError(const TPageScript& script, size_t offset);
  void Submit(int form, int block, int item);
  void OpenNewWindow(const std::wstring& url);
  void DropLoads();
  void CloseBoxes();
  void WaitAtTheCloseGate();
  void ShowBox(const wchar_t* title, const std::wstring& text, const POINT* anchor);
  void SetDocument(Microsoft::WRL::ComPtr<CHtmlDocument> document);
  void UIActivate();

  // Events, parameters in the reverse order DISPPARAMS takes them.
  void FireBeforeNavigate2(IDispatch* disp, const std::wstring& url, const std::string* postData,
                           const std::wstring& headers, bool* cancel);
  void FireNavigateComplete2(IDispatch* disp, const std::wstring& url);
  void FireDocumentComplete(IDispatch* disp, const std::wstring& url);
  void FireNavigateError(IDispatch* disp, const std::wstring& url, long status, bool* cancel);
  void FireNewWindow3(const std::wstring& url, IDispatch** newBrowser, bool* cancel);
  void FireTitleChange(const std::wstring& title);
  void FireCommandStateChange(long command, bool enabled);

  CLiveCount m_live;
  CRefCount m_refs;
  Microsoft::WRL::ComPtr<IOleClientSite> m_clientSite;
  Microsoft::WRL::ComPtr<IOleInPlaceSite> m_inPlaceSite;
  Microsoft::WRL::ComPtr<IOleInPlaceFrame> m_inPlaceFrame;
  Microsoft::WRL::ComPtr<IOleInPlaceUIWindow> m_inPlaceUIWindow;
  Microsoft::WRL::ComPtr<IUnknown> m_site;
  Microsoft::WRL::ComPtr<IAdviseSink> m_adviseSink;
  DWORD m_adviseAspects = 0;
  DWORD m_adviseFlags = 0;
  CEventConnectionPoint* m_events;  // owned (one reference)
  std::unique_ptr<CPageView> m_view;
  bool m_uiActive = false;
  SIZEL m_extent = {0, 0};
  Microsoft::WRL::ComPtr<CHtmlDocument> m_document;
  std::wstring m_location;
  int m_navigation = 0;      // the number of the current top load
  bool m_loading = false;
  TLoad m_load;              // the current top load
  std::vector<TFrame> m_frames;
  std::vector<std::wstring> m_history;
  int m_historyIndex = -1;
  int m_automaticRefreshes = 0;
  std::wstring m_refreshTarget;
  LONG m_downloadControl = 0;
  // An optical zoom was set; until then the host's DPI awareness decides the zoom.
  bool m_zoomSet = false;
  bool m_silent = false;
  int m_frozen = 0;
  std::vector<HWND> m_boxes;
};

}  // namespace testbrowser
