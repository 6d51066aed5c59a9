/*
 * Serves the body element of the page over COM, with its state kept outside the object. The scroll
 * text lives in the shared page, so a write through put_scroll is seen by whoever reads that page,
 * and the host, if still attached, is told to refresh its presentation. The style object is made
 * on first request from the same context and then kept.
 */
#include "tools/test-browser/HtmlBody.h"

#include "tools/test-browser/HtmlStyle.h"

namespace testbrowser {

CHtmlBody::CHtmlBody(std::shared_ptr<TDocumentContext> context) : m_context(std::move(context)) {}

HRESULT STDMETHODCALLTYPE CHtmlBody::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // Both bases derive from IUnknown, so the IUnknown answer must come from one fixed base: COM
  // clients compare that pointer to tell objects apart.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElement)) {
    *out = static_cast<IHTMLElement*>(this);
  } else if (IsEqualIID(iid, IID_IHTMLBodyElement)) {
    *out = static_cast<IHTMLBodyElement*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE CHtmlBody::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CHtmlBody::get_tagName(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(L"BODY");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlBody::get_style(IHTMLStyle** p) {
  if (p == nullptr) return E_POINTER;
  if (!m_style) {
    m_style = Adopt<IHTMLStyle>(new CHtmlStyle(m_context));
  }
  *p = m_style.Get();
  (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlBody::put_scroll(BSTR v) {
  // SysStringLen keeps embedded null characters. A null BSTR is stored as an empty string, which
  // get_scroll hands back as null.
  m_context->page->bodyScroll = v != nullptr ? std::wstring(v, ::SysStringLen(v)) : std::wstring();
  if (m_context->host != nullptr) m_context->host->OnPresentationChanged();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlBody::get_scroll(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  const std::wstring& value = m_context->page->bodyScroll;
  *p = value.empty() ? nullptr : ::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return S_OK;
}

}  // namespace testbrowser
