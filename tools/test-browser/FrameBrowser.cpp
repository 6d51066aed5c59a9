/*
 * Answers for an iframe with the address and document set on it, and leaves the rest of
 * IWebBrowser2 to its stub base class.
 */
#include "tools/test-browser/FrameBrowser.h"

namespace testbrowser {

HRESULT STDMETHODCALLTYPE CFrameBrowser::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // These interfaces form one inheritance chain, so a single IWebBrowser2 pointer serves them all.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IWebBrowser)) ||
      IsEqualIID(iid, __uuidof(IWebBrowserApp)) || IsEqualIID(iid, __uuidof(IWebBrowser2))) {
    *out = static_cast<IWebBrowser2*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CFrameBrowser::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CFrameBrowser::get_LocationURL(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(m_location.c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CFrameBrowser::get_Document(IDispatch** p) {
  if (p == nullptr) return E_POINTER;
  *p = m_document.Get();
  // Until SetDocument has supplied one, the caller gets a null pointer and a failure; afterwards
  // it gets a reference of its own to release.
  if (*p == nullptr) return E_FAIL;
  (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CFrameBrowser::get_Type(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(L"HTML Document");
  return S_OK;
}

}  // namespace testbrowser
