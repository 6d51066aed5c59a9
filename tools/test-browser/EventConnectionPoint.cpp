/*
 * Keeps the sinks that listen to a browser's events and passes each event to them in the order
 * they were advised. Advise stores a sink under a fresh cookie, Unadvise removes it by that
 * cookie, and Fire compares cookies to tell who is still connected. Detach must come before the
 * container dies, since the pointer to it holds no reference.
 */
#include "tools/test-browser/EventConnectionPoint.h"

#include <exdisp.h>
#include <olectl.h>

namespace testbrowser {

CEventConnectionPoint::CEventConnectionPoint(IConnectionPointContainer* container) : m_container(container) {}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CEventConnectionPoint::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = DIID_DWebBrowserEvents2;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  *out = m_container;
  if (m_container == nullptr) return E_UNEXPECTED;
  m_container->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie != nullptr) *cookie = 0;
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  Microsoft::WRL::ComPtr<IDispatch> dispatch;
  // Fire needs nothing but Invoke, so a sink that answers just to plain IDispatch is accepted too.
  if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = m_nextCookie++;
  m_sinks.emplace_back(*cookie, dispatch);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::Unadvise(DWORD cookie) {
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
    if (it->first == cookie) {
      Microsoft::WRL::ComPtr<IDispatch> sink = it->second;  // released after the list is consistent
      m_sinks.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT STDMETHODCALLTYPE CEventConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

void CEventConnectionPoint::Fire(DISPID id, VARIANT* params, UINT count) {
  // A sink may drop the last outside reference to this object during Invoke; this one keeps
  // m_sinks valid until the loop ends.
  Microsoft::WRL::ComPtr<IConnectionPoint> self(this);
  const auto sinks = m_sinks;
  for (const auto& sink : sinks) {
    // A sink unadvised by an earlier one during this event hears no more of it.
    bool still = false;
    // With sinks 1, 2 and 3, if sink 1 unadvises 2, the copy still holds 2 but m_sinks has only 1
    // and 3, so 2 is skipped. A sink advised meanwhile is not in the copy and waits for the next
    // event.
    for (const auto& s : m_sinks) still = still || s.first == sink.first;
    if (!still) continue;
    DISPPARAMS dp = {params, nullptr, count, 0};
    VARIANT result;
    ::VariantInit(&result);
    sink.second->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
    ::VariantClear(&result);
  }
}

void CEventConnectionPoint::Detach() {
  m_container = nullptr;
  m_sinks.clear();
}

}  // namespace testbrowser
