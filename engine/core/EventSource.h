// A list of delegates, called in registration order until one answers false.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/core/StdPtrArray.h"

namespace SkinUI {

class SKINUI_API CEventSource {
 public:
  typedef bool (*FnType)(void*);

  CEventSource() = default;
  // The list owns its delegate copies, so it is not copied.
  CEventSource(const CEventSource&) = delete;
  CEventSource& operator=(const CEventSource&) = delete;
  ~CEventSource();

  // True when at least one delegate is registered.
  explicit operator bool() const;
  // Adding a delegate equal to one already registered changes nothing.
  void operator+=(const CDelegateBase& d);
  void operator+=(FnType pFn);
  void operator-=(const CDelegateBase& d);
  void operator-=(FnType pFn);
  // False as soon as one delegate answers false (the rest are not called); true otherwise,
  // also when the list is empty.
  bool operator()(void* param);

 protected:
  CStdPtrArray delegates;
};

}  // namespace SkinUI
