// The browser-side fakes, written against the C form of the COM interfaces: every vtable
// starts out with E_NOTIMPL in each slot and gets only the methods the control calls. Each
// interface pointer is an Iface (its vtable, then the object it belongs to), so that one
// QueryInterface, AddRef and Release serve every interface of every fake.
#define CINTERFACE
#define COBJMACROS
#include "activex/ComFakes.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <ocidl.h>

#include <cstddef>
#include <cwchar>

namespace fakes {

namespace {

// Gives tests a browser, its document and the objects below it, which log the calls they get and
// take their answers from a setup. A class object or NewBrowser makes the browser; from there
// get_Document leads to the body, window, style and event object, each made on request with one
// reference for the caller. Setups are copied, but log pointers are shared, so a log must outlive
// the objects writing to it. This counter covers all fakes, factories included, so a leaked
// reference shows in FakesAlive.
LONG g_alive = 0;

struct FakeBase;

// The vtable pointer must stay the first field: a C-style COM call reads it from the address the
// interface pointer holds. The second field leads from any interface back to its object.
struct Iface {
  const void* vtbl;
  FakeBase* outer;
};

struct FakeBase {
  // Starts at one for whoever called new, so a getter can hand out a fresh object without a
  // further AddRef.
  LONG refs = 1;
  FakeBase() { ::InterlockedIncrement(&g_alive); }
  // Virtual because FakeRelease deletes through this base, and the document and browser have
  // references of their own to give back.
  virtual ~FakeBase() { ::InterlockedDecrement(&g_alive); }
  // The interface pointer for an identifier, or null.
  virtual void* Find(REFIID riid) = 0;
};

FakeBase* Outer(void* iface) { return static_cast<Iface*>(iface)->outer; }

// The cast is unchecked. It holds because a method is put only into the vtables of the type it
// names here.
template <class T>
T* As(void* iface) {
  return static_cast<T*>(Outer(iface));
}

HRESULT STDMETHODCALLTYPE FakeQueryInterface(void* This, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = Outer(This)->Find(riid);
  // Find has already set the result to null on this path, as COM requires, and the reference count
  // stays as it was.
  if (*ppv == nullptr) return E_NOINTERFACE;
  ::InterlockedIncrement(&Outer(This)->refs);
  return S_OK;
}

ULONG STDMETHODCALLTYPE FakeAddRef(void* This) {
  return static_cast<ULONG>(::InterlockedIncrement(&Outer(This)->refs));
}

ULONG STDMETHODCALLTYPE FakeRelease(void* This) {
  FakeBase* outer = Outer(This);
  // The new count is kept in a local, because the object may be gone by the time it is returned.
  const LONG count = ::InterlockedDecrement(&outer->refs);
  if (count == 0) delete outer;
  return static_cast<ULONG>(count);
}

// Stands in every slot nobody implemented. The x86_64 calling convention lets the caller
// clean up, so one function serves every signature.
HRESULT STDMETHODCALLTYPE NotImplemented() { return E_NOTIMPL; }

// Treats the vtable struct as a plain array of function pointers. IClassFactoryVtbl, for example,
// has five methods and so takes 40 bytes on x86_64, which gives 40 / 8 = 5 slots. Callers then
// overwrite the slots they implement.
template <class Vtbl>
Vtbl MakeVtbl() {
  Vtbl vtbl;
  void** slots = reinterpret_cast<void**>(&vtbl);
  for (size_t i = 0; i < sizeof(Vtbl) / sizeof(void*); ++i) {
    slots[i] = reinterpret_cast<void*>(&NotImplemented);
  }
  // The three IUnknown methods are set after the loop, which would otherwise replace them with the
  // E_NOTIMPL stub.
  vtbl.QueryInterface = reinterpret_cast<decltype(vtbl.QueryInterface)>(&FakeQueryInterface);
  vtbl.AddRef = reinterpret_cast<decltype(vtbl.AddRef)>(&FakeAddRef);
  vtbl.Release = reinterpret_cast<decltype(vtbl.Release)>(&FakeRelease);
  return vtbl;
}

// Not in the import libraries: {3050F3F0-98B5-11CF-BB82-00AA00BDCE0B}.
const IID kIID_ICustomDoc = {
    0x3050f3f0, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

bool Same(REFIID a, const IID& b) { return ::IsEqualGUID(a, b) != FALSE; }

// A null BSTR is a valid empty string in COM, so null and empty values look the same in the log.
std::wstring Text(BSTR value) { return value != nullptr ? std::wstring(value) : std::wstring(); }

// ---------------------------------------------------------------- style

struct Style : FakeBase {
  Iface style;
  // Borrowed from the test, not owned. Each fake that holds such a pointer writes to it without a
  // check for null.
  DocumentLog* log;
  explicit Style(DocumentLog* l);
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch) || Same(riid, IID_IHTMLStyle)) {
      return &style;
    }
    return nullptr;
  }
};

