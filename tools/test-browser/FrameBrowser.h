// An iframe as events and hosts see it: its own IDispatch (an IWebBrowser2 like the top
// browser's, for pDisp of the frame's BeforeNavigate2, NavigateComplete2, DocumentComplete
// and NavigateError), its address and, once loaded, its document.
#pragma once

#include <wrl/client.h>

#include <string>

#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/WebBrowser2Stub.h"

namespace testbrowser {

class CFrameBrowser final : public CWebBrowser2Stub {
 public:
  CFrameBrowser() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* p) override;
  HRESULT STDMETHODCALLTYPE get_Document(IDispatch** p) override;
  HRESULT STDMETHODCALLTYPE get_Type(BSTR* p) override;

  void SetLocation(const std::wstring& url) { m_location = url; }
  void SetDocument(IDispatch* document) { m_document = document; }

 private:
  ~CFrameBrowser() = default;

  CLiveCount m_live;
  CRefCount m_refs;
  std::wstring m_location;
  Microsoft::WRL::ComPtr<IDispatch> m_document;
};

}  // namespace testbrowser
