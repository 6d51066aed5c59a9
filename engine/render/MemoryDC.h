// A memory device context compatible with another one, deleted when it goes out of scope.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CMemoryDC {
 public:
  CMemoryDC() : m_hDC(nullptr) {}
  explicit CMemoryDC(HDC compatibleWith) : m_hDC(::CreateCompatibleDC(compatibleWith)) {}
  ~CMemoryDC() { Reset(); }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  HDC Get() const { return m_hDC; }
  explicit operator bool() const { return m_hDC != nullptr; }
  bool Create(HDC compatibleWith) {
    Reset();
    m_hDC = ::CreateCompatibleDC(compatibleWith);
    return m_hDC != nullptr;
  }
  void Reset() {
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
    m_hDC = nullptr;
  }

 private:
  HDC m_hDC;
};

}  // namespace SkinUI
