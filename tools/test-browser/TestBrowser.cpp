/*
 * Implements an embeddable web browser control on top of a page view, HTTP fetches and an HTML
 * document object. A navigation runs from NavigateTo through StartLoad, comes back as a window
 * message to OnPosted or OnFetchDone, and goes on in FetchFinished, which follows a redirect,
 * offers a download or hands the body to ShowPage. ShowPage installs the document, fires events,
 * runs scripts and starts the frames; CompleteIfFramesDone ends the load. m_navigation numbers the
 * loads, and an answer with an older number is dropped. Events call host code that may navigate or
 * close the browser, so the load path holds a reference and checks again after them.
 */
#include "tools/test-browser/TestBrowser.h"

#include <downloadmgr.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <olectl.h>
#include <urlmon.h>
#include <winhttp.h>

#include <algorithm>
#include <cwctype>

#include "tools/test-browser/EventConnectionPoint.h"
#include "tools/test-browser/FrameBrowser.h"
#include "tools/test-browser/HtmlDocument.h"
#include "tools/test-browser/HttpFetch.h"
#include "tools/test-browser/InfoBox.h"
#include "tools/test-browser/PageBuilder.h"
#include "tools/test-browser/ScriptErrorEvent.h"
#include "tools/test-browser/TestBrowserApi.h"
#include "tools/test-browser/TextDecoder.h"
#include "tools/test-browser/Url.h"

using Microsoft::WRL::ComPtr;

namespace testbrowser {

namespace {

// {F38BC242-B950-11D1-8918-00C04FC2C836}
const GUID kCgidDocHostCommandHandler = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
// The download manager's service and interface share one identifier.
const GUID kIidDownloadManager = {0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};

// Error codes the system's browser reports in NavigateError when no HTTP status came.
const long kInetResourceNotFound = static_cast<long>(0x800C0005);
const long kInetRedirectFailed = static_cast<long>(0x800C0014);
const long kInetUnknownProtocol = static_cast<long>(0x800C000D);

// NewWindow3 flags (NWMF_USERINITED | NWMF_FIRST): a click of the user's, the first window.
const long kNewWindowFlags = 0x2 | 0x4;

// Copies by length, so a null character inside the text survives, and an empty text gives an empty
// string rather than a null one. The caller frees the result, with SysFreeString or through
// VariantClear.
BSTR Bstr(const std::wstring& text) { return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// A VARIANT that clears itself.
class CVariant {
 public:
  CVariant() { ::VariantInit(&m_value); }
  ~CVariant() { ::VariantClear(&m_value); }
  CVariant(const CVariant&) = delete;
  CVariant& operator=(const CVariant&) = delete;
  // Gives the address of the VARIANT inside, so an object of this class can be passed as &value
  // wherever COM wants a VARIANT*, for input or output.
  VARIANT* operator&() { return &m_value; }
  VARIANT& Get() { return m_value; }

 private:
  VARIANT m_value;
};

// The text of a VARIANT holding a BSTR directly or by reference.
bool VariantText(const VARIANT* value, std::wstring* text) {
  // A by-reference VARIANT is followed by calling the function again on what it points to. A null
  // BSTR counts as empty text and succeeds. False means some other type, and then `*text` is left
  // as it was, which Navigate2 relies on when there are no headers.
  if (value == nullptr) return false;
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr) return VariantText(value->pvarVal, text);
  if (value->vt == VT_BSTR) {
    *text = value->bstrVal != nullptr ? std::wstring(value->bstrVal, ::SysStringLen(value->bstrVal)) : std::wstring();
    return true;
  }
  if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal != nullptr) {
    const BSTR b = *value->pbstrVal;
    *text = b != nullptr ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    return true;
  }
  return false;
}

// An optional number argument, given as any integer type or by reference to one: S_OK with
// `*given` false when it is left out (VT_EMPTY or VT_ERROR), E_INVALIDARG when it is no number.
HRESULT OptionalNumber(VARIANT* value, bool* given, long* number) {
  *given = value != nullptr && value->vt != VT_EMPTY && value->vt != VT_ERROR;
  // An omitted argument leaves `*number` alone, so the caller's starting value stands as the
  // default: Refresh2 starts from REFRESH_NORMAL.
  if (!*given) return S_OK;
  VARIANT converted;
  ::VariantInit(&converted);
  // The conversion also follows references: a VT_BYREF | VT_I2 pointing at 150 gives 150. The
  // result is a plain number, so `converted` needs no clearing.
  if (FAILED(::VariantChangeType(&converted, value, 0, VT_I4))) return E_INVALIDARG;
  *number = converted.lVal;
  return S_OK;
}

// The bytes of post data given as a SAFEARRAY of bytes (directly or by reference).
bool VariantBytes(const VARIANT* value, std::string* bytes) {
  // True means that post data was given, even if it is empty; Navigate2 turns the answer into POST
  // or GET. Only a one-dimensional array of bytes counts.
  if (value == nullptr) return false;
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr) return VariantBytes(value->pvarVal, bytes);
  SAFEARRAY* array = nullptr;
  if (value->vt == (VT_ARRAY | VT_UI1)) array = value->parray;
  if (value->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && value->pparray != nullptr) array = *value->pparray;
  if (array == nullptr || ::SafeArrayGetDim(array) != 1) return false;
  // These starting values describe an empty array, so if the bounds cannot be read the result is
  // empty data and nothing is copied.
  LONG low = 0, high = -1;
  ::SafeArrayGetLBound(array, 1, &low);
  ::SafeArrayGetUBound(array, 1, &high);
  void* data = nullptr;
  if (high < low) {
    bytes->clear();
    return true;
  }
  if (FAILED(::SafeArrayAccessData(array, &data))) return false;
  // Both bounds are inclusive: 0 to 4 is 5 bytes.
  bytes->assign(static_cast<const char*>(data), static_cast<size_t>(high - low + 1));
  ::SafeArrayUnaccessData(array);
  return true;
}