HRESULT STDMETHODCALLTYPE StylePutOverflow(IHTMLStyle* This, BSTR v) {
  As<Style>(This)->log->overflow = Text(v);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE StylePutBorder(IHTMLStyle* This, BSTR v) {
  As<Style>(This)->log->border = Text(v);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE StylePutBorderStyle(IHTMLStyle* This, BSTR v) {
  As<Style>(This)->log->borderStyle = Text(v);
  return S_OK;
}

const IHTMLStyleVtbl* StyleVtbl() {
  // Built on first use and then shared by all styles. It has to be static, since the objects keep
  // a pointer to it.
  static IHTMLStyleVtbl vtbl = [] {
    IHTMLStyleVtbl v = MakeVtbl<IHTMLStyleVtbl>();
    v.put_overflow = &StylePutOverflow;
    v.put_border = &StylePutBorder;
    v.put_borderStyle = &StylePutBorderStyle;
    return v;
  }();
  return &vtbl;
}

Style::Style(DocumentLog* l) : style{StyleVtbl(), this}, log(l) {}

// ---------------------------------------------------------------- body

struct Body : FakeBase {
  Iface element;
  // A second interface of the same object. It shares the count with element, and element is what a
  // query for IUnknown returns whichever interface is asked, as COM identity demands.
  Iface body;
  DocumentSetup setup;
  DocumentLog* log;
  Body(const DocumentSetup& s, DocumentLog* l);
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch) || Same(riid, IID_IHTMLElement)) {
      return &element;
    }
    // With bodyElement off the body is still an HTML element, but this query fails, so a caller
    // that wants to set the scroll attribute has to cope with E_NOINTERFACE.
    if (setup.bodyElement && Same(riid, IID_IHTMLBodyElement)) return &body;
    return nullptr;
  }
};

// Makes a new Style per call, with its single reference going to the caller. Without a style in
// the setup the call still succeeds and yields null, so callers must test the pointer as well as
// the result code.
HRESULT STDMETHODCALLTYPE BodyGetStyle(IHTMLElement* This, IHTMLStyle** p) {
  if (p == nullptr) return E_POINTER;
  Body* self = As<Body>(This);
  *p = self->setup.style ? reinterpret_cast<IHTMLStyle*>(&(new Style(self->log))->style) : nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE BodyPutScroll(IHTMLBodyElement* This, BSTR v) {
  As<Body>(This)->log->scroll = Text(v);
  return S_OK;
}

const IHTMLElementVtbl* ElementVtbl() {
  static IHTMLElementVtbl vtbl = [] {
    IHTMLElementVtbl v = MakeVtbl<IHTMLElementVtbl>();
    v.get_style = &BodyGetStyle;
    return v;
  }();
  return &vtbl;
}

const IHTMLBodyElementVtbl* BodyElementVtbl() {
  static IHTMLBodyElementVtbl vtbl = [] {
    IHTMLBodyElementVtbl v = MakeVtbl<IHTMLBodyElementVtbl>();
    v.put_scroll = &BodyPutScroll;
    return v;
  }();
  return &vtbl;
}

Body::Body(const DocumentSetup& s, DocumentLog* l)
    : element{ElementVtbl(), this}, body{BodyElementVtbl(), this}, setup(s), log(l) {}

// ---------------------------------------------------------------- event object

const wchar_t* const kErrorNames[] = {L"errorLine", L"errorCharacter", L"errorCode",
                                      L"errorMessage", L"errorUrl"};
// Must match the length of kErrorNames. It bounds both the name search and the range of ids that
// EventInvoke accepts.
const int kErrorNameCount = 5;

struct EventObject : FakeBase {
  Iface event;
  DocumentSetup setup;
  DocumentLog* log;
  EventObject(const DocumentSetup& s, DocumentLog* l);
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch) || Same(riid, IID_IHTMLEventObj)) {
      return &event;
    }
    return nullptr;
  }
};

