// For the benchmark reports only: hears one web browser object's DocumentComplete for its
// top-level page and calls back once, for the first page that is not "about:blank". Frames'
// completions, which come before their page's, are not the page's.
#pragma once

#include <exdisp.h>

class CDocumentCompleteSink : public IDispatch {
 public:
  typedef void(CALLBACK* Completed)(void* context);

  // Connects a new sink to the browser's events. The connection keeps the sink for as long
  // as the browser keeps its sinks; the sink keeps nothing of the browser. False when the
  // browser offers no events.
  static bool Connect(IWebBrowser2* browser, Completed completed, void* context);

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  CDocumentCompleteSink(IUnknown* browserIdentity, Completed completed, void* context);
  virtual ~CDocumentCompleteSink() = default;

  bool IsTopLevelPage(const DISPPARAMS* params) const;

  LONG references;
  // Compared with, never called: holding the browser would keep it alive through its sinks.
  IUnknown* browserIdentity;
  Completed completed;
  void* context;
  bool done;
};
