#include "engine/activex/WebBrowserUI.h"

#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtml.h>

#include <cwchar>
#include <new>

#include "engine/activex/WebBrowserDownloadManager.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowDpi.h"

using Microsoft::WRL::ComPtr;

namespace SkinUI {

namespace {

// The command group of the document host's commands (the script-error command among them).
const GUID kCGID_DocHostCommandHandler = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// What the browser may download for a page: pictures and videos.
const LONG kDownloadControl = DLCTL_DLIMAGES | DLCTL_VIDEOS;

// A BSTR that is freed when it goes out of scope.
class ScopedBstr {
 public:
  // SysAllocString gives null for null text and SysFreeString accepts null, so null text needs no
  // case of its own.
  explicit ScopedBstr(LPCWSTR text) : bstr(::SysAllocString(text)) {}
  ~ScopedBstr() { ::SysFreeString(bstr); }
  // Copying is ruled out because two holders would free the same string.
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  BSTR Get() const { return bstr; }

 private:
  BSTR bstr;
};

// The event arguments of DWebBrowserEvents2 in their declared order; DISPPARAMS holds them
// in reverse. Each reader checks the type the event defines and notes the position of the
// first argument that does not fit.
class EventArgs {
 public:
  EventArgs(DISPPARAMS* params, UINT* puArgErr) : dispParams(params), argError(puArgErr) {}

  // Has to succeed before a reader is called, because At indexes the array unchecked. More
  // arguments than asked for are accepted.
  bool Has(UINT count) const {
    return dispParams != nullptr && dispParams->cArgs >= count &&
           (count == 0 || dispParams->rgvarg != nullptr);
  }
  HRESULT Error() const { return error; }

  // An empty or null variant counts as "no object" and not as a mismatch. The pointer returned is
  // borrowed from the argument, with no reference added.
  IDispatch* Dispatch(UINT index) {
    VARIANT* arg = At(index);
    if (V_VT(arg) == VT_DISPATCH) return V_DISPATCH(arg);
    if (V_VT(arg) != VT_EMPTY && V_VT(arg) != VT_NULL) Mismatch(index);
    return nullptr;
  }
  // Returns the address of the pointer field inside the argument, because the handler's parameters
  // are references to pointers and bind to that field. A mismatch gives null, so callers check
  // Error before they dereference.
  VARIANT** VariantRef(UINT index) {
    VARIANT* arg = At(index);
    if (V_VT(arg) == (VT_BYREF | VT_VARIANT)) return &V_VARIANTREF(arg);
    Mismatch(index);
    return nullptr;
  }
  VARIANT_BOOL** BoolRef(UINT index) {
    VARIANT* arg = At(index);
    if (V_VT(arg) == (VT_BYREF | VT_BOOL)) return &V_BOOLREF(arg);
    Mismatch(index);
    return nullptr;
  }
  // One level of indirection less than VariantRef: V_DISPATCHREF is itself the address of the
  // browser's slot, which the handler can fill.
  IDispatch** DispatchRef(UINT index) {
    VARIANT* arg = At(index);
    if (V_VT(arg) == (VT_BYREF | VT_DISPATCH)) return V_DISPATCHREF(arg);
    Mismatch(index);
    return nullptr;
  }
  BSTR String(UINT index) {
    VARIANT* arg = At(index);
    if (V_VT(arg) == VT_BSTR) return V_BSTR(arg);
    Mismatch(index);
    return nullptr;
  }
  // Converts where the other readers compare types, so any variant that can become a VT_I4 is
  // accepted. The conversion goes into a local, leaving the browser's argument unchanged, and a
  // VT_I4 owns nothing that would need clearing.
  LONG Long(UINT index) {
    VARIANT value;
    ::VariantInit(&value);
    if (FAILED(::VariantChangeType(&value, At(index), 0, VT_I4))) {
      Mismatch(index);
      return 0;
    }
    return V_I4(&value);
  }
  VARIANT_BOOL Bool(UINT index) {
    VARIANT value;
    ::VariantInit(&value);
    if (FAILED(::VariantChangeType(&value, At(index), 0, VT_BOOL))) {
      Mismatch(index);
      return VARIANT_FALSE;
    }
    return V_BOOL(&value);
  }

