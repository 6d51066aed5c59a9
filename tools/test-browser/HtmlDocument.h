// The document of a loaded page: title, body, window, address, and the host's UI handlers:
// the client site's, asked when the document is made, and one given later through
// ICustomDoc::SetUIHandler, which answers in its place from then on.
#pragma once

#include <memory>

#include "tools/test-browser/DocumentContext.h"
#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/HTMLDocument2Stub.h"

namespace testbrowser {

class CHtmlDocument final : public CHTMLDocument2Stub, public ICustomDoc {
 public:
  CHtmlDocument(std::shared_ptr<TPage> page, const std::wstring& url, IDocumentHost* host);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  // IHTMLDocument2
  HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** p) override;
  HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** p) override;
  HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override;
  // ICustomDoc
  HRESULT STDMETHODCALLTYPE SetUIHandler(IDocHostUIHandler* handler) override;

  const std::shared_ptr<TDocumentContext>& Context() const { return m_context; }
  // The browser lets go: no more calls into it, and the handlers are released.
  void Detach();
  void SetComplete(bool complete) { m_complete = complete; }

 private:
  ~CHtmlDocument();

  CLiveCount m_live;
  CRefCount m_refs;
  std::shared_ptr<TDocumentContext> m_context;
  Microsoft::WRL::ComPtr<IHTMLElement> m_body;
  Microsoft::WRL::ComPtr<IHTMLWindow2> m_window;
  bool m_complete = false;
};

}  // namespace testbrowser