// Resolves one name per call and logs it before the search, so that unknown names are recorded
// too. A null name is logged as an empty string and then reported as unknown.
HRESULT STDMETHODCALLTYPE EventGetIDsOfNames(IHTMLEventObj* This, REFIID, LPOLESTR* names,
                                             UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count != 1) return E_INVALIDARG;
  As<EventObject>(This)->log->namesAsked.push_back(names[0] != nullptr ? names[0] : L"");
  for (int i = 0; i < kErrorNameCount; ++i) {
    if (names[0] != nullptr && wcscmp(names[0], kErrorNames[i]) == 0) {
      // The id is the name's position plus 1000: errorMessage is at index 3 and gets 1003.
      // EventInvoke relies on the same numbering, so reordering the names changes its answers.
      ids[0] = 1000 + i;
      return S_OK;
    }
  }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// Answers a property read by id. Flags and argument count are logged before the id is checked, so
// a refused call leaves its trace as well.
HRESULT STDMETHODCALLTYPE EventInvoke(IHTMLEventObj* This, DISPID id, REFIID, LCID, WORD flags,
                                      DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) {
  EventObject* self = As<EventObject>(This);
  self->log->invokeFlags.push_back(flags);
  // A count of -1 stands for null params, which keeps that case apart from an empty argument list.
  self->log->invokeArgs.push_back(params != nullptr ? static_cast<int>(params->cArgs) : -1);
  // Ids 1000 to 1004 pass with five names; 1005 is the first one refused.
  if (id < 1000 || id >= 1000 + kErrorNameCount) return DISP_E_MEMBERNOTFOUND;
  if (result != nullptr) {
    ::VariantInit(result);
    // Id 1003 is errorMessage, the one property answered with a string. The caller owns that
    // string and has to clear the variant. The other four names read as the number 7.
    if (id == 1003) {
      V_VT(result) = VT_BSTR;
      V_BSTR(result) = ::SysAllocString(L"x is not defined");
    } else {
      V_VT(result) = VT_I4;
      V_I4(result) = 7;
    }
  }
  // Reading errorUrl returns the code chosen in the setup, after the result variant has been
  // filled. The other names succeed.
  return id == 1004 ? self->setup.errorUrlRead : S_OK;
}

const IHTMLEventObjVtbl* EventVtbl() {
  static IHTMLEventObjVtbl vtbl = [] {
    IHTMLEventObjVtbl v = MakeVtbl<IHTMLEventObjVtbl>();
    v.GetIDsOfNames = &EventGetIDsOfNames;
    v.Invoke = &EventInvoke;
    return v;
  }();
  return &vtbl;
}

EventObject::EventObject(const DocumentSetup& s, DocumentLog* l)
    : event{EventVtbl(), this}, setup(s), log(l) {}

// ---------------------------------------------------------------- window

struct Window : FakeBase {
  Iface window;
  DocumentSetup setup;
  DocumentLog* log;
  Window(const DocumentSetup& s, DocumentLog* l);
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch) || Same(riid, IID_IHTMLWindow2)) {
      return &window;
    }
    return nullptr;
  }
};

// Hands out a new event object per call with its reference owned by the caller, or null together
// with S_OK when the setup has no event.
HRESULT STDMETHODCALLTYPE WindowGetEvent(IHTMLWindow2* This, IHTMLEventObj** p) {
  if (p == nullptr) return E_POINTER;
  Window* self = As<Window>(This);
  *p = self->setup.event
           ? reinterpret_cast<IHTMLEventObj*>(&(new EventObject(self->setup, self->log))->event)
           : nullptr;
  return S_OK;
}

const IHTMLWindow2Vtbl* WindowVtbl() {
  static IHTMLWindow2Vtbl vtbl = [] {
    IHTMLWindow2Vtbl v = MakeVtbl<IHTMLWindow2Vtbl>();
    v.get_event = &WindowGetEvent;
    return v;
  }();
  return &vtbl;
}

Window::Window(const DocumentSetup& s, DocumentLog* l)
    : window{WindowVtbl(), this}, setup(s), log(l) {}

// ---------------------------------------------------------------- document

struct Document : FakeBase {
  Iface html;
  // Counted together with html. ICustomDoc gets its own Iface because its vtable has a different
  // layout.
  Iface custom;
  DocumentSetup setup;
  DocumentLog* log;
  IDocHostUIHandler* handler = nullptr;  // held, as a document holds its host
  Document(const DocumentSetup& s, DocumentLog* l);
  ~Document() override {
    // Gives back the reference DocumentSetUIHandler took. Without this a host whose handler was
    // set would outlive its document.
    if (handler != nullptr) IDocHostUIHandler_Release(handler);
  }
  void* Find(REFIID riid) override {
    // These two identifiers are answered even with setup.html off. A caller can thus receive a
    // document as IDispatch and then fail to get IHTMLDocument2 from it.
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch)) return &html;
    if (setup.html && Same(riid, IID_IHTMLDocument2)) return &html;
    if (setup.customDoc && Same(riid, kIID_ICustomDoc)) return &custom;
    return nullptr;
  }
};