 private:
  // Turns a declared position into an array position: with 7 arguments, index 0 reads rgvarg[6]
  // and index 6 reads rgvarg[0].
  VARIANT* At(UINT index) const { return &dispParams->rgvarg[dispParams->cArgs - 1 - index]; }
  void Mismatch(UINT index) {
    // Only the first mismatch is kept, so later ones cannot overwrite its position.
    if (error != S_OK) return;
    error = DISP_E_TYPEMISMATCH;
    // The caller expects the position within rgvarg, not the declared one: declared argument 1 of
    // 7 is reported as 5.
    if (argError != nullptr) *argError = dispParams->cArgs - 1 - index;
  }

  DISPPARAMS* dispParams;
  UINT* argError;
  HRESULT error = S_OK;
};

}  // namespace

CWebBrowserUI::CWebBrowserUI()
    : refCount(0), connectionCookie(0), autoNavigate(false), webBrowserEventHandler(nullptr) {
  // The base class creates the object that this identifier names.
  classId = CLSID_WebBrowser;
}

CWebBrowserUI::~CWebBrowserUI() {
  // The release has to run here, while this class's members still exist: once the base destructor
  // runs, virtual calls no longer reach this class.
  CWebBrowserUI::ReleaseControl();
  webBrowser2.Reset();
  // The browser may still hold a reference to the manager, so the manager's pointer to this
  // control is cleared before the member's own reference goes.
  if (downloadManager != nullptr) downloadManager->Detach();
  downloadManager.Reset();
}

LPCWSTR CWebBrowserUI::GetClass() const { return L"WebBrowserUI"; }

LPVOID CWebBrowserUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"WebBrowser") == 0) {
    return static_cast<CWebBrowserUI*>(this);
  }
  // The COM parts through which the site answers the browser's questions to its host.
  if (pstrName != nullptr && wcscmp(pstrName, L"IDocumentHost") == 0) {
    return static_cast<IUnknown*>(static_cast<IDocHostUIHandler*>(this));
  }
  return CActiveXUI::GetInterface(pstrName);
}

void CWebBrowserUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (wcscmp(pstrName, L"homepage") == 0) {
    homePage = pstrValue;
  } else if (wcscmp(pstrName, L"autonavi") == 0) {
    // Only the exact lower-case text "true" switches this on; "TRUE" or "1" switches it off.
    autoNavigate = wcscmp(pstrValue, L"true") == 0;
  } else {
    CActiveXUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- creation and release

bool CWebBrowserUI::DoCreateControl() {
  // The base class creates and activates the object first; if that fails, no accelerator or event
  // sink is registered.
  if (!CActiveXUI::DoCreateControl()) return false;
  if (manager != nullptr) manager->AddTranslateAccelerator(this);
  // The old pointer is released before the query, so a failed query leaves the member null. The
  // navigation methods test for that and do nothing.
  GetControl(IID_IWebBrowser2, reinterpret_cast<LPVOID*>(webBrowser2.ReleaseAndGetAddressOf()));
  // The sink is connected before the first navigation: the browser announces a navigation
  // while it is being asked for it, and the handler must be able to see and stop the home
  // page too.
  RegisterEventHandler(TRUE);
  // This is the one place where the stored home page loads by itself. Setting the page or the
  // switch after creation starts no navigation; NavigateHomePage does that.
  if (autoNavigate && !homePage.IsEmpty()) {
    Navigate2(L"about:blank");
    Navigate2(homePage);
  }
  return true;
}

void CWebBrowserUI::SetPos(RECT rc) {
  CActiveXUI::SetPos(rc);
  ApplyZoom(false);
}

void CWebBrowserUI::ApplyZoom(bool always) {
  if (webBrowser2 == nullptr || manager == nullptr) return;
  // The page's own zoom, at the window's scale: 110 % on a 150 % display is 165 %.
  const CDpiScale& scale = manager->GetScale();
  const UINT percent = static_cast<UINT>(scale.Scale(opticalZoom));
  // On a screen and a window at 96 DPI the browser's own zoom is 100 % already: a browser
  // whose zoom was never set, nor sent, is left alone there.
  if (!opticalZoomSet && zoomPercent == 0 && percent == 100 && SystemDpi() == 96) return;
  if (!always && percent == zoomPercent) return;
  VARIANT zoom;
  ::VariantInit(&zoom);
  V_VT(&zoom) = VT_I4;
  V_I4(&zoom) = static_cast<LONG>(percent);
  // Refused before the browser has a document; the next document is given it.
  ComPtr<IWebBrowser2> browser = webBrowser2;
  if (SUCCEEDED(browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &zoom,
                                nullptr))) {
    zoomPercent = percent;
  }
}

