#include "engine/core/StdValArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/ArrayGrowth.h"

namespace SkinUI {

CStdValArray::CStdValArray(int iElementSize, int iPreallocSize)
    : m_pVoid(nullptr),
      m_iElementSize(iElementSize > 0 ? iElementSize : 0),
      m_nCount(0),
      m_nAllocated(0) {
  if (iPreallocSize > 0 && m_iElementSize > 0) {
    m_pVoid = static_cast<LPBYTE>(calloc(static_cast<size_t>(iPreallocSize), m_iElementSize));
    if (m_pVoid != nullptr) m_nAllocated = iPreallocSize;
  }
}

CStdValArray::~CStdValArray() { free(m_pVoid); }

void CStdValArray::Empty() { m_nCount = 0; }

bool CStdValArray::IsEmpty() const { return m_nCount == 0; }

bool CStdValArray::Add(LPCVOID pData) {
  if (pData == nullptr) return false;
  void* block = m_pVoid;
  if (!detail::GrowForOneMore(&block, &m_nCount, &m_nAllocated, m_iElementSize)) return false;
  m_pVoid = static_cast<LPBYTE>(block);
  memcpy(m_pVoid + static_cast<size_t>(m_nCount - 1) * m_iElementSize, pData, m_iElementSize);
  return true;
}

bool CStdValArray::Remove(int iIndex) {
  if (iIndex < 0 || iIndex >= m_nCount) return false;
  --m_nCount;
  const size_t at = static_cast<size_t>(iIndex) * m_iElementSize;
  memmove(m_pVoid + at, m_pVoid + at + m_iElementSize,
          static_cast<size_t>(m_nCount - iIndex) * m_iElementSize);
  return true;
}

int CStdValArray::GetSize() const { return m_nCount; }

LPVOID CStdValArray::GetData() { return m_pVoid; }

LPVOID CStdValArray::GetAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_nCount) return nullptr;
  return m_pVoid + static_cast<size_t>(iIndex) * m_iElementSize;
}

LPVOID CStdValArray::operator[](int nIndex) const {
  return m_pVoid + static_cast<size_t>(nIndex) * m_iElementSize;
}

}  // namespace SkinUI
