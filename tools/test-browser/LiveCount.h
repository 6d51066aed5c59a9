// Every object of the DLL holds one of these, so that the DLL knows how many are alive
// (DllCanUnloadNow, TestBrowserLiveObjects) without each class remembering to count.
#pragma once

#include <windows.h>
#include <wrl/client.h>

namespace testbrowser {

void ModuleObjectCreated();
void ModuleObjectDestroyed();
LONG ModuleLiveObjects();
HINSTANCE ModuleInstance();
void UnregisterWindowClasses();

class CLiveCount {
 public:
  CLiveCount() { ModuleObjectCreated(); }
  ~CLiveCount() { ModuleObjectDestroyed(); }
  CLiveCount(const CLiveCount&) = delete;
  CLiveCount& operator=(const CLiveCount&) = delete;
};

// The reference count of one COM object; the object deletes itself when Release returns 0.
class CRefCount {
 public:
  ULONG AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_count)); }
  ULONG Release() { return static_cast<ULONG>(::InterlockedDecrement(&m_count)); }

 private:
  LONG m_count = 1;
};

// Puts a pointer that already carries a reference (a new object's, or one handed out by a
// call) into a ComPtr without adding another. MinGW's ComPtr::Attach adds one, unlike the
// documented Attach, so it is not used here.
template <typename T>
Microsoft::WRL::ComPtr<T> Adopt(T* pointer) {
  Microsoft::WRL::ComPtr<T> owner;
  *owner.GetAddressOf() = pointer;
  return owner;
}

}  // namespace testbrowser