void CWebBrowserUI::ReleaseControl() {
  created = false;
  zoomPercent = 0;
  if (manager != nullptr) manager->RemoveTranslateAccelerator(this);
  // The document gives back the handler it was given: nothing of the browser is to call
  // into this control once it has let go.
  SetDocumentUIHandler(nullptr);
  RegisterEventHandler(FALSE);
  webBrowser2.Reset();
  // The object is closed here too: a new creation must not leave the old one running.
  CActiveXUI::ReleaseControl();
}

HRESULT CWebBrowserUI::RegisterEventHandler(BOOL inAdvise) {
  // A cookie of 0 means "not connected". Disconnecting is then a success with nothing to do, so
  // ReleaseControl can run twice or before any object was created.
  if (!inAdvise && connectionCookie == 0) return S_OK;
  ComPtr<IWebBrowser2> browser;
  HRESULT hr = GetControl(IID_IWebBrowser2, reinterpret_cast<LPVOID*>(browser.GetAddressOf()));
  if (FAILED(hr)) return hr;
  ComPtr<IConnectionPointContainer> container;
  hr = browser.As(&container);
  if (FAILED(hr)) return hr;
  ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf());
  if (FAILED(hr) || point == nullptr) return FAILED(hr) ? hr : E_FAIL;
  if (inAdvise) {
    // A second connection would deliver each event twice and lose the first cookie.
    if (connectionCookie != 0) return S_OK;
    // The class inherits IUnknown through several interfaces, so the cast by way of IDispatch
    // names which one is meant; a direct conversion would be ambiguous.
    return point->Advise(static_cast<IUnknown*>(static_cast<IDispatch*>(this)), &connectionCookie);
  }
  // The cookie is forgotten before the call, so a nested or repeated release cannot disconnect
  // twice, and a later connect starts afresh even if Unadvise fails.
  const DWORD cookie = connectionCookie;
  connectionCookie = 0;
  return point->Unadvise(cookie);
}

// ---------------------------------------------------------------- home page and navigation

void CWebBrowserUI::SetHomePage(LPCWSTR lpszUrl) {
  // The address goes in as an argument and not as the format, so a "%20" in it stays plain text.
  // Null is stored as an empty page.
  homePage.Format(L"%s", lpszUrl != nullptr ? lpszUrl : L"");
}

LPCWSTR CWebBrowserUI::GetHomePage() { return homePage; }

void CWebBrowserUI::SetAutoNavigation(bool bAuto) { autoNavigate = bAuto; }

bool CWebBrowserUI::IsAutoNavigation() { return autoNavigate; }

void CWebBrowserUI::SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler) {
  // Null is ignored, so a handler can be replaced but not removed. The pointer is kept without
  // ownership, and the handler has to outlive the calls made to it.
  if (pEventHandler != nullptr) webBrowserEventHandler = pEventHandler;
}

// The pointer is borrowed: no reference is added for the caller, and it is null before creation
// and after release.
IWebBrowser2* CWebBrowserUI::GetWebBrowser2() { return webBrowser2.Get(); }