// Changes one character at a time, so the text keeps its length and a position found in the
// lowered copy is valid in the original. OfferedFileName depends on that.
std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The file name a Content-Disposition header offers, else the last segment of the address.
std::wstring OfferedFileName(const std::wstring& disposition, const std::wstring& url) {
  // For `attachment; filename="a.pdf"; size=3` the text 9 characters on, past the equals sign, is
  // `"a.pdf"; size=3`; it is cut at the semicolon and stripped of its quotes to a.pdf. A name that
  // ends up empty falls through to the address.
  const size_t at = Lower(disposition).find(L"filename=");
  if (at != std::wstring::npos) {
    std::wstring name = disposition.substr(at + 9);
    const size_t end = name.find(L';');
    if (end != std::wstring::npos) name.resize(end);
    name.erase(std::remove(name.begin(), name.end(), L'"'), name.end());
    if (!name.empty()) return name;
  }
  // The query goes before the last slash is looked for, since a query may hold slashes itself:
  // /files/report.zip?from=/home gives report.zip, not home.
  std::wstring path = CUrl::WithoutFragment(url);
  const size_t query = path.find(L'?');
  if (query != std::wstring::npos) path.resize(query);
  const size_t slash = path.rfind(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Both helpers are given this browser as the object they report to. The connection point is
// reference-counted, and the browser keeps its first reference until the destructor.
CTestBrowser::CTestBrowser() : m_events(new CEventConnectionPoint(this)), m_view(new CPageView(this)) {}

// DropLoads stops the refresh timer through the view's window, so it runs before the view goes.
// The host may still hold the document and the connection point, got through get_Document and
// FindConnectionPoint, so each is detached from this browser before it is let go.
CTestBrowser::~CTestBrowser() {
  DropLoads();
  CloseBoxes();
  m_view.reset();
  if (m_document) m_document->Detach();
  m_events->Detach();
  m_events->Release();
}

// ------------------------------------------------------------------ IUnknown

HRESULT STDMETHODCALLTYPE CTestBrowser::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // IUnknown is answered with the IOleObject base every time, as COM identity requires: two
  // IUnknown pointers to one object must compare equal. The other interfaces each need the pointer
  // of their own base, hence the casts.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleObject)) {
    *out = static_cast<IOleObject*>(this);
  } else if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IWebBrowser)) ||
             IsEqualIID(iid, __uuidof(IWebBrowserApp)) || IsEqualIID(iid, __uuidof(IWebBrowser2))) {
    *out = static_cast<IWebBrowser2*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceObject)) {
    *out = static_cast<IOleInPlaceObject*>(this);
  } else if (IsEqualIID(iid, IID_IOleInPlaceActiveObject)) {
    *out = static_cast<IOleInPlaceActiveObject*>(this);
  } else if (IsEqualIID(iid, IID_IViewObject) || IsEqualIID(iid, IID_IViewObject2)) {
    *out = static_cast<IViewObject2*>(this);
  } else if (IsEqualIID(iid, IID_IOleControl)) {
    *out = static_cast<IOleControl*>(this);
  } else if (IsEqualIID(iid, IID_IPersist) || IsEqualIID(iid, IID_IPersistStreamInit)) {
    *out = static_cast<IPersistStreamInit*>(this);
  } else if (IsEqualIID(iid, IID_IObjectWithSite)) {
    *out = static_cast<IObjectWithSite*>(this);
  } else if (IsEqualIID(iid, IID_IConnectionPointContainer)) {
    *out = static_cast<IConnectionPointContainer*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE CTestBrowser::Release() {
  // The count is kept in a local, because no member may be read after the delete.
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

// ------------------------------------------------------------------ host services

IDispatch* CTestBrowser::TargetDispatch(int frame) {
  // Returns a borrowed pointer: the frame's browser for a valid index, the browser itself for -1
  // or an index no longer there. Callers that fire events put it in a ComPtr first, because a sink
  // that navigates clears m_frames and with it the frame's reference.
  if (frame >= 0 && static_cast<size_t>(frame) < m_frames.size() && m_frames[frame].browser) {
    return static_cast<IWebBrowser2*>(m_frames[frame].browser.Get());
  }
  return Dispatch();
}

ComPtr<IDocHostUIHandler> CTestBrowser::UIHandler() const {
  ComPtr<IDocHostUIHandler> handler;
  // A handler the host set on the document wins over the one its site offered. Before there is a
  // document the client site is asked directly. The result is null when nobody offers one.
  if (m_document) {
    const TDocumentContext& context = *m_document->Context();
    handler = context.uiHandler ? context.uiHandler : context.siteHandler;
  } else if (m_clientSite) {
    m_clientSite.As(&handler);
  }
  return handler;
}

HRESULT CTestBrowser::QuerySite(REFIID iid, void** out) const {
  *out = nullptr;
  // `*out` is null on every failing path, so callers may test the pointer and ignore the result
  // code.
  if (m_clientSite && SUCCEEDED(m_clientSite->QueryInterface(iid, out)) && *out != nullptr) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

void CTestBrowser::AskSiteForDocumentHandlers(CHtmlDocument* document) {
  // The site is asked once for each new document, and UIHandler later reads the answer from the
  // document's context. A site without the interface leaves null there.
  TDocumentContext& context = *document->Context();
  QuerySite(IID_IDocHostUIHandler, reinterpret_cast<void**>(context.siteHandler.ReleaseAndGetAddressOf()));
  QuerySite(__uuidof(IDocHostShowUI), reinterpret_cast<void**>(context.siteShowUI.ReleaseAndGetAddressOf()));
}

void CTestBrowser::ReadHostInfo() {
  DWORD flags = 0;
  if (ComPtr<IDocHostUIHandler> handler = UIHandler()) {
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof info;
    if (SUCCEEDED(handler->GetHostInfo(&info))) flags = info.dwFlags;
    // The host allocates both strings and the caller has to free them. This happens even when
    // GetHostInfo failed, since it may have filled them in first; `info` starts zeroed, so
    // untouched ones are null.
    if (info.pchHostCss != nullptr) ::CoTaskMemFree(info.pchHostCss);
    if (info.pchHostNS != nullptr) ::CoTaskMemFree(info.pchHostNS);
  }
  if (m_view) {
    // With no handler, or one that fails, the flags are 0: the border and scrolling stay on, and
    // the scale below is worked out from 96 DPI.
    m_view->SetHostFlags((flags & DOCHOSTUIFLAG_NO3DBORDER) != 0, (flags & DOCHOSTUIFLAG_SCROLL_NO) != 0);
    // Document pixels are 96-DPI pixels for a DPI-aware host: the page is at the screen's
    // scale, until the host sets a zoom of its own.
    if (!m_zoomSet) {
      int dpi = 96;
      if ((flags & DOCHOSTUIFLAG_DPI_AWARE) != 0) {
        HDC screen = ::GetDC(nullptr);
        if (screen != nullptr) {
          dpi = std::max(1, ::GetDeviceCaps(screen, LOGPIXELSX));
          ::ReleaseDC(nullptr, screen);
        }
      }
      // At 144 DPI this is 144 * 100 / 96 = 150 percent, kept within the zoom limits.
      m_view->SetZoom(std::max(kMinZoom, std::min(kMaxZoom, ::MulDiv(dpi, 100, 96))));
    }
  }
}

void CTestBrowser::ReadAmbientDownloadControl() {
  ComPtr<IDispatch> ambient;
  // When the site has no answer, m_downloadControl keeps its last value. RunScripts reads it, so
  // ShowPage calls this before the scripts run.
  if (FAILED(QuerySite(IID_IDispatch, reinterpret_cast<void**>(ambient.GetAddressOf())))) return;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  CVariant result;
  if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                &result, nullptr, nullptr)) &&
      SUCCEEDED(::VariantChangeType(&result, &result, 0, VT_I4))) {
    m_downloadControl = result.Get().lVal;
  }
}

void CTestBrowser::OnPresentationChanged() {
  if (m_view) m_view->Refresh();
}

// ------------------------------------------------------------------ events

void CTestBrowser::FireBeforeNavigate2(IDispatch* disp, const std::wstring& url, const std::string* postData,
                                       const std::wstring& headers, bool* cancel) {
  // Event arguments go in the order of DISPPARAMS, the last one first: params[6] is the browser
  // and params[0] the cancel flag, through which a sink answers. `disp` is only lent for the call
  // and not released here, so the caller must keep it alive.
  VARIANT_BOOL cancelFlag = VARIANT_FALSE;
  VARIANT urlValue, flagsValue, frameValue, postValue, postRef, headersValue;
  urlValue.vt = VT_BSTR;
  urlValue.bstrVal = Bstr(url);
  flagsValue.vt = VT_I4;
  flagsValue.lVal = 0;
  frameValue.vt = VT_BSTR;
  frameValue.bstrVal = nullptr;
  ::VariantInit(&postValue);
  // Without post data postValue stays VT_EMPTY. An empty body still gives a byte array, of length
  // 0, so a sink can tell a POST from a GET.
  if (postData != nullptr) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(postData->size()));
    if (array != nullptr) {
      void* data = nullptr;
      if (!postData->empty() && SUCCEEDED(::SafeArrayAccessData(array, &data))) {
        memcpy(data, postData->data(), postData->size());
        ::SafeArrayUnaccessData(array);
      }
      postValue.vt = VT_ARRAY | VT_UI1;
      postValue.parray = array;
    }
  }
  // The post data passes through two references: params[2] points to postRef, which points to
  // postValue. postRef owns nothing, so only postValue is cleared below.
  postRef.vt = VT_BYREF | VT_VARIANT;
  postRef.pvarVal = &postValue;
  headersValue.vt = VT_BSTR;
  headersValue.bstrVal = headers.empty() ? nullptr : Bstr(headers);

  VARIANT params[7];
  params[6].vt = VT_DISPATCH;
  params[6].pdispVal = disp;
  params[5].vt = VT_BYREF | VT_VARIANT;
  params[5].pvarVal = &urlValue;
  params[4].vt = VT_BYREF | VT_VARIANT;
  params[4].pvarVal = &flagsValue;
  params[3].vt = VT_BYREF | VT_VARIANT;
  params[3].pvarVal = &frameValue;
  params[2].vt = VT_BYREF | VT_VARIANT;
  params[2].pvarVal = &postRef;
  params[1].vt = VT_BYREF | VT_VARIANT;
  params[1].pvarVal = &headersValue;
  params[0].vt = VT_BYREF | VT_BOOL;
  params[0].pboolVal = &cancelFlag;
  m_events->Fire(DISPID_BEFORENAVIGATE2, params, 7);
  *cancel = cancelFlag != VARIANT_FALSE;
  ::VariantClear(&urlValue);
  ::VariantClear(&postValue);
  ::VariantClear(&headersValue);
  ::VariantClear(&frameValue);
}

