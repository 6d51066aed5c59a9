// The class factory DllGetClassObject hands out: makes browsers, and holds the DLL while a
// client keeps it locked.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "tools/test-browser/LiveCount.h"

namespace testbrowser {

class CClassFactory final : public IClassFactory {
 public:
  CClassFactory() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return m_refs.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ~CClassFactory() = default;
  CLiveCount m_live;
  CRefCount m_refs;
};

}  // namespace testbrowser