void CWebBrowserUI::Navigate2(LPCWSTR lpszUrl) {
  if (lpszUrl == nullptr || webBrowser2 == nullptr) return;
  // The browser can raise events during the call, and a handler may release this control from
  // inside one. The local reference keeps the browser alive until the call returns.
  ComPtr<IWebBrowser2> browser = webBrowser2;
  VARIANT url;
  ::VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  // The variant owns this string, and VariantClear frees it after the call.
  V_BSTR(&url) = ::SysAllocString(lpszUrl);
  browser->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
  ::VariantClear(&url);
}

void CWebBrowserUI::NavigateUrl(LPCWSTR lpszUrl) {
  if (lpszUrl == nullptr || webBrowser2 == nullptr) return;
  ComPtr<IWebBrowser2> browser = webBrowser2;
  ScopedBstr url(lpszUrl);
  browser->Navigate(url.Get(), nullptr, nullptr, nullptr, nullptr);
}

void CWebBrowserUI::NavigateHomePage() {
  if (!homePage.IsEmpty()) NavigateUrl(homePage);
}

void CWebBrowserUI::Refresh() {
  // The temporary ComPtr holds its own reference until the end of the statement, as the local does
  // in Navigate2.
  if (webBrowser2 != nullptr) ComPtr<IWebBrowser2>(webBrowser2)->Refresh();
}

// The level is a RefreshConstants value that is passed on unchecked; 3 (REFRESH_COMPLETELY), for
// example, reloads without using the cache.
void CWebBrowserUI::Refresh2(int level) {
  if (webBrowser2 == nullptr) return;
  VARIANT value;
  ::VariantInit(&value);
  V_VT(&value) = VT_I4;
  V_I4(&value) = level;
  ComPtr<IWebBrowser2>(webBrowser2)->Refresh2(&value);
}

void CWebBrowserUI::SetOpticalZoom(int percent) {
  opticalZoom = percent;
  opticalZoomSet = true;
  ApplyZoom(true);
}

int CWebBrowserUI::GetOpticalZoom() const { return opticalZoom; }

void CWebBrowserUI::GoBack() {
  // The browser returns an error when there is no earlier page; that result is not passed on.
  if (webBrowser2 != nullptr) ComPtr<IWebBrowser2>(webBrowser2)->GoBack();
}

void CWebBrowserUI::GoForward() {
  if (webBrowser2 != nullptr) ComPtr<IWebBrowser2>(webBrowser2)->GoForward();
}

// ---------------------------------------------------------------- IUnknown

STDMETHODIMP_(ULONG) CWebBrowserUI::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CWebBrowserUI::Release() {
  // Reaching zero deletes nothing: the count does not govern the control's life, so references
  // held by the browser do not keep the control alive.
  return static_cast<ULONG>(::InterlockedDecrement(&refCount));
}

