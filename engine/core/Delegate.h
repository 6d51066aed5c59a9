// Delegates: a callable pair of an object and a function taking an untyped parameter and
// answering bool. Event sources (CEventSource) keep lists of them to hook single controls.
// The member-function delegate is a template, so the three classes share this header.
#pragma once

#include <cstring>

#include <new>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CDelegateBase {
 public:
  CDelegateBase(void* pObject, void* pFn);
  CDelegateBase(const CDelegateBase& rhs);
  CDelegateBase& operator=(const CDelegateBase&) = delete;
  virtual ~CDelegateBase();
  // A new heap copy of the same kind; the caller deletes it. Null when out of memory.
  virtual CDelegateBase* Copy() const = 0;
  virtual bool Invoke(void* param) = 0;

  // Same object and same function.
  bool Equals(const CDelegateBase& rhs) const;
  bool operator()(void* param);
  void* GetFn() const;
  void* GetObjectW() const;

 private:
  void* object;
  void* function;
};

// A free function: bool Fn(void* param).
class SKINUI_API CDelegateStatic : public CDelegateBase {
 public:
  typedef bool (*Fn)(void*);

  explicit CDelegateStatic(Fn pFn);
  CDelegateBase* Copy() const override;
  bool Invoke(void* param) override;
};

// A member function of an object: bool T::Fn(void* param), called on an O (an O is a T).
template <class O, class T = O>
class CDelegate : public CDelegateBase {
 public:
  typedef bool (T::*Fn)(void*);

  CDelegate(O* pObject, Fn pFn) : CDelegateBase(pObject, Identity(pFn)), function(pFn) {}

  CDelegateBase* Copy() const override { return new (std::nothrow) CDelegate(*this); }

  bool Invoke(void* param) override {
    O* pObject = static_cast<O*>(GetObjectW());
    return pObject != nullptr && (pObject->*function)(param);
  }

 private:
  // A member pointer may be wider than a data pointer; its first word tells functions
  // apart (the code address, or the virtual slot), which is what Equals needs.
  static void* Identity(Fn pFn) {
    void* pWord = nullptr;
    memcpy(&pWord, &pFn, sizeof(pWord) < sizeof(pFn) ? sizeof(pWord) : sizeof(pFn));
    return pWord;
  }

  Fn function;
};

inline CDelegateStatic MakeDelegate(CDelegateStatic::Fn pFn) { return CDelegateStatic(pFn); }

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* pObject, bool (T::*pFn)(void*)) {
  return CDelegate<O, T>(pObject, pFn);
}

}  // namespace SkinUI
