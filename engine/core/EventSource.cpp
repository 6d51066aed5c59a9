/*
 * Keeps heap copies of delegates in an untyped pointer array and owns them: += stores a copy, -=
 * and the destructor delete it. Lookups compare object and function through Equals, so a caller
 * can remove a delegate with a freshly made equal one.
 */
#include "engine/core/EventSource.h"

namespace SkinUI {

CEventSource::~CEventSource() {
  for (int i = 0; i < delegates.GetSize(); ++i) {
    delete static_cast<CDelegateBase*>(delegates.GetAt(i));
  }
}

CEventSource::operator bool() const { return delegates.GetSize() > 0; }

void CEventSource::operator+=(const CDelegateBase& d) {
  for (int i = 0; i < delegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(delegates.GetAt(i));
    if (pDelegate != nullptr && pDelegate->Equals(d)) return;
  }
  CDelegateBase* pCopy = d.Copy();
  // A copy that could not be stored has no owner in the list and must be deleted here.
  if (pCopy != nullptr && !delegates.Add(pCopy)) delete pCopy;
}

void CEventSource::operator+=(FnType pFn) { (*this) += CDelegateStatic(pFn); }

void CEventSource::operator-=(const CDelegateBase& d) {
  for (int i = 0; i < delegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(delegates.GetAt(i));
    if (pDelegate != nullptr && pDelegate->Equals(d)) {
      delegates.Remove(i);
      delete pDelegate;
      // One match is enough, since += refuses a delegate equal to a stored one.
      return;
    }
  }
}

void CEventSource::operator-=(FnType pFn) { (*this) -= CDelegateStatic(pFn); }

bool CEventSource::operator()(void* param) {
  // The size is read on every round: a delegate may add or remove delegates while called.
  for (int i = 0; i < delegates.GetSize(); ++i) {
    CDelegateBase* pDelegate = static_cast<CDelegateBase*>(delegates.GetAt(i));
    if (pDelegate != nullptr && !(*pDelegate)(param)) return false;
  }
  return true;
}

}  // namespace SkinUI
