// The enumerator a site's container hands out: exactly one object, the hosted one.
#pragma once

#include <wrl/client.h>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// The private destructor leaves Release as the only way to delete it, so it must be created with
// new.
class SKINUI_API CActiveXEnum final : public IEnumUnknown {
 public:
  explicit CActiveXEnum(IUnknown* pUnk);
  CActiveXEnum(const CActiveXEnum&) = delete;
  CActiveXEnum& operator=(const CActiveXEnum&) = delete;

  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;
  STDMETHOD(Next)(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override;
  STDMETHOD(Skip)(ULONG celt) override;
  STDMETHOD(Reset)() override;
  STDMETHOD(Clone)(IEnumUnknown** ppenum) override;

 private:
  ~CActiveXEnum() = default;

  // Zero means the object has not been handed out or skipped yet.
  LONG position = 0;
  // The first reference belongs to whoever creates the enumerator.
  LONG refCount = 1;
  // May be null, which makes the enumeration empty.
  Microsoft::WRL::ComPtr<IUnknown> hostedObject;
};

}  // namespace SkinUI