void CTestBrowser::FireNavigateComplete2(IDispatch* disp, const std::wstring& url) {
  // The address goes out by reference to a copy made for this event, so a sink that changes it
  // does not change the caller's string.
  VARIANT urlValue;
  urlValue.vt = VT_BSTR;
  urlValue.bstrVal = Bstr(url);
  VARIANT params[2];
  params[1].vt = VT_DISPATCH;
  params[1].pdispVal = disp;
  params[0].vt = VT_BYREF | VT_VARIANT;
  params[0].pvarVal = &urlValue;
  m_events->Fire(DISPID_NAVIGATECOMPLETE2, params, 2);
  ::VariantClear(&urlValue);
}

// Fired for each frame that loaded a page and last for the browser itself, so a host recognises
// the end of the whole page by comparing `disp` with the browser.
void CTestBrowser::FireDocumentComplete(IDispatch* disp, const std::wstring& url) {
  VARIANT urlValue;
  urlValue.vt = VT_BSTR;
  urlValue.bstrVal = Bstr(url);
  VARIANT params[2];
  params[1].vt = VT_DISPATCH;
  params[1].pdispVal = disp;
  params[0].vt = VT_BYREF | VT_VARIANT;
  params[0].pvarVal = &urlValue;
  m_events->Fire(DISPID_DOCUMENTCOMPLETE, params, 2);
  ::VariantClear(&urlValue);
}

// `status` is an HTTP status such as 404, or one of the kInet codes above when no usable response
// came. What a cancel means is up to the caller: after a failed load it keeps the error from being
// shown, while after too many redirects nothing is shown either way.
void CTestBrowser::FireNavigateError(IDispatch* disp, const std::wstring& url, long status, bool* cancel) {
  VARIANT_BOOL cancelFlag = VARIANT_FALSE;
  VARIANT urlValue, frameValue, statusValue;
  urlValue.vt = VT_BSTR;
  urlValue.bstrVal = Bstr(url);
  frameValue.vt = VT_BSTR;
  frameValue.bstrVal = nullptr;
  statusValue.vt = VT_I4;
  statusValue.lVal = status;
  VARIANT params[5];
  params[4].vt = VT_DISPATCH;
  params[4].pdispVal = disp;
  params[3].vt = VT_BYREF | VT_VARIANT;
  params[3].pvarVal = &urlValue;
  params[2].vt = VT_BYREF | VT_VARIANT;
  params[2].pvarVal = &frameValue;
  params[1].vt = VT_BYREF | VT_VARIANT;
  params[1].pvarVal = &statusValue;
  params[0].vt = VT_BYREF | VT_BOOL;
  params[0].pboolVal = &cancelFlag;
  m_events->Fire(DISPID_NAVIGATEERROR, params, 5);
  *cancel = cancelFlag != VARIANT_FALSE;
  ::VariantClear(&urlValue);
}

// `newBrowser` is passed by reference: a sink may store a counted interface there, which the
// caller then owns. params[1] is the page the request came from. The two addresses go by value, so
// their strings are freed by hand after the event.
void CTestBrowser::FireNewWindow3(const std::wstring& url, IDispatch** newBrowser, bool* cancel) {
  VARIANT_BOOL cancelFlag = VARIANT_FALSE;
  VARIANT params[5];
  params[4].vt = VT_BYREF | VT_DISPATCH;
  params[4].ppdispVal = newBrowser;
  params[3].vt = VT_BYREF | VT_BOOL;
  params[3].pboolVal = &cancelFlag;
  params[2].vt = VT_I4;
  params[2].lVal = kNewWindowFlags;
  params[1].vt = VT_BSTR;
  params[1].bstrVal = Bstr(m_location);
  params[0].vt = VT_BSTR;
  params[0].bstrVal = Bstr(url);
  m_events->Fire(DISPID_NEWWINDOW3, params, 5);
  *cancel = cancelFlag != VARIANT_FALSE;
  ::SysFreeString(params[1].bstrVal);
  ::SysFreeString(params[0].bstrVal);
}

void CTestBrowser::FireTitleChange(const std::wstring& title) {
  VARIANT params[1];
  params[0].vt = VT_BSTR;
  params[0].bstrVal = Bstr(title);
  m_events->Fire(DISPID_TITLECHANGE, params, 1);
  ::SysFreeString(params[0].bstrVal);
}

// `command` is CSC_NAVIGATEBACK or CSC_NAVIGATEFORWARD; ShowPage fires both after a new page, so
// that the host can enable or grey its buttons.
void CTestBrowser::FireCommandStateChange(long command, bool enabled) {
  VARIANT params[2];
  params[1].vt = VT_I4;
  params[1].lVal = command;
  params[0].vt = VT_BOOL;
  params[0].boolVal = enabled ? VARIANT_TRUE : VARIANT_FALSE;
  m_events->Fire(DISPID_COMMANDSTATECHANGE, params, 2);
}

// ------------------------------------------------------------------ navigation

HRESULT CTestBrowser::NavigateTo(const std::wstring& address, const std::wstring& method, const std::string& body,
                                 const std::wstring& headers, bool automatic, int historyIndex) {
  // The common way in for links, forms, history, refresh timers and Navigate2. BeforeNavigate2
  // fires before this returns, the later events from window messages. `historyIndex` is -1 for a
  // new history entry. A navigation the host cancels returns S_OK, because the request itself was
  // valid.
  if (!IsActive()) return E_FAIL;
  const std::wstring url = CUrl::Resolve(m_location, address);
  if (url.empty()) return E_INVALIDARG;
  // Keeps the object alive if a sink gives up the host's last reference during the event.
  ComPtr<IOleObject> self(this);
  bool cancel = false;
  FireBeforeNavigate2(Dispatch(), url, method == L"POST" ? &body : nullptr, headers, &cancel);
  if (cancel || !IsActive()) return S_OK;
  TLoad load;
  load.url = url;
  load.method = method;
  load.body = body;
  load.headers = headers;
  load.automatic = automatic;
  load.historyIndex = historyIndex;
  // Only navigations that a user or host asked for reset the count, so a chain of pages that
  // refresh one another still runs into kMaxAutomaticRefreshes.
  if (!automatic) m_automaticRefreshes = 0;
  // The new number makes every answer still on its way to an earlier load stale.
  StartLoad(load, ++m_navigation);
  return S_OK;
}

// Starts one load, the page's or a frame's, and returns without waiting; the answer arrives as a
// message to the view's window. A blank page, an unknown scheme and a fetch that cannot start post
// a message too, so they take the same path as a real fetch and nothing completes inside the
// caller's call. A redirect passes the current number, a new navigation a fresh one.
void CTestBrowser::StartLoad(TLoad load, int navigation) {
  if (load.frame < 0) {
    // A new top load ends whatever the page was still doing.
    if (m_view && m_view->Window() != nullptr) ::KillTimer(m_view->Window(), kRefreshTimer);
    m_frames.clear();
    m_loading = true;
    m_load = load;
  } else if (static_cast<size_t>(load.frame) < m_frames.size()) {
    m_frames[load.frame].load = load;
  }
  HWND window = m_view ? m_view->Window() : nullptr;
  if (window == nullptr) return;
  // The low 12 bits hold the frame plus one, so that the top load (-1) becomes 0, and the
  // navigation sits above them. Navigation 5 and frame 2 pack to 5 * 4096 + 3 = 20483; OnPosted
  // gets back 20483 >> 12 = 5 and 3 - 1 = 2.
  const LPARAM packed = static_cast<LPARAM>((static_cast<unsigned>(navigation) << 12) | ((load.frame + 1) & 0xFFF));
  if (CUrl::IsAboutBlank(load.url)) {
    ::PostMessageW(window, CPageView::kPostedMessage, kBlankReady, packed);
    return;
  }
  const std::wstring scheme = CUrl::Scheme(load.url);
  if (scheme != L"http" && scheme != L"https") {
    ::PostMessageW(window, CPageView::kPostedMessage, kUnsupportedScheme, packed);
    return;
  }
  CHttpFetch::TRequest request;
  request.url = load.url;
  request.method = load.method;
  request.body = load.body;
  request.headers = load.headers;
  if (!CHttpFetch::Start(request, m_view->Mailbox(), navigation, load.frame)) {
    ::PostMessageW(window, CPageView::kPostedMessage, kFetchFailedToStart, packed);
  }
}

