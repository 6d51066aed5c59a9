/*
 * Creates test browsers for COM clients on request and lets those clients hold the module loaded:
 * CreateInstance hands out a new browser through the browser's own QueryInterface, and LockServer
 * moves the module's object count.
 */
#include "tools/test-browser/ClassFactory.h"

#include "tools/test-browser/TestBrowser.h"

namespace testbrowser {

HRESULT STDMETHODCALLTYPE CClassFactory::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CClassFactory::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  CTestBrowser* browser = new CTestBrowser();
  const HRESULT hr = browser->QueryInterface(iid, out);
  // The factory's own reference ends here, leaving the caller's from QueryInterface; if the
  // interface was refused, nothing else holds the browser and it goes.
  browser->Release();
  return hr;
}

// A lock counts as a live object, so DllCanUnloadNow keeps the DLL while one is held.
HRESULT STDMETHODCALLTYPE CClassFactory::LockServer(BOOL lock) {
  if (lock) {
    ModuleObjectCreated();
  } else {
    ModuleObjectDestroyed();
  }
  return S_OK;
}

}  // namespace testbrowser
