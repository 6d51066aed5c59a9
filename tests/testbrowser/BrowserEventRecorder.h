// A DWebBrowserEvents2 sink for the tests: records every event with its parameters as the
// browser laid them out (types in DISPPARAMS order and the values behind them) and lets a
// test cancel or act on an event while it is delivered.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

namespace browsertest {

struct TBrowserEvent {
  DISPID id = 0;
  IDispatch* disp = nullptr;  // compared only, never called
  std::wstring url;
  std::wstring text;          // TitleChange: the title; NewWindow3: the address context
  long status = 0;            // NavigateError: status; NewWindow3: flags; CommandStateChange: command
  bool enabled = false;       // CommandStateChange
  bool hasPostData = false;
  std::string postData;
  std::wstring headers;
  std::vector<VARTYPE> types;  // rgvarg[0..n) as delivered
};

class CBrowserEventRecorder : public IDispatch {
 public:
  CBrowserEventRecorder() = default;
  virtual ~CBrowserEventRecorder() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

  LONG References() const { return m_refs; }

  std::vector<TBrowserEvent> events;
  // Asked for BeforeNavigate2, NavigateError and NewWindow3: true sets the cancel flag.
  std::function<bool(const TBrowserEvent&)> cancel;
  // Runs for every event after it is recorded (and after `cancel`).
  std::function<void(const TBrowserEvent&)> onEvent;
  // NewWindow3: the browser handed back in ppDisp (with a reference), or null.
  IDispatch* newWindow = nullptr;

  // The events of one kind, in order.
  std::vector<TBrowserEvent> Of(DISPID id) const;
  int Count(DISPID id) const;
  // "250 url", "252 url", ... for every event of the kinds listed (all kinds when empty).
  std::vector<std::wstring> Trace(std::vector<DISPID> kinds = {}) const;

 private:
  LONG m_refs = 1;
};

}  // namespace browsertest