void CTestBrowser::OnPosted(WPARAM what, LPARAM value) {
  const int navigation = static_cast<int>(static_cast<unsigned long>(value) >> 12);
  const int frame = static_cast<int>(value & 0xFFF) - 1;
  // A message posted for a load that was replaced or stopped meanwhile still arrives; its number
  // no longer matches, or nothing is loading, and it is dropped.
  if (navigation != m_navigation || (frame < 0 && !m_loading)) return;
  // A copy, because FetchFinished may start the next load and overwrite m_load or the frame's
  // entry while it is still reading this one.
  const TLoad load = frame < 0 ? m_load : (static_cast<size_t>(frame) < m_frames.size() ? m_frames[frame].load : TLoad());
  if (frame >= 0 && static_cast<size_t>(frame) >= m_frames.size()) return;
  switch (what) {
    case kBlankReady:
      // A blank page is treated as an ordinary 200 answer with an empty HTML body, so it fires the
      // same events as any page.
      FetchFinished(load, 200, 0, std::string(), L"text/html", std::wstring(), std::wstring(), std::wstring());
      break;
    case kUnsupportedScheme:
      FetchFinished(load, 0, ERROR_WINHTTP_UNRECOGNIZED_SCHEME, std::string(), std::wstring(), std::wstring(),
                    std::wstring(), std::wstring());
      break;
    default:
      // A fetch that did not start has no status. The host sees any error other than an unknown
      // scheme as kInetResourceNotFound.
      FetchFinished(load, 0, ERROR_NOT_ENOUGH_MEMORY, std::string(), std::wstring(), std::wstring(), std::wstring(),
                    std::wstring());
      break;
  }
}

void CTestBrowser::OnFetchDone(CHttpFetch* fetch) {
  // Takes ownership before the checks, so that a stale result is freed as well.
  std::unique_ptr<CHttpFetch> owned(fetch);
  if (fetch->Navigation() != m_navigation) return;
  const int frame = fetch->Frame();
  if (frame < 0 && !m_loading) return;
  // A frame that is already done, by a cancel or an earlier answer, takes no second one.
  if (frame >= 0 && (static_cast<size_t>(frame) >= m_frames.size() || m_frames[frame].done)) return;
  const TLoad load = frame < 0 ? m_load : m_frames[frame].load;
  const CHttpFetch::TResult& r = fetch->Result();
  FetchFinished(load, r.status, r.error, r.body, r.contentType, r.contentDisposition, r.location, r.rawHeaders);
}

void CTestBrowser::FetchFinished(const TLoad& load, int status, DWORD error, const std::string& body,
                                 const std::wstring& contentType, const std::wstring& disposition,
                                 const std::wstring& location, const std::wstring& rawHeaders) {
  // Decides what an answer becomes, in this order: a redirect is followed, an attachment is
  // offered for download, a failure is reported, and the rest is shown. `load` must not refer to
  // m_load or an entry of m_frames, since both can change while this runs.
  ComPtr<IOleObject> self(this);
  const int navigation = m_navigation;
  // Held: a sink may navigate (dropping the frames) while an event names the frame.
  ComPtr<IDispatch> targetHold(TargetDispatch(load.frame));
  IDispatch* target = targetHold.Get();
  // Asked after each event: a sink may have navigated, stopped or closed the browser, and then the
  // rest of this load must not touch its frames or state.
  auto stillCurrent = [&]() {
    return navigation == m_navigation && IsActive() &&
           (load.frame < 0 ? m_loading : static_cast<size_t>(load.frame) < m_frames.size());
  };
  // Ends the load without a page. A frame is marked done all the same, so that the page around it
  // can complete; a top load only stops being busy and fires no DocumentComplete.
  auto giveUp = [&]() {
    if (load.frame < 0) {
      m_loading = false;
    } else {
      FrameFinished(load.frame, nullptr);
    }
  };

  // A redirect status without a location is not followed; its body is shown like any other page.
  if (error == 0 && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
      !location.empty()) {
    if (load.redirects >= kMaxRedirects) {
      bool cancel = false;
      FireNavigateError(target, load.url, kInetRedirectFailed, &cancel);
      if (stillCurrent()) giveUp();
      return;
    }
    TLoad next = load;
    next.url = CUrl::Resolve(load.url, location);
    next.redirects = load.redirects + 1;
    // 303 always becomes a GET, 301 and 302 only after a POST; the body and headers go too, since
    // they belonged to the posted data. 307 and 308 repeat the request as it was, so a POST
    // answered with 307 is posted again to the new address.
    if (status == 303 || ((status == 301 || status == 302) && load.method == L"POST")) {
      next.method = L"GET";
      next.body.clear();
      next.headers.clear();
    }
    bool cancel = false;
    // Every step of a redirect is announced like a navigation of its own, so the host can cancel
    // it by its address.
    FireBeforeNavigate2(target, next.url, next.method == L"POST" ? &next.body : nullptr, next.headers, &cancel);
    if (!stillCurrent()) return;
    if (cancel) {
      giveUp();
      return;
    }
    // The number stays the same because this is still the same navigation; the history index and
    // the refresh flag travel along in `next`.
    StartLoad(next, navigation);
    return;
  }

  // Only a top load becomes a download; in a frame the body goes on to be shown. The page on
  // display, its address and the history stay as they are.
  if (error == 0 && load.frame < 0 && Lower(disposition).find(L"attachment") != std::wstring::npos) {
    m_loading = false;
    OfferDownload(load, rawHeaders, disposition);
    return;
  }

  // A sink may cancel to show something of its own. If it does not, a status such as 404 goes on
  // to show the body the server sent, and only an error without a response gets the built-in page.
  if (error != 0 || status >= 400) {
    bool cancel = false;
    long code = status;
    if (error != 0) code = error == ERROR_WINHTTP_UNRECOGNIZED_SCHEME ? kInetUnknownProtocol : kInetResourceNotFound;
    FireNavigateError(target, load.url, code, &cancel);
    if (!stillCurrent()) return;
    if (cancel) {
      giveUp();
      return;
    }
    if (error != 0) {
      // No response to show: the browser's own error page takes its place.
      const std::string page = "<html><head><title>Cannot show the page</title></head><body><h1>Cannot show the "
                               "page</h1><p>The address could not be loaded.</p></body></html>";
      ShowPage(load, page, L"text/html; charset=utf-8");
      return;
    }
  }
  ShowPage(load, body, contentType);
}

void CTestBrowser::ShowPage(const TLoad& load, const std::string& body, const std::wstring& contentType) {
  // Callers have made sure that the load is current and, for a frame, that its index is valid.
  // After each event below this has to be checked again.
  ComPtr<IOleObject> self(this);
  const int navigation = m_navigation;
  auto page = std::make_shared<TPage>(CPageBuilder::Build(CTextDecoder::Decode(body, contentType)));

  if (load.frame >= 0) {
    TFrame& frame = m_frames[load.frame];
    // The frame's browser gets its address and document before NavigateComplete2, so that a sink
    // can read them from the object the event names. A frame's document has no browser behind it,
    // hence the null.
    frame.browser->SetLocation(load.url);
    ComPtr<CHtmlDocument> document = Adopt(new CHtmlDocument(page, load.url, nullptr));
    frame.browser->SetDocument(static_cast<IHTMLDocument2*>(document.Get()));
    ComPtr<IDispatch> frameDispatch(TargetDispatch(load.frame));
    FireNavigateComplete2(frameDispatch.Get(), load.url);
    if (navigation != m_navigation || static_cast<size_t>(load.frame) >= m_frames.size()) return;
    FrameFinished(load.frame, page);
    return;
  }

  ReadAmbientDownloadControl();
  if (navigation != m_navigation || !IsActive()) return;
  m_location = load.url;
  if (load.refresh && m_document) {
    // A reload keeps the document object (and the handler the host set on it).
    m_document->Context()->page = page;
    m_document->Context()->url = load.url;
    m_document->SetComplete(false);
  } else {
    ComPtr<CHtmlDocument> document = Adopt(new CHtmlDocument(page, load.url, this));
    AskSiteForDocumentHandlers(document.Get());
    SetDocument(document);
    // Going back or forward only moves the index. A new address cuts off the entries after the
    // current one and is appended: with a, b, c and index 0, opening d leaves a, d and index 1.
    if (load.historyIndex >= 0 && static_cast<size_t>(load.historyIndex) < m_history.size()) {
      m_historyIndex = load.historyIndex;
    } else {
      m_history.resize(static_cast<size_t>(m_historyIndex + 1));
      m_history.push_back(load.url);
      m_historyIndex = static_cast<int>(m_history.size()) - 1;
    }
  }
  // Comes after the document is in place, so that UIHandler finds the handlers in its context, and
  // before the view gets the page, so that the page appears with the host's border and zoom.
  ReadHostInfo();
  m_view->SetPage(page);
  // A reload skips these four events. Its scripts and frames still run, and DocumentComplete still
  // comes at the end.
  if (!load.refresh) {
    FireNavigateComplete2(Dispatch(), load.url);
    if (navigation != m_navigation || !IsActive()) return;
    FireTitleChange(page->title.empty() ? load.url : page->title);
    if (navigation != m_navigation || !IsActive()) return;
    FireCommandStateChange(CSC_NAVIGATEBACK, m_historyIndex > 0);
    if (navigation != m_navigation || !IsActive()) return;
    FireCommandStateChange(CSC_NAVIGATEFORWARD, m_historyIndex + 1 < static_cast<int>(m_history.size()));
    if (navigation != m_navigation || !IsActive()) return;
  }
  RunScripts();
  if (navigation != m_navigation || !IsActive()) return;

  // Frames load after their page exists; the page completes when every frame has answered.
  m_frames.clear();
  // All frames get a browser and their index before the first frame event, so that TargetDispatch
  // works for each of them and none is missing when completion is judged.
  m_frames.resize(page->frameSources.size());
  for (size_t i = 0; i < m_frames.size(); ++i) {
    m_frames[i].browser = Adopt(new CFrameBrowser());
    m_frames[i].load.frame = static_cast<int>(i);
  }
  for (size_t i = 0; i < page->frameSources.size(); ++i) {
    // An event in the round before may have replaced the page and its frames, so the number and
    // the index are checked before the entry is used.
    if (navigation != m_navigation || !IsActive() || i >= m_frames.size()) return;
    const std::wstring& source = page->frameSources[i];
    if (source.empty()) {
      m_frames[i].done = true;
      continue;
    }
    TLoad frameLoad;
    frameLoad.frame = static_cast<int>(i);
    frameLoad.url = CUrl::Resolve(load.url, source);
    m_frames[i].browser->SetLocation(frameLoad.url);
    ComPtr<IDispatch> frameDispatch(TargetDispatch(frameLoad.frame));
    bool cancel = false;
    FireBeforeNavigate2(frameDispatch.Get(), frameLoad.url, nullptr, std::wstring(), &cancel);
    if (navigation != m_navigation || !IsActive() || i >= m_frames.size()) return;
    if (cancel) {
      // A cancelled frame, like one without a source, counts as answered; otherwise the page would
      // wait for it and never complete.
      m_frames[i].done = true;
      continue;
    }
    StartLoad(frameLoad, navigation);
  }
  // Completes the page here when it has no frames or none had to be loaded; otherwise the last
  // FrameFinished does it.
  CompleteIfFramesDone();
}

