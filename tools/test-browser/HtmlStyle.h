// The body's style object: overflow, border and border style, read and written.
#pragma once

#include <memory>

#include "tools/test-browser/DocumentContext.h"
#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/HTMLStyleStub.h"

namespace testbrowser {

// A reference-counted view of the page's style fields. It keeps no values of its own, so it shows
// changes made to the page by other means.
class CHtmlStyle final : public CHTMLStyleStub {
 public:
  explicit CHtmlStyle(std::shared_ptr<TDocumentContext> context);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE put_overflow(BSTR v) override;
  HRESULT STDMETHODCALLTYPE get_overflow(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE put_border(BSTR v) override;
  HRESULT STDMETHODCALLTYPE get_border(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE put_borderStyle(BSTR v) override;
  HRESULT STDMETHODCALLTYPE get_borderStyle(BSTR* p) override;

 private:
  // Private, so that the object can't be put on the stack or deleted from outside: Release does it
  // at count zero.
  ~CHtmlStyle() = default;
  HRESULT Put(std::wstring TPage::*field, BSTR value);
  HRESULT Get(std::wstring TPage::*field, BSTR* out) const;

  CLiveCount m_live;
  CRefCount m_refs;
  // Shared ownership keeps the context usable when a client holds the style longer than the
  // document.
  std::shared_ptr<TDocumentContext> m_context;
};

}  // namespace testbrowser