STDMETHODIMP CWebBrowserUI::QueryInterface(REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  // IUnknown is answered with one fixed base, as COM identity demands of an object with several.
  // The event interface has no methods of its own beyond IDispatch, so the same pointer serves for
  // both.
  if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler) {
    *ppvObject = static_cast<IDocHostUIHandler*>(this);
  } else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) {
    *ppvObject = static_cast<IDispatch*>(this);
  } else if (riid == IID_IServiceProvider) {
    *ppvObject = static_cast<IServiceProvider*>(this);
  } else if (riid == IID_IOleCommandTarget) {
    *ppvObject = static_cast<IOleCommandTarget*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// ---------------------------------------------------------------- IDispatch: the event sink

STDMETHODIMP CWebBrowserUI::GetTypeInfoCount(UINT* pctinfo) {
  // Events arrive by number through Invoke, so this sink offers neither type information nor
  // names.
  if (pctinfo != nullptr) *pctinfo = 0;
  return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetTypeInfo(UINT /*iTInfo*/, LCID /*lcid*/, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* /*rgszNames*/, UINT /*cNames*/,
                                          LCID /*lcid*/, DISPID* /*rgDispId*/) {
  return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD /*wFlags*/,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                   EXCEPINFO* /*pExcepInfo*/, UINT* puArgErr) {
  if (riid != IID_NULL) return E_INVALIDARG;
  // The window's handler runs here, on the browser's call: nothing it throws may pass into
  // the browser's own frames.
  try {
    return InvokeEvent(dispIdMember, pDispParams, pVarResult, puArgErr);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT CWebBrowserUI::InvokeEvent(DISPID dispIdMember, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, UINT* puArgErr) {
  CWebBrowserEventHandler* handler = webBrowserEventHandler;
  EventArgs args(pDispParams, puArgErr);
  switch (dispIdMember) {
    case DISPID_STATUSTEXTCHANGE:
      return S_OK;
    case DISPID_COMMANDSTATECHANGE: {
      if (handler == nullptr) return S_OK;
      if (!args.Has(2)) return DISP_E_BADPARAMCOUNT;
      const LONG command = args.Long(0);
      const VARIANT_BOOL enable = args.Bool(1);
      if (FAILED(args.Error())) return args.Error();
      handler->CommandStateChange(command, enable);
      return S_OK;
    }
    case DISPID_BEFORENAVIGATE2: {
      if (handler == nullptr) return S_OK;
      if (!args.Has(7)) return DISP_E_BADPARAMCOUNT;
      IDispatch* frame = args.Dispatch(0);
      VARIANT** url = args.VariantRef(1);
      VARIANT** flags = args.VariantRef(2);
      VARIANT** target = args.VariantRef(3);
      VARIANT** postData = args.VariantRef(4);
      VARIANT** headers = args.VariantRef(5);
      VARIANT_BOOL** cancel = args.BoolRef(6);
      if (FAILED(args.Error())) return args.Error();
      handler->BeforeNavigate2(frame, *url, *flags, *target, *postData, *headers, *cancel);
      return S_OK;
    }
    case DISPID_NAVIGATECOMPLETE2: {
      InstallDocHostHandler();
      ApplyZoom(true);
      if (handler == nullptr) return S_OK;
      if (!args.Has(2)) return DISP_E_BADPARAMCOUNT;
      IDispatch* frame = args.Dispatch(0);
      VARIANT** url = args.VariantRef(1);
      if (FAILED(args.Error())) return args.Error();
      handler->NavigateComplete2(frame, *url, GetName());
      return S_OK;
    }
    case DISPID_DOCUMENTCOMPLETE:
      StyleDocument();
      ApplyZoom(true);
      return S_OK;
    case DISPID_NAVIGATEERROR: {
      if (handler == nullptr) return S_OK;
      if (!args.Has(5)) return DISP_E_BADPARAMCOUNT;
      IDispatch* frame = args.Dispatch(0);
      VARIANT** url = args.VariantRef(1);
      VARIANT** target = args.VariantRef(2);
      VARIANT** status = args.VariantRef(3);
      VARIANT_BOOL** cancel = args.BoolRef(4);
      if (FAILED(args.Error())) return args.Error();
      handler->NavigateError(frame, *url, *target, *status, *cancel);
      return S_OK;
    }
    case DISPID_NEWWINDOW3: {
      if (handler == nullptr) return S_OK;
      if (!args.Has(5)) return DISP_E_BADPARAMCOUNT;
      IDispatch** newFrame = args.DispatchRef(0);
      VARIANT_BOOL** cancel = args.BoolRef(1);
      const DWORD flags = static_cast<DWORD>(args.Long(2));
      BSTR context = args.String(3);
      BSTR url = args.String(4);
      if (FAILED(args.Error())) return args.Error();
      handler->NewWindow3(newFrame, *cancel, flags, context, url);
      return S_OK;
    }
    case DISPID_AMBIENT_DLCONTROL:
      if (pVarResult != nullptr) {
        // An out parameter: whatever it held is not ours to free.
        ::VariantInit(pVarResult);
        V_VT(pVarResult) = VT_I4;
        V_I4(pVarResult) = kDownloadControl;
      }
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

// ---------------------------------------------------------------- documents

void CWebBrowserUI::InstallDocHostHandler() {
  SetDocumentUIHandler(static_cast<IDocHostUIHandler*>(this));
}

void CWebBrowserUI::SetDocumentUIHandler(IDocHostUIHandler* handler) {
  if (webBrowser2 == nullptr) return;
  ComPtr<IWebBrowser2> browser = webBrowser2;
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.GetAddressOf())) || document == nullptr) return;
  ComPtr<ICustomDoc> custom;
  if (FAILED(document.As(&custom))) return;
  custom->SetUIHandler(handler);
}

// Removes scroll bars and border from the loaded page. Each step depends on the object before it,
// so content that is not HTML, or has no body, is left as it is.
void CWebBrowserUI::StyleDocument() {
  if (webBrowser2 == nullptr) return;
  ComPtr<IWebBrowser2> browser = webBrowser2;
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.GetAddressOf())) || document == nullptr) return;
  ComPtr<IHTMLDocument2> html;
  if (FAILED(document.As(&html))) return;
  ComPtr<IHTMLElement> body;
  if (FAILED(html->get_body(body.GetAddressOf())) || body == nullptr) return;
  ComPtr<IHTMLBodyElement> bodyElement;
  // The temporary string lives until the end of the full statement, so it is still valid during
  // the call. A body without this interface skips only this step, and the style settings below
  // still apply.
  if (SUCCEEDED(body.As(&bodyElement))) bodyElement->put_scroll(ScopedBstr(L"no").Get());
  ComPtr<IHTMLStyle> style;
  if (FAILED(body->get_style(style.GetAddressOf())) || style == nullptr) return;
  style->put_overflow(ScopedBstr(L"hidden").Get());
  style->put_border(ScopedBstr(L"none").Get());
  style->put_borderStyle(ScopedBstr(L"none").Get());
}