void CTestBrowser::FrameFinished(int frame, std::shared_ptr<TPage> page) {
  if (frame < 0 || static_cast<size_t>(frame) >= m_frames.size() || m_frames[frame].done) return;
  // Set before the event, so that a second call for this frame while the event runs returns at the
  // check above and the frame is reported once.
  m_frames[frame].done = true;
  const int navigation = m_navigation;
  // No page means that the frame was given up: it gets no DocumentComplete of its own but still
  // lets the page complete.
  if (page) {
    if (m_view) m_view->SetFramePage(frame, page);
    ComPtr<IDispatch> frameDispatch(TargetDispatch(frame));
    FireDocumentComplete(frameDispatch.Get(), m_frames[frame].load.url);
    if (navigation != m_navigation) return;
  }
  CompleteIfFramesDone();
}

void CTestBrowser::CompleteIfFramesDone() {
  // One frame without an answer is enough to wait. m_loading is cleared before the event, so the
  // load completes once, and a host that asks get_Busy from inside DocumentComplete is told no.
  if (!m_loading || !IsActive()) return;
  for (const TFrame& frame : m_frames) {
    if (!frame.done) return;
  }
  m_loading = false;
  const int navigation = m_navigation;
  if (m_document) m_document->SetComplete(true);
  const std::wstring url = m_location;
  ComPtr<IOleObject> self(this);
  FireDocumentComplete(Dispatch(), url);
  if (navigation != m_navigation || !IsActive()) return;
  const std::shared_ptr<TPage> page = m_view->Page();
  if (page->hasRefresh && m_automaticRefreshes < kMaxAutomaticRefreshes) {
    m_refreshTarget = page->refreshUrl.empty() ? url : CUrl::Resolve(url, page->refreshUrl);
    // Even a refresh after 0 seconds goes through the timer. The wait is at most an hour: 5
    // seconds gives 5000 ms, while 7200 is cut to 3600 and gives 3600000 ms.
    const UINT delay = static_cast<UINT>(std::min(page->refreshSeconds, 3600)) * 1000u;
    ::SetTimer(m_view->Window(), kRefreshTimer, delay, nullptr);
  }
}

void CTestBrowser::OnHostTimer(UINT_PTR id) {
  // A window timer repeats until it is killed, so it is killed first and the refresh happens once.
  // If another load is running by then, the refresh is dropped.
  if (id != kRefreshTimer || !IsActive()) return;
  ::KillTimer(m_view->Window(), kRefreshTimer);
  if (m_loading) return;
  ++m_automaticRefreshes;
  // Passing `automatic` as true keeps NavigateTo from resetting the count raised just above.
  NavigateTo(m_refreshTarget, L"GET", std::string(), std::wstring(), true, -1);
}

// A browser slow to close, for tests of what a host shows meanwhile (README): with
// TESTBROWSER_CLOSE_GATE naming a file, Close waits, without handling messages, until that
// file exists (at most a minute).
void CTestBrowser::WaitAtTheCloseGate() {
  wchar_t gate[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(L"TESTBROWSER_CLOSE_GATE", gate, MAX_PATH);
  // 0 means that the variable is unset or empty, and MAX_PATH or more that the name did not fit
  // the buffer; in both cases there is no wait.
  if (length == 0 || length >= MAX_PATH) return;
  const ULONGLONG start = ::GetTickCount64();
  while (::GetFileAttributesW(gate) == INVALID_FILE_ATTRIBUTES && ::GetTickCount64() - start < 60000) {
    ::Sleep(20);
  }
}

void CTestBrowser::SetDocument(ComPtr<CHtmlDocument> document) {
  // The host may keep the old document after it is replaced, so its tie to this browser is cut
  // first.
  if (m_document) m_document->Detach();
  m_document = std::move(document);
}

void CTestBrowser::DropLoads() {
  // Fetches already running are not stopped here. The raised number makes their answers stale, and
  // OnFetchDone frees them when they arrive. No event is fired.
  ++m_navigation;
  m_loading = false;
  m_frames.clear();
  if (m_view && m_view->Window() != nullptr) ::KillTimer(m_view->Window(), kRefreshTimer);
}

// ------------------------------------------------------------------ scripts, downloads, menus, boxes

void CTestBrowser::RunScripts() {
  if (m_downloadControl & DLCTL_NO_SCRIPTS) return;
  const int navigation = m_navigation;
  const std::shared_ptr<TPage> page = m_view->Page();
  // A copy, since events fire inside the loop; `page` likewise keeps the page alive if a sink
  // navigates away.
  const std::vector<TPageScript> scripts = page->scripts;
  for (const TPageScript& script : scripts) {
    // The one statement this browser runs: document.title = '...' (either quote).
    const size_t title = script.text.find(L"document.title");
    // For `document.title = 'Home'` this finds the equals sign, skips the space, takes the quote
    // it meets as the one to look for at the end and gets Home. Anything but a quoted text after
    // the equals sign, such as a variable, is passed over.
    if (title != std::wstring::npos) {
      size_t at = script.text.find(L'=', title);
      if (at != std::wstring::npos) {
        ++at;
        while (at < script.text.size() && std::iswspace(script.text[at])) ++at;
        if (at < script.text.size() && (script.text[at] == L'\'' || script.text[at] == L'"')) {
          const size_t end = script.text.find(script.text[at], at + 1);
          if (end != std::wstring::npos) {
            // The view and the document share this page object, so get_LocationName gives the new
            // title as well.
            page->title = script.text.substr(at + 1, end - at - 1);
            FireTitleChange(page->title);
            if (navigation != m_navigation || !IsActive()) return;
          }
        }
      }
    }
    // The word is searched for in the text, not executed, so its position is what the error's line
    // and character are worked out from.
    const size_t thrown = script.text.find(L"throw");
    if (thrown != std::wstring::npos) {
      ReportScriptError(script, thrown);
      if (navigation != m_navigation || !IsActive()) return;
    }
  }
}

void CTestBrowser::ReportScriptError(const TPageScript& script, size_t offset) {
  TScriptError error;
  error.line = script.line;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (script.text[i] == L'\n') {
      ++error.line;
      lineStart = i + 1;
    }
  }
  error.character = static_cast<long>(offset - lineStart) + 1;
  error.url = m_location;
  // The thrown text when it is a string literal (also inside Error("...")).
  error.message = L"Exception thrown and not caught";
  const size_t quote = script.text.find_first_of(L"'\"", offset);
  const size_t lineEnd = script.text.find(L'\n', offset);
  // The quote must be on the same line as the throw, so that a string further down is not taken
  // for the message.
  if (quote != std::wstring::npos && (lineEnd == std::wstring::npos || quote < lineEnd)) {
    const size_t close = script.text.find(script.text[quote], quote + 1);
    if (close != std::wstring::npos) error.message = script.text.substr(quote + 1, close - quote - 1);
  }

  // Held in a local, because the host may replace the browser's document while it handles the
  // error.
  ComPtr<CHtmlDocument> document = m_document;
  if (!document) return;
  ComPtr<IHTMLEventObj> event = Adopt<IHTMLEventObj>(new CScriptErrorEvent(error));
  // The host reads the details from the window's event object during Exec, so this must be in
  // place before the call; it is taken away again afterwards.
  document->Context()->currentEvent = event;
  bool handled = false;
  ComPtr<IOleCommandTarget> target;
  // The site is asked first; the handler the host set on the document is the second choice.
  QuerySite(IID_IOleCommandTarget, reinterpret_cast<void**>(target.GetAddressOf()));
  if (!target && document->Context()->uiHandler) document->Context()->uiHandler.As(&target);
  if (target) {
    CVariant in, out;
    in.Get().vt = VT_UNKNOWN;
    in.Get().punkVal = static_cast<IUnknown*>(static_cast<IHTMLDocument2*>(document.Get()));
    // `in` releases what it holds when it is cleared, so it needs a reference of its own.
    in.Get().punkVal->AddRef();
    const HRESULT hr = target->Exec(&kCgidDocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out);
    // Only S_OK together with VARIANT_TRUE counts as handled. With any other answer the browser
    // shows its own box.
    handled = hr == S_OK && out.Get().vt == VT_BOOL && out.Get().boolVal == VARIANT_TRUE;
  }
  document->Context()->currentEvent.Reset();
  if (!handled && IsActive()) {
    ShowBox(TESTBROWSER_SCRIPT_ERROR_TITLE,
            L"An error has occurred in the script on this page.\nLine: " + std::to_wstring(error.line) +
                L"\nError: " + error.message,
            nullptr);
  }
}

