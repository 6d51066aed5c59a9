#include "testbrowser/BrowserTestHost.h"

#include <mshtml.h>
#include <mshtmdid.h>

namespace browsertest {

namespace {

// The command group under which Exec accepts script errors; other groups are refused.
const GUID kCgidDocHostCommandHandler = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
// Compared with the service id in QueryService, not with an interface id.
const GUID kIidDownloadManager = {0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};

// Reads one property of the event object by name, the way a host's script-error handler does.
bool ReadProperty(IDispatch* object, const wchar_t* name, VARIANT* value) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  // Goes by name through late binding, so the caller needs no id for the property; an unknown name
  // gives false and leaves the value as it was.
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) return false;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr,
                                  nullptr));
}

}  // namespace

HRESULT STDMETHODCALLTYPE CBrowserTestHost::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  static const struct {
    const IID* iid;
    const char* name;
  } kServices[] = {{&IID_IDocHostUIHandler, "IDocHostUIHandler"},
                   {&__uuidof(IDocHostShowUI), "IDocHostShowUI"},
                   {&IID_IOleCommandTarget, "IOleCommandTarget"},
                   {&IID_IServiceProvider, "IServiceProvider"},
                   {&IID_IDispatch, "IDispatch"}};
  for (const auto& service : kServices) {
    if (IsEqualIID(iid, *service.iid)) asked.push_back(std::string("QueryInterface ") + service.name);
  }
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else if (offerHandler && IsEqualIID(iid, IID_IDocHostUIHandler)) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else if (offerCommandTarget && IsEqualIID(iid, IID_IOleCommandTarget)) {
    *out = static_cast<IOleCommandTarget*>(this);
  } else if (offerServiceProvider && IsEqualIID(iid, IID_IServiceProvider)) {
    *out = static_cast<IServiceProvider*>(this);
  } else if (offerAmbient && IsEqualIID(iid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetMoniker(DWORD, DWORD, IMoniker** out) {
  // Cleared although the call fails, so the caller is not left with a stray pointer; the other
  // refusals here do the same.
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetContainer(IOleContainer** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetWindow(HWND* out) {
  if (out == nullptr) return E_POINTER;
  *out = paintedWindow;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::OnInPlaceActivate() {
  ++inPlaceActivations;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::OnUIActivate() {
  ++uiActivations;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::OnInPlaceDeactivate() {
  ++inPlaceDeactivations;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                             LPRECT pos, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  // Checked together before anything is written, so a bad call changes none of the outputs.
  if (frame == nullptr || document == nullptr || pos == nullptr || clip == nullptr || info == nullptr) return E_POINTER;
  *frame = nullptr;
  *document = nullptr;
  *pos = position;
  *clip = position;
  // The host has one window and no separate frame or document window, so both pointers are null
  // and the same rectangle serves as position and clip. There are no accelerator keys.
  info->fMDIApp = FALSE;
  info->hwndFrame = paintedWindow;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::ShowContextMenu(DWORD, POINT* pt, IUnknown*, IDispatch*) {
  ++contextMenuCalls;
  // Keeps the point of the latest call only; the counter tells how many there were.
  if (pt != nullptr) contextMenuPoint = *pt;
  // The test's choice: by the interface's contract S_OK means that the host has dealt with the
  // menu, S_FALSE that the browser should show its own.
  return contextMenuAnswer;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetHostInfo(DOCHOSTUIINFO* info) {
  ++getHostInfoCalls;
  asked.push_back("GetHostInfo");
  if (info == nullptr) return E_INVALIDARG;
  info->dwFlags |= hostFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetExternal(IDispatch** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) {
  return OLECMDERR_E_NOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::Exec(const GUID* group, DWORD id, DWORD, VARIANT* in, VARIANT* out) {
  // The group is checked before the id, because the same id can mean something else in another
  // group. A null group, which stands for the standard commands, is refused too.
  if (group == nullptr || !IsEqualGUID(*group, kCgidDocHostCommandHandler)) return OLECMDERR_E_UNKNOWNGROUP;
  if (id != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
  // Counted once group and id fit, even if the argument turns out to hold no document.
  ++scriptErrorCalls;
  // What a real host does: document -> window -> event -> the error's properties.
  TScriptErrorSeen seen;
  // These are raw pointers, so each level releases what it obtained, innermost first, and a step
  // that fails skips only the levels inside it.
  IHTMLDocument2* document = nullptr;
  if (in != nullptr && in->vt == VT_UNKNOWN && in->punkVal != nullptr &&
      SUCCEEDED(in->punkVal->QueryInterface(__uuidof(IHTMLDocument2), reinterpret_cast<void**>(&document)))) {
    seen.documentGiven = true;
    IHTMLWindow2* window = nullptr;
    if (SUCCEEDED(document->get_parentWindow(&window)) && window != nullptr) {
      IHTMLEventObj* event = nullptr;
      if (SUCCEEDED(window->get_event(&event)) && event != nullptr) {
        VARIANT v;
        ::VariantInit(&v);
        // A property that is missing or of another type leaves the field at its initial value. The
        // variant is cleared after each read, which frees strings and readies it for the next.
        if (ReadProperty(event, L"errorLine", &v) && v.vt == VT_I4) seen.line = v.lVal;
        ::VariantClear(&v);
        if (ReadProperty(event, L"errorCharacter", &v) && v.vt == VT_I4) seen.character = v.lVal;
        ::VariantClear(&v);
        if (ReadProperty(event, L"errorCode", &v) && v.vt == VT_I4) seen.code = v.lVal;
        ::VariantClear(&v);
        // A null BSTR is a valid empty string in COM but cannot be assigned to a C++ string, hence
        // the extra check.
        if (ReadProperty(event, L"errorMessage", &v) && v.vt == VT_BSTR && v.bstrVal) seen.message = v.bstrVal;
        ::VariantClear(&v);
        if (ReadProperty(event, L"errorUrl", &v) && v.vt == VT_BSTR && v.bstrVal) seen.url = v.bstrVal;
        ::VariantClear(&v);
        event->Release();
      }
      window->Release();
    }
    document->Release();
  }
  // Recorded even when the walk broke off, so there is one entry for each counted call;
  // documentGiven tells whether a document came with it.
  scriptErrors.push_back(seen);
  if (out != nullptr) {
    out->vt = VT_BOOL;
    out->boolVal = scriptErrorHandled ? VARIANT_TRUE : VARIANT_FALSE;
  }
  // The test's answer goes out twice, as the boolean in out when the caller gave one and as S_OK
  // or S_FALSE.
  return scriptErrorHandled ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::QueryService(REFGUID service, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  asked.push_back(IsEqualGUID(service, kIidDownloadManager) ? "QueryService download manager" : "QueryService");
  if (offerDownloadManager && IsEqualGUID(service, kIidDownloadManager)) return downloads.QueryInterface(iid, out);
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserTestHost::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                                  EXCEPINFO*, UINT*) {
  if (id != DISPID_AMBIENT_DLCONTROL) return DISP_E_MEMBERNOTFOUND;
  ++ambientDownloadControlReads;
  ambientFlags = flags;
  asked.push_back("ambient download control");
  if (result != nullptr) {
    result->vt = VT_I4;
    result->lVal = downloadControl;
  }
  return S_OK;
}

}  // namespace browsertest
