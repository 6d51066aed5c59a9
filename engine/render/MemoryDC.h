// A memory device context compatible with another one, deleted when it goes out of scope.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CMemoryDC {
 public:
  CMemoryDC() : dc(nullptr) {}
  explicit CMemoryDC(HDC compatibleWith) : dc(::CreateCompatibleDC(compatibleWith)) {}
  ~CMemoryDC() { Reset(); }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  HDC Get() const { return dc; }
  explicit operator bool() const { return dc != nullptr; }
  bool Create(HDC compatibleWith) {
    Reset();
    dc = ::CreateCompatibleDC(compatibleWith);
    return dc != nullptr;
  }
  void Reset() {
    if (dc != nullptr) ::DeleteDC(dc);
    dc = nullptr;
  }

 private:
  HDC dc;
};

}  // namespace SkinUI