void CTestBrowser::OfferDownload(const TLoad& load, const std::wstring& rawHeaders, const std::wstring& disposition) {
  ComPtr<IServiceProvider> provider;
  bool taken = false;
  // The download goes to the host's download manager when its site offers one. The box that names
  // the file appears when there is none or when Download returns anything but S_OK. The manager
  // gets the address and the response headers, not the body already received.
  if (SUCCEEDED(QuerySite(IID_IServiceProvider, reinterpret_cast<void**>(provider.GetAddressOf())))) {
    ComPtr<IUnknown> service;
    ComPtr<IDownloadManager> manager;
    if (SUCCEEDED(provider->QueryService(kIidDownloadManager, kIidDownloadManager,
                                         reinterpret_cast<void**>(manager.GetAddressOf()))) &&
        manager) {
      ComPtr<IMoniker> moniker;
      ComPtr<IBindCtx> context;
      if (SUCCEEDED(::CreateURLMonikerEx(nullptr, load.url.c_str(), moniker.GetAddressOf(), URL_MK_UNIFORM)) &&
          SUCCEEDED(::CreateBindCtx(0, context.GetAddressOf()))) {
        BINDINFO info = {};
        info.cbSize = sizeof info;
        info.dwBindVerb = BINDVERB_GET;
        // Download takes a writable string, hence the copy; without headers it gets null, since
        // there is no first character to point to.
        std::wstring headers = rawHeaders;
        taken = manager->Download(moniker.Get(), context.Get(), BINDVERB_GET, 0, &info,
                                  headers.empty() ? nullptr : &headers[0], nullptr, CP_UTF8) == S_OK;
        ::ReleaseBindInfo(&info);
      }
    }
  }
  if (!taken && IsActive()) {
    ShowBox(TESTBROWSER_DOWNLOAD_TITLE,
            L"Do you want to save this file?\n" + OfferedFileName(disposition, load.url) + L"\n(nothing is saved)",
            nullptr);
  }
}

void CTestBrowser::OnContextMenu(POINT screen) {
  ComPtr<IOleObject> self(this);
  if (ComPtr<IDocHostUIHandler> handler = UIHandler()) {
    ComPtr<IHTMLElement> body;
    if (m_document) m_document->get_body(body.GetAddressOf());
    IUnknown* commandTarget = m_document ? static_cast<IHTMLDocument2*>(m_document.Get()) : nullptr;
    // S_OK means that the host has dealt with the menu, by showing one or by wanting none, so the
    // browser's own box stays away.
    if (handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &screen, commandTarget, body.Get()) == S_OK) return;
  }
  if (IsActive()) ShowBox(TESTBROWSER_CONTEXT_MENU_TITLE, L"Back\nForward\nRefresh", &screen);
}

void CTestBrowser::ShowBox(const wchar_t* title, const std::wstring& text, const POINT* anchor) {
  // Boxes that are gone by now are removed first, so the list does not fill up with dead handles.
  m_boxes.erase(std::remove_if(m_boxes.begin(), m_boxes.end(), [](HWND box) { return !CInfoBox::IsBox(box); }),
                m_boxes.end());
  if (HWND box = CInfoBox::Show(title, text, anchor)) m_boxes.push_back(box);
}

void CTestBrowser::CloseBoxes() {
  for (HWND box : m_boxes) {
    // A box may have been closed since it was listed, so its handle is tested before it is
    // destroyed.
    if (CInfoBox::IsBox(box)) ::DestroyWindow(box);
  }
  m_boxes.clear();
}

// ------------------------------------------------------------------ page input

void CTestBrowser::OnLinkClicked(const TPageItem& link) {
  // Script links run scripts this browser does not have: a click on one does nothing.
  if (CUrl::Scheme(link.href) == L"javascript") return;
  // Resolved here although NavigateTo does it too, because OpenNewWindow passes the address to the
  // host and to another browser, which cannot resolve it against this page.
  const std::wstring url = CUrl::Resolve(m_location, link.href);
  if (Lower(link.target) == L"_blank") {
    OpenNewWindow(url);
    return;
  }
  NavigateTo(url, L"GET", std::string(), std::wstring(), false, -1);
}