HRESULT STDMETHODCALLTYPE DocumentGetBody(IHTMLDocument2* This, IHTMLElement** p) {
  if (p == nullptr) return E_POINTER;
  Document* self = As<Document>(This);
  *p = self->setup.body
           ? reinterpret_cast<IHTMLElement*>(&(new Body(self->setup, self->log))->element)
           : nullptr;
  return S_OK;
}

// Succeeds with a null window when the setup has none, like DocumentGetBody. The window made
// otherwise belongs to the caller.
HRESULT STDMETHODCALLTYPE DocumentGetParentWindow(IHTMLDocument2* This, IHTMLWindow2** p) {
  if (p == nullptr) return E_POINTER;
  Document* self = As<Document>(This);
  *p = self->setup.window
           ? reinterpret_cast<IHTMLWindow2*>(&(new Window(self->setup, self->log))->window)
           : nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DocumentSetUIHandler(ICustomDoc* This, IDocHostUIHandler* handler) {
  Document* self = As<Document>(This);
  ++self->log->setUIHandlerCalls;
  if (handler == nullptr && self->log->teardown != nullptr) {
    self->log->teardown->push_back("SetUIHandler(null)");
  }
  self->log->uiHandler = reinterpret_cast<IUnknown*>(handler);
  if (handler != nullptr) IDocHostUIHandler_AddRef(handler);
  if (self->handler != nullptr) IDocHostUIHandler_Release(self->handler);
  self->handler = handler;
  return S_OK;
}

const IHTMLDocument2Vtbl* DocumentVtbl() {
  static IHTMLDocument2Vtbl vtbl = [] {
    IHTMLDocument2Vtbl v = MakeVtbl<IHTMLDocument2Vtbl>();
    v.get_body = &DocumentGetBody;
    v.get_parentWindow = &DocumentGetParentWindow;
    return v;
  }();
  return &vtbl;
}

const ICustomDocVtbl* CustomDocVtbl() {
  static ICustomDocVtbl vtbl = [] {
    ICustomDocVtbl v = MakeVtbl<ICustomDocVtbl>();
    v.SetUIHandler = &DocumentSetUIHandler;
    return v;
  }();
  return &vtbl;
}

Document::Document(const DocumentSetup& s, DocumentLog* l)
    : html{DocumentVtbl(), this}, custom{CustomDocVtbl(), this}, setup(s), log(l) {}

// ---------------------------------------------------------------- browser

struct Browser : FakeBase {
  Iface web;
  Iface ole;
  Iface inplace;
  Iface active;
  Iface view;
  Iface control;
  Iface container;
  Iface point;
  Iface runnable;
  BrowserSetup setup;
  BrowserLog* log;
  IOleClientSite* clientSite = nullptr;
  IOleInPlaceSite* site = nullptr;
  IDispatch* sink = nullptr;
  bool uiActive = false;
  Browser(const BrowserSetup& s, BrowserLog* l);
  ~Browser() override {
    if (log->ownWindow != nullptr && ::IsWindow(log->ownWindow)) ::DestroyWindow(log->ownWindow);
    if (sink != nullptr) IDispatch_Release(sink);
    if (site != nullptr) IOleInPlaceSite_Release(site);
    if (clientSite != nullptr) IOleClientSite_Release(clientSite);
  }
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IDispatch) || Same(riid, IID_IWebBrowser2) ||
        Same(riid, IID_IWebBrowserApp) || Same(riid, IID_IWebBrowser)) {
      return &web;
    }
    if (Same(riid, IID_IOleObject)) return &ole;
    if (Same(riid, IID_IOleInPlaceObject) || Same(riid, IID_IOleWindow)) return &inplace;
    if (setup.activeObject && Same(riid, IID_IOleInPlaceActiveObject)) return &active;
    if (setup.viewObject && (Same(riid, IID_IViewObject) || Same(riid, IID_IViewObject2))) {
      return &view;
    }
    if (Same(riid, IID_IOleControl)) return &control;
    if (setup.connectionPoint && Same(riid, IID_IConnectionPointContainer)) return &container;
    if (setup.runnable && Same(riid, IID_IRunnableObject)) return &runnable;
    return nullptr;
  }
  void Deactivate() {
    if (site == nullptr) return;
    if (log->ownWindow != nullptr && ::IsWindow(log->ownWindow)) ::DestroyWindow(log->ownWindow);
    log->ownWindow = nullptr;
    IOleInPlaceSite* leaving = site;
    site = nullptr;
    uiActive = false;
    IOleInPlaceSite_OnInPlaceDeactivate(leaving);
    IOleInPlaceSite_Release(leaving);
  }
  // BeforeNavigate2 to the sink, with the event's own parameter layout; true when the
  // navigation may go on.
  bool BeforeNavigate(const wchar_t* url) {
    if (sink == nullptr) return true;
    VARIANT address, flags, frame, postData, headers;
    ::VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = ::SysAllocString(url);
    ::VariantInit(&flags);
    V_VT(&flags) = VT_I4;
    V_I4(&flags) = 0;
    ::VariantInit(&frame);
    V_VT(&frame) = VT_BSTR;
    V_BSTR(&frame) = ::SysAllocString(L"");
    ::VariantInit(&postData);
    ::VariantInit(&headers);
    V_VT(&headers) = VT_BSTR;
    V_BSTR(&headers) = ::SysAllocString(L"");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7];
    for (VARIANT& arg : args) ::VariantInit(&arg);
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = reinterpret_cast<IDispatch*>(&web);
    VARIANT* byRef[] = {&address, &flags, &frame, &postData, &headers};
    for (int i = 0; i < 5; ++i) {
      V_VT(&args[5 - i]) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&args[5 - i]) = byRef[i];
    }
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    DISPPARAMS params = {args, nullptr, 7, 0};
    IDispatch_Invoke(sink, DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                     nullptr, nullptr);
    ::VariantClear(&address);
    ::VariantClear(&frame);
    ::VariantClear(&headers);
    if (cancel == VARIANT_FALSE) return true;
    log->cancelled.push_back(url);
    return false;
  }
};