// ---------------------------------------------------------------- IDocHostUIHandler

STDMETHODIMP CWebBrowserUI::ShowContextMenu(DWORD dwID, POINT* pptPosition,
                                            IUnknown* pCommandTarget,
                                            IDispatch* pDispatchObjectHit) {
  // S_OK without a handler means that no context menu appears at all.
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->ShowContextMenu(dwID, pptPosition, pCommandTarget,
                                                    pDispatchObjectHit);
}

STDMETHODIMP CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  if (pInfo == nullptr) return E_INVALIDARG;
  pInfo->cbSize = sizeof(DOCHOSTUIINFO);
  pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  // Pages are laid out in 96-DPI units and zoomed to the window's scale (ApplyZoom). Where
  // the screen and the window are at 96 DPI, document pixels are screen pixels either way.
  const bool scaled = (manager != nullptr && !manager->GetScale().IsIdentity()) || SystemDpi() != 96;
  if (scaled) pInfo->dwFlags |= DOCHOSTUIFLAG_DPI_AWARE;
  pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

STDMETHODIMP CWebBrowserUI::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                   IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                                   IOleInPlaceUIWindow* pDoc) {
  // Without a handler the answer is S_OK, while a handler that keeps the default answers S_FALSE.
  // Merely attaching a handler therefore changes what the browser shows.
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->ShowUI(dwID, pActiveObject, pCommandTarget, pFrame, pDoc);
}

STDMETHODIMP CWebBrowserUI::HideUI() {
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->HideUI();
}

STDMETHODIMP CWebBrowserUI::UpdateUI() {
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->UpdateUI();
}

STDMETHODIMP CWebBrowserUI::EnableModeless(BOOL fEnable) {
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->EnableModeless(fEnable);
}

STDMETHODIMP CWebBrowserUI::OnDocWindowActivate(BOOL fActivate) {
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->OnDocWindowActivate(fActivate);
}

STDMETHODIMP CWebBrowserUI::OnFrameWindowActivate(BOOL fActivate) {
  // Without a handler this answers E_NOTIMPL, unlike OnDocWindowActivate; a handler's default
  // turns it into S_OK.
  if (webBrowserEventHandler == nullptr) return E_NOTIMPL;
  return webBrowserEventHandler->OnFrameWindowActivate(fActivate);
}

STDMETHODIMP CWebBrowserUI::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                         BOOL fRameWindow) {
  if (webBrowserEventHandler == nullptr) return E_NOTIMPL;
  return webBrowserEventHandler->ResizeBorder(prcBorder, pUIWindow, fRameWindow);
}