void CTestBrowser::OpenNewWindow(const std::wstring& url) {
  ComPtr<IOleObject> self(this);
  IDispatch* newBrowser = nullptr;
  bool cancel = false;
  FireNewWindow3(url, &newBrowser, &cancel);
  // The sink hands over a counted reference. Taking it before the cancel test means that it is
  // released on that path as well.
  ComPtr<IDispatch> given = Adopt(newBrowser);
  if (cancel) return;
  ComPtr<IWebBrowser2> other;
  // A browser the host supplied loads the address itself. When the host gave none, or gave this
  // one back, the address opens here.
  if (given && SUCCEEDED(given.As(&other)) && other.Get() != static_cast<IWebBrowser2*>(this)) {
    CVariant address;
    address.Get().vt = VT_BSTR;
    address.Get().bstrVal = Bstr(url);
    other->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  if (IsActive()) NavigateTo(url, L"GET", std::string(), std::wstring(), false, -1);
}

void CTestBrowser::OnSubmit(int form, int block, int item) { Submit(form, block, item); }

void CTestBrowser::Submit(int form, int block, int item) {
  const std::shared_ptr<TPage> page = m_view->Page();
  // Fields and buttons outside a form submit nothing.
  if (form < 0 || static_cast<size_t>(form) >= page->forms.size()) return;
  const TPageForm target = page->forms[form];
  // Collects the form's named fields in page order. Text, password and hidden fields are sent, a
  // submit button only when it is the one pressed; when Enter submits, block and item are -1 and
  // match no button.
  std::vector<std::pair<std::wstring, std::wstring>> fields;
  for (size_t b = 0; b < page->blocks.size(); ++b) {
    for (size_t i = 0; i < page->blocks[b].items.size(); ++i) {
      const TPageItem& field = page->blocks[b].items[i];
      if (field.form != form || field.name.empty()) continue;
      const bool submitter = static_cast<int>(b) == block && static_cast<int>(i) == item;
      if (field.kind == TItemKind::kTextField || field.kind == TItemKind::kPasswordField ||
          field.kind == TItemKind::kHiddenField || (field.kind == TItemKind::kSubmit && submitter)) {
        fields.emplace_back(field.name, field.text);
      }
    }
  }
  const std::string encoded = CUrl::FormEncode(fields);
  std::wstring action = CUrl::Resolve(m_location, target.action.empty() ? m_location : target.action);
  std::wstring method = L"GET";
  std::string body;
  std::wstring headers;
  // A POST carries the fields as its body and keeps the query in the action. Any method other than
  // exactly `post` is sent as a GET.
  if (target.method == L"post") {
    method = L"POST";
    body = encoded;
    headers = L"Content-Type: application/x-www-form-urlencoded\r\n";
  } else {
    // The fields replace the action's own query: /find?old=1#top with q set to cat becomes
    // /find?q=cat. The fragment goes first, since fields added behind it would become part of it.
    action = CUrl::WithoutFragment(action);
    const size_t query = action.find(L'?');
    if (query != std::wstring::npos) action.resize(query);
    action += L"?" + std::wstring(encoded.begin(), encoded.end());
  }
  // Only a GET can open a new window, since OpenNewWindow passes on an address and no body; a POST
  // aimed at _blank loads here.
  if (Lower(target.target) == L"_blank" && method == L"GET") {
    OpenNewWindow(action);
    return;
  }
  NavigateTo(action, method, body, headers, false, -1);
}

void CTestBrowser::OnViewFocus() {
  // The focus can reach the page without the host calling DoVerb, for instance by a click, and the
  // host still has to learn that the browser is now the active object.
  if (!m_uiActive && m_inPlaceSite) UIActivate();
}

void CTestBrowser::UIActivate() {
  if (m_uiActive || !m_inPlaceSite) return;
  // Set before the host is called: if the host moves the focus in reply, OnViewFocus leads back
  // here, and the check above ends that.
  m_uiActive = true;
  ComPtr<IOleInPlaceSite> site = m_inPlaceSite;
  site->OnUIActivate();
  if (m_inPlaceFrame) m_inPlaceFrame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
  if (m_inPlaceUIWindow) m_inPlaceUIWindow->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), nullptr);
}

// ------------------------------------------------------------------ IWebBrowser2

HRESULT STDMETHODCALLTYPE CTestBrowser::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName,
                                                 VARIANT* postData, VARIANT* headers) {
  if (url == nullptr) return E_INVALIDARG;
  // Borrows the caller's string for the call, so it is not cleared.
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = url;
  return Navigate2(&address, flags, targetFrameName, postData, headers);
}

