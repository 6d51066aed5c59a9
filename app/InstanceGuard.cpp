#include "app/InstanceGuard.h"

#include "app/InstanceGuardName.h"

InstanceGuard::~InstanceGuard() { Release(); }

InstanceGuard::Outcome InstanceGuard::Create(const std::wstring& guardName, DWORD& error) {
  name = guardName;
  ::SetLastError(ERROR_SUCCESS);
  HANDLE handle = ::CreateMutexExW(nullptr, guardName.c_str(), 0, SYNCHRONIZE);
  error = ::GetLastError();
  if (handle != nullptr) {
    if (error == ERROR_ALREADY_EXISTS) {
      ::CloseHandle(handle);
      return kAlreadyRunning;
    }
    mutex = handle;
    return kFirst;
  }
  // The name is taken by a mutex this process may not open at all (another user's).
  if (error == ERROR_ACCESS_DENIED) return kAlreadyRunning;
  return kUnguarded;
}

InstanceGuard::Outcome InstanceGuard::Acquire(const std::wstring& clientName) {
  Release();
  const std::wstring first = InstanceGuardName(clientName);
  DWORD error = ERROR_SUCCESS;
  const Outcome outcome = Create(first, error);
  if (outcome != kUnguarded) return outcome;
  const std::wstring derived = DerivedGuardName(clientName);
  if (derived == first) return kUnguarded;
  return Create(derived, error);
}

void InstanceGuard::Release() {
  if (mutex == nullptr) return;
  ::CloseHandle(mutex);
  mutex = nullptr;
}
