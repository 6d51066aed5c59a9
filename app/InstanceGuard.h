// The single-instance guard: a named mutex that marks a running client of one client name
// for as long as the process holds it. Never waited on.
//
// Creating the mutex and its last error decide alone, in one step: a separate look for an
// existing mutex before creating one would let two quick starts both find none. The handle
// asks for SYNCHRONIZE only, which the system grants on a mutex of another session or of an
// instance run elevated, where full access would be denied.
#pragma once

#include <windows.h>

#include <string>

class InstanceGuard {
 public:
  enum Outcome {
    kFirst,           // the guard is ours: this is the one instance
    kAlreadyRunning,  // another process holds the name
    kUnguarded,       // the system made no guard under any name; the client runs unguarded
  };

  InstanceGuard() = default;
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Takes the guard for `clientName`, under InstanceGuardName. Should the system refuse that
  // name for a reason of its own (an object of another kind under it, say), the derived
  // name is tried: whichever start comes second takes the same road and finds the guard.
  Outcome Acquire(const std::wstring& clientName);
  // Lets go of the guard, so that a later start may run; nothing happens when none is held.
  void Release();

  bool IsHeld() const { return mutex != nullptr; }
  // The name of the guard last asked for.
  const std::wstring& Name() const { return name; }

 private:
  // kFirst (the handle kept), kAlreadyRunning, or kUnguarded with the system's error.
  Outcome Create(const std::wstring& guardName, DWORD& error);

  HANDLE mutex = nullptr;
  std::wstring name;
};
