// The document's body element: its tag name, its style and its scroll attribute.
#pragma once

#include <memory>

#include "tools/test-browser/DocumentContext.h"
#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/HTMLBodyElementStub.h"
#include "tools/test-browser/stubs/HTMLElementStub.h"

namespace testbrowser {

class CHtmlBody final : public CHTMLElementStub, public CHTMLBodyElementStub {
 public:
  explicit CHtmlBody(std::shared_ptr<TDocumentContext> context);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  // IHTMLElement
  HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_style(IHTMLStyle** p) override;
  // IHTMLBodyElement
  HRESULT STDMETHODCALLTYPE put_scroll(BSTR v) override;
  HRESULT STDMETHODCALLTYPE get_scroll(BSTR* p) override;

 private:
  ~CHtmlBody() = default;

  CLiveCount m_live;
  CRefCount m_refs;
  std::shared_ptr<TDocumentContext> m_context;
  Microsoft::WRL::ComPtr<IHTMLStyle> m_style;  // one style object, as for a real element
};

}  // namespace testbrowser
