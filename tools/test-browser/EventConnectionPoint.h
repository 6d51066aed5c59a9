// The connection point of DWebBrowserEvents2: any number of sinks, each with its cookie.
// Firing works on a copy of the list, so a sink may unadvise (itself or another) or release
// the browser while an event is delivered.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <utility>
#include <vector>

#include "tools/test-browser/LiveCount.h"

namespace testbrowser {

class CEventConnectionPoint final : public IConnectionPoint {
 public:
  explicit CEventConnectionPoint(IConnectionPointContainer* container);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;

  // Calls every sink's Invoke with the dispatch identifier and parameters (already in the
  // reverse order DISPPARAMS takes).
  void Fire(DISPID id, VARIANT* params, UINT count);
  // The container is going away: no more GetConnectionPointContainer, and the sinks go.
  void Detach();
  size_t SinkCount() const { return m_sinks.size(); }

 private:
  ~CEventConnectionPoint() = default;

  CLiveCount m_live;
  CRefCount m_refs;
  IConnectionPointContainer* m_container;  // not owned: it owns this
  std::vector<std::pair<DWORD, Microsoft::WRL::ComPtr<IDispatch>>> m_sinks;
  DWORD m_nextCookie = 1;
};

}  // namespace testbrowser
