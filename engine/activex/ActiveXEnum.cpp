/*
 * Walks a list that holds at most one object, using a position counter in place of a real list.
 * Next hands the object out with a reference for the caller, and Reset makes it available again.
 */
#include "engine/activex/ActiveXEnum.h"

namespace SkinUI {

// The smart pointer takes its own reference, so the object stays alive as long as the enumerator
// does.
CActiveXEnum::CActiveXEnum(IUnknown* pUnk) : hostedObject(pUnk) {}

STDMETHODIMP_(ULONG) CActiveXEnum::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CActiveXEnum::Release() {
  const LONG count = ::InterlockedDecrement(&refCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXEnum::QueryInterface(REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown && riid != IID_IEnumUnknown) return E_NOINTERFACE;
  *ppvObject = static_cast<IEnumUnknown*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP CActiveXEnum::Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) {
  if (pceltFetched != nullptr) *pceltFetched = 0;
  if (rgelt == nullptr) return E_POINTER;
  // Asking for nothing succeeds without moving the position.
  if (celt == 0) return S_OK;
  *rgelt = nullptr;
  // The first call raises the position to 1 and gets the object; a second raises it to 2 and gets
  // S_FALSE. Without an object the first call ends here too.
  if (++position > 1 || hostedObject == nullptr) return S_FALSE;
  *rgelt = hostedObject.Get();
  (*rgelt)->AddRef();
  if (pceltFetched != nullptr) *pceltFetched = 1;
  // Asked for more than there is: one handed out, the rest missing.
  return celt == 1 ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXEnum::Skip(ULONG celt) {
  position += static_cast<LONG>(celt);
  return S_OK;
}

STDMETHODIMP CActiveXEnum::Reset() {
  position = 0;
  return S_OK;
}

STDMETHODIMP CActiveXEnum::Clone(IEnumUnknown** ppenum) {
  if (ppenum != nullptr) *ppenum = nullptr;
  return E_NOTIMPL;
}

}  // namespace SkinUI
