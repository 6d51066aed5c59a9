#include "engine/core/EventSource.h"

namespace SkinUI {

CEventSource::~CEventSource() {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    delete static_cast<CDelegateBase*>(m_aDelegates.GetAt(i));
  }
}

CEventSource::operator bool() const { return m_aDelegates.GetSize() > 0; }

void CEventSource::operator+=(const CDelegateBase& d) {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(m_aDelegates.GetAt(i));
    if (pDelegate != nullptr && pDelegate->Equals(d)) return;
  }
  CDelegateBase* pCopy = d.Copy();
  if (pCopy != nullptr && !m_aDelegates.Add(pCopy)) delete pCopy;
}

void CEventSource::operator+=(FnType pFn) { (*this) += CDelegateStatic(pFn); }

void CEventSource::operator-=(const CDelegateBase& d) {
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(m_aDelegates.GetAt(i));
    if (pDelegate != nullptr && pDelegate->Equals(d)) {
      m_aDelegates.Remove(i);
      delete pDelegate;
      return;
    }
  }
}

void CEventSource::operator-=(FnType pFn) { (*this) -= CDelegateStatic(pFn); }

bool CEventSource::operator()(void* param) {
  // The size is read on every round: a delegate may add or remove delegates while called.
  for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(m_aDelegates.GetAt(i));
    if (pDelegate != nullptr && !(*pDelegate)(param)) return false;
  }
  return true;
}

}  // namespace SkinUI
