/*
 * Serves one loaded page to COM callers, answering title and address from a context that the body
 * and window objects share with it. Those two objects are created on first request and then kept.
 * Because the context is jointly owned, it can outlive the document, so its unowned pointers are
 * cleared when the browser detaches and when the document is destroyed.
 */
#include "tools/test-browser/HtmlDocument.h"

#include "tools/test-browser/HtmlBody.h"
#include "tools/test-browser/HtmlWindow.h"

namespace testbrowser {

CHtmlDocument::CHtmlDocument(std::shared_ptr<TPage> page, const std::wstring& url, IDocumentHost* host)
    : m_context(std::make_shared<TDocumentContext>()) {
  m_context->page = std::move(page);
  m_context->url = url;
  m_context->host = host;
  m_context->document = this;
}

// A body or window the client still holds keeps the context alive, so it must not be left pointing
// at a deleted document.
CHtmlDocument::~CHtmlDocument() { m_context->document = nullptr; }

HRESULT STDMETHODCALLTYPE CHtmlDocument::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // IUnknown always yields the same pointer, since COM compares object identity by it.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IHTMLDocument)) ||
      IsEqualIID(iid, __uuidof(IHTMLDocument2))) {
    *out = static_cast<IHTMLDocument2*>(this);
  } else if (IsEqualIID(iid, __uuidof(ICustomDoc))) {
    *out = static_cast<ICustomDoc*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE CHtmlDocument::Release() {
  // The count is copied out first because no member may be touched after the delete.
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CHtmlDocument::get_title(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(m_context->page->title.c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlDocument::get_body(IHTMLElement** p) {
  if (p == nullptr) return E_POINTER;
  // Later calls return this same element, each with a reference the caller must release.
  if (!m_body) m_body = Adopt<IHTMLElement>(new CHtmlBody(m_context));
  *p = m_body.Get();
  (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlDocument::get_parentWindow(IHTMLWindow2** p) {
  if (p == nullptr) return E_POINTER;
  if (!m_window) m_window = Adopt<IHTMLWindow2>(new CHtmlWindow(m_context));
  *p = m_window.Get();
  (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlDocument::get_URL(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(m_context->url.c_str());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlDocument::get_readyState(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(m_complete ? L"complete" : L"interactive");
  return S_OK;
}

// The handler answers what the browser asks from now on; what the site said when the
// document was made (its host flags among them) stays in force until the browser asks again.
HRESULT STDMETHODCALLTYPE CHtmlDocument::SetUIHandler(IDocHostUIHandler* handler) {
  // The ComPtr references the new handler and releases the previous one; null just removes it.
  m_context->uiHandler = handler;
  return S_OK;
}

// Page and address stay, so the getters still answer afterwards.
void CHtmlDocument::Detach() {
  m_context->host = nullptr;
  m_context->siteHandler.Reset();
  m_context->siteShowUI.Reset();
  m_context->uiHandler.Reset();
  m_context->currentEvent.Reset();
}

}  // namespace testbrowser
