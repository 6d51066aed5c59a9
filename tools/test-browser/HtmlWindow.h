// The document's window: its document and, while a script error is reported, the event.
#pragma once

#include <memory>

#include "tools/test-browser/DocumentContext.h"
#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/HTMLWindow2Stub.h"

namespace testbrowser {

class CHtmlWindow final : public CHTMLWindow2Stub {
 public:
  explicit CHtmlWindow(std::shared_ptr<TDocumentContext> context);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  // Null (and S_OK) unless an event is being handled, as in the system's browser.
  HRESULT STDMETHODCALLTYPE get_event(IHTMLEventObj** p) override;
  HRESULT STDMETHODCALLTYPE get_document(IHTMLDocument2** p) override;

 private:
  ~CHtmlWindow() = default;

  CLiveCount m_live;
  CRefCount m_refs;
  std::shared_ptr<TDocumentContext> m_context;
};

}  // namespace testbrowser