// IWebBrowser2
HRESULT STDMETHODCALLTYPE WebNavigate(IWebBrowser2* This, BSTR url, VARIANT*, VARIANT*, VARIANT*,
                                      VARIANT*) {
  Browser* self = As<Browser>(This);
  // The event runs first and the call is logged after it, so calls holds the navigations that were
  // let through. A cancelled one still returns S_OK.
  if (self->BeforeNavigate(url)) self->log->calls.push_back(L"Navigate " + Text(url));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE WebNavigate2(IWebBrowser2* This, VARIANT* url, VARIANT*, VARIANT*,
                                       VARIANT*, VARIANT*) {
  Browser* self = As<Browser>(This);
  // An address of another variant type is logged under a distinct text and refused without raising
  // the event.
  if (url == nullptr || V_VT(url) != VT_BSTR) {
    self->log->calls.push_back(L"Navigate2 (not a string)");
    return E_INVALIDARG;
  }
  if (self->BeforeNavigate(V_BSTR(url)))
    self->log->calls.push_back(L"Navigate2 " + Text(V_BSTR(url)));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE WebRefresh(IWebBrowser2* This) {
  As<Browser>(This)->log->calls.push_back(L"Refresh");
  return S_OK;
}
// Logs the refresh level with the call: a VT_I4 of 3 gives "Refresh2 3". A null pointer or another
// type is recorded as such, yet the call succeeds.
HRESULT STDMETHODCALLTYPE WebRefresh2(IWebBrowser2* This, VARIANT* level) {
  std::wstring call = L"Refresh2";
  if (level != nullptr && V_VT(level) == VT_I4) {
    call += L" " + std::to_wstring(V_I4(level));
  } else {
    call += L" (not VT_I4)";
  }
  As<Browser>(This)->log->calls.push_back(call);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE WebGoBack(IWebBrowser2* This) {
  As<Browser>(This)->log->calls.push_back(L"GoBack");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE WebGoForward(IWebBrowser2* This) {
  As<Browser>(This)->log->calls.push_back(L"GoForward");
  return S_OK;
}
// Makes a new document on each call, all writing to the same document log. A handler set on one is
// therefore not held by the next.
HRESULT STDMETHODCALLTYPE WebGetDocument(IWebBrowser2* This, IDispatch** p) {
  if (p == nullptr) return E_POINTER;
  Browser* self = As<Browser>(This);
  *p = nullptr;
  // S_FALSE counts as success for FAILED and SUCCEEDED, so a caller has to check the pointer for
  // null too.
  if (!self->setup.document) return S_FALSE;
  *p = reinterpret_cast<IDispatch*>(
      &(new Document(self->setup.documentSetup, &self->log->document))->html);
  return S_OK;
}

// IOleObject
HRESULT STDMETHODCALLTYPE OleSetClientSite(IOleObject* This, IOleClientSite* site) {
  Browser* self = As<Browser>(This);
  if (site == nullptr) {
    self->log->teardown.push_back(std::string("SetClientSite(null), host's window ") +
                                  (::IsWindow(self->log->paintWindow) ? "up" : "gone"));
  }
  if (site != nullptr) IOleClientSite_AddRef(site);
  if (self->clientSite != nullptr) IOleClientSite_Release(self->clientSite);
  self->clientSite = site;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OleGetClientSite(IOleObject* This, IOleClientSite** p) {
  if (p == nullptr) return E_POINTER;
  *p = As<Browser>(This)->clientSite;
  if (*p != nullptr) IOleClientSite_AddRef(*p);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OleSetHostNames(IOleObject*, LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE OleClose(IOleObject* This, DWORD) {
  Browser* self = As<Browser>(This);
  ++self->log->closes;
  self->log->teardown.push_back(std::string("Close, own window ") +
                                (::IsWindow(self->log->ownWindow) ? "up" : "gone"));
  self->Deactivate();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OleDoVerb(IOleObject* This, LONG verb, LPMSG, IOleClientSite* active,
                                    LONG, HWND, LPCRECT) {
  Browser* self = As<Browser>(This);
  if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
  if (self->site == nullptr) {
    IOleClientSite* from = active != nullptr ? active : self->clientSite;
    if (from == nullptr) return E_UNEXPECTED;
    IOleInPlaceSite* site = nullptr;
    if (FAILED(IOleClientSite_QueryInterface(from, IID_IOleInPlaceSite,
                                             reinterpret_cast<void**>(&site)))) {
      return E_NOINTERFACE;
    }
    if (IOleInPlaceSite_CanInPlaceActivate(site) != S_OK) {
      IOleInPlaceSite_Release(site);
      return E_FAIL;
    }
    self->site = site;
    HRESULT hr = IOleInPlaceSite_OnInPlaceActivate(site);
    if (FAILED(hr)) {
      self->site = nullptr;
      IOleInPlaceSite_Release(site);
      return hr;
    }
    HWND host = nullptr;
    IOleInPlaceSite_GetWindow(site, &host);
    self->log->hostWindow = host;
    self->log->paintWindow = ::GetParent(host);
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos = {};
    RECT clip = {};
    OLEINPLACEFRAMEINFO info = {};
    info.cb = sizeof(info);
    IOleInPlaceSite_GetWindowContext(site, &frame, &document, &pos, &clip, &info);
    if (frame != nullptr) IOleInPlaceFrame_Release(frame);
    if (document != nullptr) IOleInPlaceUIWindow_Release(document);
    self->log->ownWindow = ::CreateWindowExW(
        0, L"STATIC", L"fake browser", WS_CHILD | WS_VISIBLE, 0, 0,
        self->log->objectRect.right - self->log->objectRect.left,
        self->log->objectRect.bottom - self->log->objectRect.top, host, nullptr, nullptr, nullptr);
  }
  if (verb == OLEIVERB_UIACTIVATE && !self->uiActive && self->site != nullptr) {
    self->uiActive = true;
    ++self->log->uiActivations;
    IOleInPlaceSite_OnUIActivate(self->site);
    if (self->setup.deactivateOnUIActivate) self->Deactivate();
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OleGetMiscStatus(IOleObject*, DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = OLEMISC_ACTIVATEWHENVISIBLE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE OleSetExtent(IOleObject*, DWORD, SIZEL*) { return S_OK; }

// IOleInPlaceObject
HRESULT STDMETHODCALLTYPE InPlaceGetWindow(IOleInPlaceObject* This, HWND* p) {
  if (p == nullptr) return E_POINTER;
  *p = As<Browser>(This)->log->ownWindow;
  // Fails before activation and after Deactivate, when there is no child window to report.
  return *p != nullptr ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE InPlaceDeactivate(IOleInPlaceObject* This) {
  As<Browser>(This)->Deactivate();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE InPlaceUIDeactivate(IOleInPlaceObject* This) {
  // Leaves the window and the site in place and just clears the flag, so the next
  // OLEIVERB_UIACTIVATE is announced and counted again.
  As<Browser>(This)->uiActive = false;
  return S_OK;
}
// May be called before activation: the rectangle is then stored and sizes the window OleDoVerb
// creates. With a window present it is moved at once, its width and height being right minus left
// and bottom minus top.
HRESULT STDMETHODCALLTYPE InPlaceSetObjectRects(IOleInPlaceObject* This, LPCRECT pos, LPCRECT) {
  Browser* self = As<Browser>(This);
  if (pos == nullptr) return E_POINTER;
  self->log->objectRect = *pos;
  if (self->log->ownWindow != nullptr) {
    ::MoveWindow(self->log->ownWindow, pos->left, pos->top, pos->right - pos->left,
                 pos->bottom - pos->top, TRUE);
  }
  return S_OK;
}

// IOleInPlaceActiveObject
HRESULT STDMETHODCALLTYPE ActiveTranslateAccelerator(IOleInPlaceActiveObject* This, LPMSG msg) {
  Browser* self = As<Browser>(This);
  ++self->log->translated;
  self->log->lastTranslated = msg != nullptr ? msg->message : 0;
  // Read from the log rather than the setup, so a test can change the answer while the browser is
  // alive.
  return self->log->translateResult;
}

// IConnectionPointContainer, IConnectionPoint
HRESULT STDMETHODCALLTYPE ContainerFindConnectionPoint(IConnectionPointContainer* This, REFIID riid,
                                                       IConnectionPoint** p) {
  if (p == nullptr) return E_POINTER;
  *p = nullptr;
  // The browser offers a single set of events. The result has already been set to null for this
  // refusal.
  if (!Same(riid, DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  Browser* self = As<Browser>(This);
  ::InterlockedIncrement(&self->refs);
  *p = reinterpret_cast<IConnectionPoint*>(&self->point);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* This, IUnknown* sink, DWORD* cookie) {
  Browser* self = As<Browser>(This);
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  // One sink at a time; a second Advise is turned away until Unadvise has cleared the first.
  if (self->sink != nullptr) return CONNECT_E_ADVISELIMIT;
  IDispatch* dispatch = nullptr;
  HRESULT hr =
      IUnknown_QueryInterface(sink, DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return CONNECT_E_CANNOTCONNECT;
  // Keeps the reference from QueryInterface. PointUnadvise or the browser's destructor releases
  // it.
  self->sink = dispatch;
  ++self->log->advises;
  *cookie = 77;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* This, DWORD cookie) {
  Browser* self = As<Browser>(This);
  if (cookie != 77 || self->sink == nullptr) return CONNECT_E_NOCONNECTION;
  IDispatch* sink = self->sink;
  // Cleared before the release, since that may destroy the sink and run code that comes back to
  // the browser.
  self->sink = nullptr;
  ++self->log->unadvises;
  IDispatch_Release(sink);
  return S_OK;
}

// IRunnableObject: a strong lock keeps the object alive, as the system's locks do.
HRESULT STDMETHODCALLTYPE RunnableLockRunning(IRunnableObject* This, BOOL lock, BOOL) {
  Browser* self = As<Browser>(This);
  if (lock) {
    ++self->log->runningLocks;
    ::InterlockedIncrement(&self->refs);
  } else {
    if (self->log->runningLocks == 0) return E_UNEXPECTED;
    --self->log->runningLocks;
    FakeRelease(&self->web);
  }
  return S_OK;
}
BOOL STDMETHODCALLTYPE RunnableIsRunning(IRunnableObject*) { return TRUE; }

// Makes one static table per combination of vtable type and fill function. As each lambda has its
// own type, two calls with different lambdas get separate tables. The fill function runs once,
// when the first object is built, so it must not depend on a particular browser.
template <class Vtbl, class Fill>
const Vtbl* Build(Fill fill) {
  static Vtbl vtbl = [&] {
    Vtbl v = MakeVtbl<Vtbl>();
    fill(v);
    return v;
  }();
  return &vtbl;
}

Browser::Browser(const BrowserSetup& s, BrowserLog* l) : setup(s), log(l) {
  log->document.teardown = &log->teardown;
  web = {Build<IWebBrowser2Vtbl>([](IWebBrowser2Vtbl& v) {
           v.Navigate = &WebNavigate;
           v.Navigate2 = &WebNavigate2;
           v.Refresh = &WebRefresh;
           v.Refresh2 = &WebRefresh2;
           v.GoBack = &WebGoBack;
           v.GoForward = &WebGoForward;
           v.get_Document = &WebGetDocument;
         }),
         this};
  ole = {Build<IOleObjectVtbl>([](IOleObjectVtbl& v) {
           v.SetClientSite = &OleSetClientSite;
           v.GetClientSite = &OleGetClientSite;
           v.SetHostNames = &OleSetHostNames;
           v.Close = &OleClose;
           v.DoVerb = &OleDoVerb;
           v.GetMiscStatus = &OleGetMiscStatus;
           v.SetExtent = &OleSetExtent;
         }),
         this};
  inplace = {Build<IOleInPlaceObjectVtbl>([](IOleInPlaceObjectVtbl& v) {
               v.GetWindow = &InPlaceGetWindow;
               v.InPlaceDeactivate = &InPlaceDeactivate;
               v.UIDeactivate = &InPlaceUIDeactivate;
               v.SetObjectRects = &InPlaceSetObjectRects;
             }),
             this};
  active = {Build<IOleInPlaceActiveObjectVtbl>([](IOleInPlaceActiveObjectVtbl& v) {
              v.TranslateAccelerator = &ActiveTranslateAccelerator;
            }),
            this};
  view = {Build<IViewObject2Vtbl>([](IViewObject2Vtbl&) {}), this};
  control = {Build<IOleControlVtbl>([](IOleControlVtbl&) {}), this};
  container = {Build<IConnectionPointContainerVtbl>([](IConnectionPointContainerVtbl& v) {
                 v.FindConnectionPoint = &ContainerFindConnectionPoint;
               }),
               this};
  point = {Build<IConnectionPointVtbl>([](IConnectionPointVtbl& v) {
             v.Advise = &PointAdvise;
             v.Unadvise = &PointUnadvise;
           }),
           this};
  runnable = {Build<IRunnableObjectVtbl>([](IRunnableObjectVtbl& v) {
                v.LockRunning = &RunnableLockRunning;
                v.IsRunning = &RunnableIsRunning;
              }),
              this};
}

// ---------------------------------------------------------------- class factory

struct Factory : FakeBase {
  Iface factory;
  BrowserSetup setup;
  BrowserLog* log;
  Factory(const BrowserSetup& s, BrowserLog* l);
  void* Find(REFIID riid) override {
    if (Same(riid, IID_IUnknown) || Same(riid, IID_IClassFactory)) return &factory;
    return nullptr;
  }
};

// Makes a browser with the factory's setup and log and returns the requested interface.
// Aggregation is refused, since the fakes' IUnknown methods know no outer object.
HRESULT STDMETHODCALLTYPE FactoryCreateInstance(IClassFactory* This, IUnknown* outer, REFIID riid,
                                                void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  Factory* self = As<Factory>(This);
  Browser* browser = new Browser(self->setup, self->log);
  // Find does not count a reference, so the caller's is added below once an interface was found.
  void* found = browser->Find(riid);
  HRESULT hr = E_NOINTERFACE;
  if (found != nullptr) {
    ::InterlockedIncrement(&browser->refs);
    *ppv = found;
    hr = S_OK;
  }
  // Drops the creating reference. On success the count goes from 1 to 2 and back to 1, the
  // caller's; with no interface found it goes from 1 to 0 and the browser is deleted.
  FakeRelease(&browser->web);
  return hr;
}
HRESULT STDMETHODCALLTYPE FactoryLockServer(IClassFactory*, BOOL) { return S_OK; }

Factory::Factory(const BrowserSetup& s, BrowserLog* l) : setup(s), log(l) {
  factory = {Build<IClassFactoryVtbl>([](IClassFactoryVtbl& v) {
               v.CreateInstance = &FactoryCreateInstance;
               v.LockServer = &FactoryLockServer;
             }),
             this};
}

}  // namespace

// The caller owns the one reference and must release it. The same holds for NewBrowser.
IUnknown* NewDocument(const DocumentSetup& setup, DocumentLog* log) {
  return reinterpret_cast<IUnknown*>(&(new Document(setup, log))->html);
}

IUnknown* NewBrowser(const BrowserSetup& setup, BrowserLog* log) {
  return reinterpret_cast<IUnknown*>(&(new Browser(setup, log))->web);
}

LONG FakesAlive() { return g_alive; }

// Makes the browser creatable through COM by its class id while this object lives. COM must
// already be initialized on the calling thread. The setup is copied into the factory, so later
// changes to the caller's struct have no effect on browsers made afterwards.
FakeBrowserClass::FakeBrowserClass(const BrowserSetup& setup, BrowserLog* log) {
  Factory* factory = new Factory(setup, log);
  factory_ = reinterpret_cast<IUnknown*>(&factory->factory);
  ::CoRegisterClassObject(kClsidFakeBrowser, factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie_);
}

FakeBrowserClass::~FakeBrowserClass() {
  // Revoked first, so COM gives back its own reference before the last one held here is dropped. A
  // zero cookie is taken to mean that nothing was registered.
  if (cookie_ != 0) ::CoRevokeClassObject(cookie_);
  IUnknown_Release(factory_);
}

}  // namespace fakes