STDMETHODIMP CWebBrowserUI::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup,
                                                 DWORD nCmdID) {
  // S_FALSE leaves the key to the browser, the same answer as the handler's default.
  if (webBrowserEventHandler == nullptr) return S_FALSE;
  return webBrowserEventHandler->TranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID);
}

STDMETHODIMP CWebBrowserUI::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) {
  // Cleared before anything else, so the browser finds null both without a handler and when the
  // handler ignores the pointer. The methods below that have out pointers do the same.
  if (pchKey != nullptr) *pchKey = nullptr;
  if (webBrowserEventHandler == nullptr) return E_NOTIMPL;
  return webBrowserEventHandler->GetOptionKeyPath(pchKey, dw);
}

STDMETHODIMP CWebBrowserUI::GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) {
  if (ppDropTarget != nullptr) *ppDropTarget = nullptr;
  // Without a replacement the browser keeps its own drop target, whether it gets this S_FALSE or
  // the E_NOTIMPL of the handler's default.
  if (webBrowserEventHandler == nullptr) return S_FALSE;
  return webBrowserEventHandler->GetDropTarget(pDropTarget, ppDropTarget);
}

STDMETHODIMP CWebBrowserUI::GetExternal(IDispatch** ppDispatch) {
  if (ppDispatch != nullptr) *ppDispatch = nullptr;
  if (webBrowserEventHandler == nullptr) return S_FALSE;
  return webBrowserEventHandler->GetExternal(ppDispatch);
}

STDMETHODIMP CWebBrowserUI::TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn,
                                         OLECHAR** ppchURLOut) {
  if (ppchURLOut != nullptr) *ppchURLOut = nullptr;
  if (webBrowserEventHandler == nullptr) return E_NOTIMPL;
  return webBrowserEventHandler->TranslateUrl(dwTranslate, pchURLIn, ppchURLOut);
}

STDMETHODIMP CWebBrowserUI::FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) {
  if (ppDORet != nullptr) *ppDORet = nullptr;
  if (webBrowserEventHandler == nullptr) return E_NOTIMPL;
  return webBrowserEventHandler->FilterDataObject(pDO, ppDORet);
}

// ---------------------------------------------------------------- downloads

STDMETHODIMP CWebBrowserUI::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (guidService != __uuidof(IDownloadManager) || riid != __uuidof(IDownloadManager)) {
    return E_NOINTERFACE;
  }
  // Born with its first reference, which the member takes over.
  if (downloadManager == nullptr) {
    *downloadManager.ReleaseAndGetAddressOf() = new (std::nothrow) CWebBrowserDownloadManager(this);
    if (downloadManager == nullptr) return E_OUTOFMEMORY;
  }
  *ppvObject = static_cast<IDownloadManager*>(downloadManager.Get());
  downloadManager->AddRef();
  return S_OK;
}

HRESULT CWebBrowserUI::Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                                BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                                UINT uiCP) {
  // Without a handler the download is reported as taken and goes nowhere, the same outcome as the
  // handler's default.
  if (webBrowserEventHandler == nullptr) return S_OK;
  return webBrowserEventHandler->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders,
                                             pszRedir, uiCP);
}

// ---------------------------------------------------------------- IOleCommandTarget

STDMETHODIMP CWebBrowserUI::QueryStatus(const GUID* /*pguidCmdGroup*/, ULONG /*cCmds*/,
                                        OLECMD /*prgCmds*/[], OLECMDTEXT* /*pCmdText*/) {
  return OLECMDERR_E_NOTSUPPORTED;
}

