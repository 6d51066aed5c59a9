/*
 * Reads and writes the body's style properties as text held in the shared page. Each property
 * accessor passes a pointer to its page field to Put or Get, which hold the common logic. Nothing
 * is parsed or validated, and a write notifies the host if one is still attached.
 */
#include "tools/test-browser/HtmlStyle.h"

namespace testbrowser {

CHtmlStyle::CHtmlStyle(std::shared_ptr<TDocumentContext> context) : m_context(std::move(context)) {}

HRESULT STDMETHODCALLTYPE CHtmlStyle::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLStyle)) {
    *out = static_cast<IHTMLStyle*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CHtmlStyle::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

// The field argument picks which string of the page to replace: put_border passes
// &TPage::styleBorder, for example. The host is told after the store, so it can read the new value
// during the call.
HRESULT CHtmlStyle::Put(std::wstring TPage::*field, BSTR value) {
  (*m_context->page).*field = value != nullptr ? std::wstring(value, ::SysStringLen(value)) : std::wstring();
  if (m_context->host != nullptr) m_context->host->OnPresentationChanged();
  return S_OK;
}

// An empty field comes back as a null BSTR, which COM treats as an empty string. Otherwise the
// caller owns the returned copy.
HRESULT CHtmlStyle::Get(std::wstring TPage::*field, BSTR* out) const {
  if (out == nullptr) return E_POINTER;
  const std::wstring& value = (*m_context->page).*field;
  *out = value.empty() ? nullptr : ::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlStyle::put_overflow(BSTR v) { return Put(&TPage::styleOverflow, v); }
HRESULT STDMETHODCALLTYPE CHtmlStyle::get_overflow(BSTR* p) { return Get(&TPage::styleOverflow, p); }
HRESULT STDMETHODCALLTYPE CHtmlStyle::put_border(BSTR v) { return Put(&TPage::styleBorder, v); }
HRESULT STDMETHODCALLTYPE CHtmlStyle::get_border(BSTR* p) { return Get(&TPage::styleBorder, p); }
HRESULT STDMETHODCALLTYPE CHtmlStyle::put_borderStyle(BSTR v) { return Put(&TPage::styleBorderStyle, v); }
HRESULT STDMETHODCALLTYPE CHtmlStyle::get_borderStyle(BSTR* p) { return Get(&TPage::styleBorderStyle, p); }

}  // namespace testbrowser
