/*
 * Gives script-facing access to the current event and the document through the shared context. The
 * window holds no reference to the document, only to the context, so it may outlive the document.
 */
#include "tools/test-browser/HtmlWindow.h"

namespace testbrowser {

CHtmlWindow::CHtmlWindow(std::shared_ptr<TDocumentContext> context) : m_context(std::move(context)) {}

HRESULT STDMETHODCALLTYPE CHtmlWindow::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, __uuidof(IHTMLFramesCollection2)) || IsEqualIID(iid, __uuidof(IHTMLWindow2))) {
    *out = static_cast<IHTMLWindow2*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CHtmlWindow::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CHtmlWindow::get_event(IHTMLEventObj** p) {
  if (p == nullptr) return E_POINTER;
  *p = m_context->currentEvent.Get();
  // The caller receives its own reference, which stays valid after the context drops the event.
  if (*p != nullptr) (*p)->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CHtmlWindow::get_document(IHTMLDocument2** p) {
  if (p == nullptr) return E_POINTER;
  *p = m_context->document;
  // The context's pointer is null once the document has been destroyed.
  if (*p == nullptr) return E_FAIL;
  (*p)->AddRef();
  return S_OK;
}

}  // namespace testbrowser