STDMETHODIMP CWebBrowserUI::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD /*nCmdexecopt*/,
                                 VARIANT* pvaIn, VARIANT* pvaOut) {
  // A null group stands for the standard commands, which are refused here too. The separate codes
  // tell the caller whether the group or only the command is unknown.
  if (pguidCmdGroup == nullptr || *pguidCmdGroup != kCGID_DocHostCommandHandler) {
    return OLECMDERR_E_UNKNOWNGROUP;
  }
  if (nCmdID != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
  return ShowScriptError(pvaIn, pvaOut);
}

// A script error of a page: the error's properties are read from the window's current event
// object, and the browser is told to go on running the page's scripts without a dialog.
// Without a document, its window or an event object there is nothing to report: the answer
// is S_FALSE with the output left as it came, and the browser decides for itself.
HRESULT CWebBrowserUI::ShowScriptError(VARIANT* pvaIn, VARIANT* pvaOut) {
  if (pvaIn == nullptr) return S_FALSE;
  // Borrowed from the input variant, so it is not released here. A variant of another type leaves
  // it null.
  IUnknown* unknown = nullptr;
  if (V_VT(pvaIn) == VT_UNKNOWN) unknown = V_UNKNOWN(pvaIn);
  if (V_VT(pvaIn) == VT_DISPATCH) unknown = V_DISPATCH(pvaIn);
  if (unknown == nullptr) return S_FALSE;
  ComPtr<IHTMLDocument2> document;
  if (FAILED(unknown->QueryInterface(IID_IHTMLDocument2,
                                     reinterpret_cast<LPVOID*>(document.GetAddressOf()))) ||
      document == nullptr) {
    return S_FALSE;
  }
  ComPtr<IHTMLWindow2> window;
  if (FAILED(document->get_parentWindow(window.GetAddressOf())) || window == nullptr) {
    return S_FALSE;
  }
  ComPtr<IHTMLEventObj> event;
  if (FAILED(window->get_event(event.GetAddressOf())) || event == nullptr) return S_FALSE;

  static const WCHAR* const kErrorProperties[] = {L"errorLine", L"errorCharacter", L"errorCode",
                                                  L"errorMessage", L"errorUrl"};
  HRESULT hr = S_OK;
  for (const WCHAR* property : kErrorProperties) {
    DISPID id = DISPID_UNKNOWN;
    // GetIDsOfNames takes a non-const name although it only reads it, hence the cast.
    LPOLESTR propertyName = const_cast<LPOLESTR>(property);
    // The error details are looked up by name at run time, because IHTMLEventObj declares no
    // accessors for them. A name the event does not know is skipped.
    hr = event->GetIDsOfNames(IID_NULL, &propertyName, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (FAILED(hr)) continue;
    DISPPARAMS noArguments = {nullptr, nullptr, 0, 0};
    VARIANT value;
    ::VariantInit(&value);
    hr = event->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &noArguments,
                       &value, nullptr, nullptr);
    ::VariantClear(&value);
  }
  // The caller must pass an initialised variant, because VariantClear frees what it holds before
  // the new value goes in.
  if (pvaOut != nullptr) {
    ::VariantClear(pvaOut);
    V_VT(pvaOut) = VT_BOOL;
    V_BOOL(pvaOut) = VARIANT_TRUE;
  }
  return hr;
}

// ---------------------------------------------------------------- accelerators

LRESULT CWebBrowserUI::TranslateAcceleratorW(MSG* pMsg) {
  if (pMsg == nullptr) return E_POINTER;
  // S_FALSE means "not consumed", so messages outside the keyboard range go on to their usual
  // handling.
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return S_FALSE;
  if (webBrowser2 == nullptr) return E_NOTIMPL;
  // Only while the keyboard focus is inside the browser: keys typed elsewhere in the
  // window are not the page's.
  HWND focus = ::GetFocus();
  while (focus != nullptr && focus != hostWindow) focus = ::GetParent(focus);
  // The walk up the parents ran past the top without meeting the host window. With no focus
  // window, or while hostWindow is null, it ends here as well.
  if (focus == nullptr) return S_FALSE;
  ComPtr<IOleInPlaceActiveObject> active;
  if (FAILED(webBrowser2.As(&active))) return S_FALSE;
  // The browser's answer is passed on: S_OK when it used the key, S_FALSE when the key is still
  // free for others.
  return active->TranslateAccelerator(pMsg);
}

}  // namespace SkinUI
