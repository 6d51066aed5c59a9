#include "engine/core/Delegate.h"

namespace SkinUI {

CDelegateBase::CDelegateBase(void* pObject, void* pFn) : m_pObject(pObject), m_pFn(pFn) {}

CDelegateBase::CDelegateBase(const CDelegateBase& rhs)
    : m_pObject(rhs.m_pObject), m_pFn(rhs.m_pFn) {}

CDelegateBase::~CDelegateBase() {}

bool CDelegateBase::Equals(const CDelegateBase& rhs) const {
  return m_pObject == rhs.m_pObject && m_pFn == rhs.m_pFn;
}

bool CDelegateBase::operator()(void* param) { return Invoke(param); }

void* CDelegateBase::GetFn() const { return m_pFn; }

void* CDelegateBase::GetObjectW() const { return m_pObject; }

CDelegateStatic::CDelegateStatic(Fn pFn) : CDelegateBase(nullptr, reinterpret_cast<void*>(pFn)) {}

CDelegateBase* CDelegateStatic::Copy() const { return new (std::nothrow) CDelegateStatic(*this); }

bool CDelegateStatic::Invoke(void* param) {
  Fn pFn = reinterpret_cast<Fn>(GetFn());
  return pFn != nullptr && pFn(param);
}

}  // namespace SkinUI
