// What the process holds at one moment, as far as a leak would show: memory, kernel handles,
// GDI objects and user-interface objects.
#pragma once

#include <windows.h>

#include <string>

#include "support/UserObjectCounter.h"

class CProcessSample {
 public:
  // Needs CGdiObjectCounter and CUserObjectCounter installed.
  static CProcessSample Take();

  std::string Describe() const;

  SIZE_T privateBytes = 0;  // GetProcessMemoryInfo's commit charge
  SIZE_T heapBytes = 0;     // bytes in use in the process's heaps (HeapWalk)
  DWORD handles = 0;        // open kernel handles (probed where GetProcessHandleCount says 0)
  size_t gdiObjects = 0;    // GDI objects the engine and client created and hold
  DWORD systemGdi = 0;      // GetGuiResources(GR_GDIOBJECTS): 0 under Wine, which does not count
  DWORD systemUser = 0;     // GetGuiResources(GR_USEROBJECTS): likewise
  testsupport::TUserObjects user;
};
