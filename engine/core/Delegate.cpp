/*
 * Holds the object and function pointers that make up a delegate's identity and leaves the call
 * itself to the derived class. The static delegate has a null object and keeps its function as
 * void*, cast back in Invoke.
 */
#include "engine/core/Delegate.h"

namespace SkinUI {

CDelegateBase::CDelegateBase(void* pObject, void* pFn) : object(pObject), function(pFn) {}

CDelegateBase::CDelegateBase(const CDelegateBase& rhs)
    : object(rhs.object), function(rhs.function) {}

CDelegateBase::~CDelegateBase() {}

bool CDelegateBase::Equals(const CDelegateBase& rhs) const {
  return object == rhs.object && function == rhs.function;
}

bool CDelegateBase::operator()(void* param) { return Invoke(param); }

void* CDelegateBase::GetFn() const { return function; }

void* CDelegateBase::GetObjectW() const { return object; }

CDelegateStatic::CDelegateStatic(Fn pFn) : CDelegateBase(nullptr, reinterpret_cast<void*>(pFn)) {}

CDelegateBase* CDelegateStatic::Copy() const { return new (std::nothrow) CDelegateStatic(*this); }

bool CDelegateStatic::Invoke(void* param) {
  Fn pFn = reinterpret_cast<Fn>(GetFn());
  // A null function answers false, the answer that ends a CEventSource call.
  return pFn != nullptr && pFn(param);
}

}  // namespace SkinUI
