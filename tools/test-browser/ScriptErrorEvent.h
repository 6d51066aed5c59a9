// The window's event object while a script error is reported: errorLine, errorCharacter,
// errorCode, errorMessage and errorUrl, read by name through IDispatch as hosts do.
#pragma once

#include <string>

#include "tools/test-browser/LiveCount.h"
#include "tools/test-browser/stubs/HTMLEventObjStub.h"

namespace testbrowser {

struct TScriptError {
  long line = 0;
  long character = 0;
  long code = 0;
  std::wstring message;
  std::wstring url;
};

class CScriptErrorEvent final : public CHTMLEventObjStub {
 public:
  explicit CScriptErrorEvent(const TScriptError& error);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;
  HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;

 private:
  ~CScriptErrorEvent() = default;

  CLiveCount m_live;
  CRefCount m_refs;
  TScriptError m_error;
};

}  // namespace testbrowser
