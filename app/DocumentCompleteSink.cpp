#include "app/DocumentCompleteSink.h"

#include <exdispid.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <cwchar>
#include <new>

using Microsoft::WRL::ComPtr;

namespace {

// The object's identity, as COM defines it: its IUnknown.
ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  if (object != nullptr) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.GetAddressOf()));
  return identity;
}

// The address a DocumentComplete carries: a string, or a reference to one.
const wchar_t* AddressOf(const VARIANT& url) {
  const VARIANT* value = &url;
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr) value = value->pvarVal;
  if (value->vt == VT_BSTR) return value->bstrVal;
  if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal != nullptr) return *value->pbstrVal;
  return nullptr;
}

}  // namespace

CDocumentCompleteSink::CDocumentCompleteSink(IUnknown* identity, Completed callback,
                                             void* callbackContext)
    : references(1),
      browserIdentity(identity),
      completed(callback),
      context(callbackContext),
      done(false) {}

bool CDocumentCompleteSink::Connect(IWebBrowser2* browser, Completed completed, void* context) {
  if (browser == nullptr || completed == nullptr) return false;
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer,
                                     reinterpret_cast<void**>(container.GetAddressOf())))) {
    return false;
  }
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf())) ||
      point == nullptr) {
    return false;
  }
  ComPtr<IUnknown> identity = IdentityOf(browser);
  ComPtr<CDocumentCompleteSink> sink;
  sink.Attach(new (std::nothrow) CDocumentCompleteSink(identity.Get(), completed, context));
  if (sink == nullptr) return false;
  DWORD cookie = 0;
  return SUCCEEDED(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie));
}

STDMETHODIMP CDocumentCompleteSink::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDocumentCompleteSink::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&references));
}

STDMETHODIMP_(ULONG) CDocumentCompleteSink::Release() {
  const LONG left = ::InterlockedDecrement(&references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CDocumentCompleteSink::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return E_NOTIMPL;
}

STDMETHODIMP CDocumentCompleteSink::GetTypeInfo(UINT /*index*/, LCID /*lcid*/,
                                                ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CDocumentCompleteSink::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* /*names*/,
                                                  UINT /*count*/, LCID /*lcid*/,
                                                  DISPID* /*ids*/) {
  return E_NOTIMPL;
}

STDMETHODIMP CDocumentCompleteSink::Invoke(DISPID id, REFIID riid, LCID /*lcid*/,
                                           WORD /*flags*/, DISPPARAMS* params,
                                           VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                                           UINT* /*argumentError*/) {
  if (riid != IID_NULL) return E_INVALIDARG;
  if (id != DISPID_DOCUMENTCOMPLETE) return S_OK;
  if (done || !IsTopLevelPage(params)) return S_OK;
  done = true;
  completed(context);
  return S_OK;
}

bool CDocumentCompleteSink::IsTopLevelPage(const DISPPARAMS* params) const {
  // In reverse order: the address, then the frame that completed.
  if (params == nullptr || params->cArgs < 2 || params->rgvarg == nullptr) return false;
  const VARIANT& frame = params->rgvarg[1];
  IUnknown* completedFrame = frame.vt == VT_DISPATCH ? frame.pdispVal : nullptr;
  if (frame.vt == (VT_BYREF | VT_DISPATCH) && frame.ppdispVal != nullptr) {
    completedFrame = *frame.ppdispVal;
  }
  if (completedFrame == nullptr || IdentityOf(completedFrame).Get() != browserIdentity) {
    return false;
  }
  const wchar_t* address = AddressOf(params->rgvarg[0]);
  return address == nullptr || std::wcscmp(address, L"about:blank") != 0;
}