HRESULT STDMETHODCALLTYPE CTestBrowser::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT* postData,
                                                  VARIANT* headers) {
  std::wstring address;
  if (!VariantText(url, &address)) return E_INVALIDARG;
  if (!IsActive()) return E_FAIL;
  std::string body;
  // The navigation flags and the target frame name are ignored. An empty byte array still makes
  // this a POST, and headers of another type than text count as none.
  const bool post = VariantBytes(postData, &body);
  std::wstring extraHeaders;
  VariantText(headers, &extraHeaders);
  return NavigateTo(address, post ? L"POST" : L"GET", body, extraHeaders, false, -1);
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GoBack() {
  // From index 2 this loads entry 1 and passes 1 along. m_historyIndex itself moves only in
  // ShowPage, so a step the host cancels leaves the history where it was.
  if (m_historyIndex <= 0) return E_FAIL;
  return NavigateTo(m_history[m_historyIndex - 1], L"GET", std::string(), std::wstring(), false, m_historyIndex - 1);
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GoForward() {
  // The last entry has nothing after it: with 3 entries and index 2, 2 + 1 >= 3 ends here.
  if (m_historyIndex + 1 >= static_cast<int>(m_history.size())) return E_FAIL;
  return NavigateTo(m_history[m_historyIndex + 1], L"GET", std::string(), std::wstring(), false, m_historyIndex + 1);
}

HRESULT STDMETHODCALLTYPE CTestBrowser::Refresh() {
  VARIANT level;
  level.vt = VT_I4;
  level.lVal = REFRESH_NORMAL;
  return Refresh2(&level);
}

HRESULT STDMETHODCALLTYPE CTestBrowser::Refresh2(VARIANT* level) {
  if (!IsActive()) return E_FAIL;
  // The level comes as a number of any integer type, or by reference to one.
  long how = REFRESH_NORMAL;
  bool given = false;
  if (FAILED(OptionalNumber(level, &given, &how))) return E_INVALIDARG;
  if (m_location.empty()) return S_OK;
  // Goes to StartLoad directly, so the reload itself fires no BeforeNavigate2. The refresh flag
  // makes ShowPage keep the document object and leave the history alone.
  TLoad load;
  load.url = m_location;
  load.refresh = true;
  // A complete reload takes nothing from a cache: every server and proxy on the way is told
  // so, as the system's browser tells them.
  if (how == REFRESH_COMPLETELY) load.headers = L"Pragma: no-cache\r\nCache-Control: no-cache\r\n";
  StartLoad(load, ++m_navigation);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::Stop() {
  // The page on show stays. From here on get_Busy and get_ReadyState report it as complete,
  // although no DocumentComplete is fired.
  DropLoads();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_Document(IDispatch** p) {
  if (p == nullptr) return E_POINTER;
  *p = nullptr;
  // E_FAIL as long as there is no document; later each caller gets a reference of its own.
  if (!m_document) return E_FAIL;
  *p = static_cast<IHTMLDocument2*>(m_document.Get());
  (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_LocationName(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  // A page without a title is named by its address, the same choice ShowPage makes for
  // TitleChange.
  const std::shared_ptr<TPage> page = m_view->Page();
  *p = Bstr(page->title.empty() ? m_location : page->title);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_LocationURL(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = Bstr(m_location);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_Busy(VARIANT_BOOL* p) {
  if (p == nullptr) return E_POINTER;
  *p = m_loading ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_Type(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(L"HTML Document");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_ReadyState(READYSTATE* p) {
  // Only two states are told apart. m_loading is cleared before the browser's own
  // DocumentComplete, so a sink already reads COMPLETE inside that event.
  if (p == nullptr) return E_POINTER;
  *p = m_loading ? READYSTATE_LOADING : READYSTATE_COMPLETE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::QueryStatusWB(OLECMDID command, OLECMDF* status) {
  if (status == nullptr) return E_POINTER;
  // These are the two commands that ExecWB carries out; every other one is reported as not
  // supported.
  const bool zoom = command == OLECMDID_OPTICAL_ZOOM || command == OLECMDID_OPTICAL_GETZOOMRANGE;
  *status =
      zoom ? static_cast<OLECMDF>(OLECMDF_SUPPORTED | OLECMDF_ENABLED) : static_cast<OLECMDF>(0);
  return zoom ? S_OK : OLECMDERR_E_NOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::ExecWB(OLECMDID command, OLECMDEXECOPT, VARIANT* in,
                                               VARIANT* out) {
  if (command == OLECMDID_OPTICAL_GETZOOMRANGE) {
    if (out == nullptr) return E_POINTER;
    ::VariantInit(out);
    out->vt = VT_I4;
    // Both limits travel in one number, the smallest zoom in the low word and the largest in the
    // high word.
    out->lVal = MAKELONG(kMinZoom, kMaxZoom);
    return S_OK;
  }
  if (command != OLECMDID_OPTICAL_ZOOM) return OLECMDERR_E_NOTSUPPORTED;
  if (!IsActive()) return E_FAIL;
  // Without a value the zoom is only read.
  bool given = false;
  long zoom = 0;
  if (FAILED(OptionalNumber(in, &given, &zoom))) return E_INVALIDARG;
  if (given) {
    // A value outside the limits is refused rather than cut to fit, and the zoom stays as it was.
    if (zoom < kMinZoom || zoom > kMaxZoom) return E_INVALIDARG;
    m_view->SetZoom(zoom);
    // From now on the zoom is the host's, and ReadHostInfo no longer sets it from the screen's
    // DPI.
    m_zoomSet = true;
  }
  if (out != nullptr) {
    ::VariantInit(out);
    out->vt = VT_I4;
    out->lVal = m_view->Zoom();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::get_Silent(VARIANT_BOOL* p) {
  if (p == nullptr) return E_POINTER;
  *p = m_silent ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::put_Silent(VARIANT_BOOL v) {
  m_silent = v != VARIANT_FALSE;
  return S_OK;
}

// ------------------------------------------------------------------ IOleObject

HRESULT STDMETHODCALLTYPE CTestBrowser::SetClientSite(IOleClientSite* site) {
  m_clientSite = site;
  // The settings are read again in DoVerb and for every page shown, since the host may offer a
  // handler later or answer differently. A null site only clears the pointer.
  if (site != nullptr) ReadHostInfo();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = m_clientSite.Get();
  if (*site != nullptr) (*site)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT STDMETHODCALLTYPE CTestBrowser::Close(DWORD) {
  ComPtr<IOleObject> self(this);
  WaitAtTheCloseGate();
  // InPlaceDeactivate returns early when the browser is not in place, so the loads are dropped
  // once more below.
  InPlaceDeactivate();
  DropLoads();
  CloseBoxes();
  // The document lets the host's handler go, so that nothing of the host stays referenced
  // by a closed browser.
  if (m_document) m_document->Detach();
  m_adviseSink.Reset();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND parent,
                                               LPCRECT position) {
  // The showing verbs share one path: activate in place if the browser is not active yet,
  // otherwise move to `position`, then show the window. Only OLEIVERB_UIACTIVATE goes on to take
  // the focus.
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_OPEN:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
      break;
    case OLEIVERB_HIDE:
      if (IsActive()) ::ShowWindow(m_view->Window(), SW_HIDE);
      return S_OK;
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
  ComPtr<IOleObject> self(this);
  if (!IsActive()) {
    // The site passed with the verb is preferred; the client site set earlier stands in when there
    // is none.
    ComPtr<IOleClientSite> site = activeSite != nullptr ? ComPtr<IOleClientSite>(activeSite) : m_clientSite;
    if (!site) return E_UNEXPECTED;
    ComPtr<IOleInPlaceSite> inPlace;
    if (FAILED(site.As(&inPlace))) return E_NOINTERFACE;
    if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
    m_inPlaceSite = inPlace;
    inPlace->OnInPlaceActivate();
    HWND siteWindow = nullptr;
    // The caller's `parent` serves as the parent window when the site does not name one.
    if (FAILED(inPlace->GetWindow(&siteWindow)) || siteWindow == nullptr) siteWindow = parent;
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof frameInfo;
    RECT pos = {0, 0, 0, 0}, clip = {0, 0, 0, 0};
    m_inPlaceFrame.Reset();
    m_inPlaceUIWindow.Reset();
    // The site says where the window goes. If it fails to, or gives an empty rectangle, the
    // caller's `position` is used instead.
    if (FAILED(inPlace->GetWindowContext(m_inPlaceFrame.GetAddressOf(), m_inPlaceUIWindow.GetAddressOf(), &pos, &clip,
                                         &frameInfo))) {
      if (position != nullptr) pos = *position;
    }
    if (position != nullptr && ::IsRectEmpty(&pos)) pos = *position;
    if (siteWindow == nullptr || !m_view->Create(siteWindow, pos)) {
      // The site has already been told of the activation, so a failure must be matched by
      // OnInPlaceDeactivate. Clearing the pointers lets a later DoVerb start afresh.
      inPlace->OnInPlaceDeactivate();
      m_inPlaceSite.Reset();
      m_inPlaceFrame.Reset();
      m_inPlaceUIWindow.Reset();
      return E_FAIL;
    }
    ReadHostInfo();
  } else if (position != nullptr) {
    m_view->Move(*position);
  }
  if (IsActive()) ::ShowWindow(m_view->Window(), SW_SHOW);
  if (verb == OLEIVERB_UIACTIVATE && IsActive()) {
    UIActivate();
    // UIActivate calls the host, which may have taken the browser out of place, so IsActive is
    // asked again before the window is used.
    if (IsActive() && ::GetFocus() != m_view->Window()) ::SetFocus(m_view->Window());
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

HRESULT STDMETHODCALLTYPE CTestBrowser::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  // Kept only to be given back by GetExtent; the window's size comes from DoVerb and
  // SetObjectRects.
  m_extent = *size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *size = m_extent;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
            OLEMISC_RECOMPOSEONRESIZE;
  return S_OK;
}

// ------------------------------------------------------------------ IOleInPlaceObject, IOleInPlaceActiveObject

HRESULT STDMETHODCALLTYPE CTestBrowser::GetWindow(HWND* hwnd) {
  if (hwnd == nullptr) return E_POINTER;
  *hwnd = IsActive() ? m_view->Window() : nullptr;
  return *hwnd != nullptr ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::InPlaceDeactivate() {
  if (!m_inPlaceSite && !IsActive()) return S_OK;
  ComPtr<IOleObject> self(this);
  // The order is the reverse of activation: the active state ends while the frame and site are
  // still known, the loads while the window still exists, then the window goes, and the site is
  // told last.
  UIDeactivate();
  DropLoads();
  m_view->Destroy();
  ComPtr<IOleInPlaceSite> site;
  // The member is emptied before the site is told, so a nested InPlaceDeactivate or Close from
  // that call finds nothing left to undo.
  site.Swap(m_inPlaceSite);
  m_inPlaceFrame.Reset();
  m_inPlaceUIWindow.Reset();
  if (site) site->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::UIDeactivate() {
  if (!m_uiActive) return S_OK;
  // Cleared before the host is called, so a nested call returns at once.
  m_uiActive = false;
  if (m_inPlaceFrame) m_inPlaceFrame->SetActiveObject(nullptr, nullptr);
  if (m_inPlaceUIWindow) m_inPlaceUIWindow->SetActiveObject(nullptr, nullptr);
  if (m_inPlaceSite) {
    ComPtr<IOleInPlaceSite> site = m_inPlaceSite;
    site->OnUIDeactivate(FALSE);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::SetObjectRects(LPCRECT position, LPCRECT) {
  if (position == nullptr) return E_POINTER;
  // The clipping rectangle is not used.
  m_view->Move(*position);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::TranslateAccelerator(LPMSG msg) {
  // S_FALSE tells the host's message loop that the key was not used and is its own to handle.
  if (msg == nullptr || !IsActive()) return S_FALSE;
  return m_view->TranslateKey(*msg) ? S_OK : S_FALSE;
}

// ------------------------------------------------------------------ IViewObject2

HRESULT STDMETHODCALLTYPE CTestBrowser::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds,
                                             LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (dc == nullptr || bounds == nullptr) return E_INVALIDARG;
  const RECT rc = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  m_view->PaintTo(dc, rc);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  // There is room for one sink: a new one replaces the old, and null removes it. Close lets it go
  // as well.
  m_adviseAspects = aspects;
  m_adviseFlags = flags;
  m_adviseSink = sink;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  // Each output is optional, so a caller may ask for just one of them.
  if (aspects != nullptr) *aspects = m_adviseAspects;
  if (flags != nullptr) *flags = m_adviseFlags;
  if (sink != nullptr) {
    *sink = m_adviseSink.Get();
    if (*sink != nullptr) (*sink)->AddRef();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

// ------------------------------------------------------------------ IOleControl, IPersistStreamInit, IObjectWithSite

HRESULT STDMETHODCALLTYPE CTestBrowser::OnAmbientPropertyChange(DISPID id) {
  // DISPID_UNKNOWN means that several ambient properties may have changed. The new value counts
  // from the next time scripts run.
  if (id == DISPID_AMBIENT_DLCONTROL || id == DISPID_UNKNOWN) ReadAmbientDownloadControl();
  return S_OK;
}

// Counted only: events are delivered while frozen too (the hosts of this object never freeze).
HRESULT STDMETHODCALLTYPE CTestBrowser::FreezeEvents(BOOL freeze) {
  // The count does not go below 0: freeze, unfreeze, unfreeze gives 1, 0, 0.
  m_frozen += freeze ? 1 : (m_frozen > 0 ? -1 : 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = CLSID_TestBrowser;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::SetSite(IUnknown* site) {
  // This site is separate from the client site: QuerySite does not ask it, and GetSite hands it
  // back.
  m_site = site;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::GetSite(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!m_site) return E_FAIL;
  return m_site->QueryInterface(iid, out);
}

// ------------------------------------------------------------------ IConnectionPointContainer

HRESULT STDMETHODCALLTYPE CTestBrowser::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CTestBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // DWebBrowserEvents2 is the one event interface offered. A host has to ask for it by its
  // identifier, since EnumConnectionPoints lists nothing.
  if (!IsEqualIID(iid, DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  *out = m_events;
  m_events->AddRef();
  return S_OK;
}

}  // namespace testbrowser
