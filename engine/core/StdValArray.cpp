/*
 * Packs fixed-size elements into one byte block and finds an element at its index times
 * elementSize. Elements are moved by memcpy and memmove, so their type must bear copying without
 * constructors or destructors.
 */
#include "engine/core/StdValArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/ArrayGrowth.h"

namespace SkinUI {

CStdValArray::CStdValArray(int iElementSize, int iPreallocSize)
    : elementBytes(nullptr),
      elementSize(iElementSize > 0 ? iElementSize : 0),
      count(0),
      capacity(0) {
  if (iPreallocSize > 0 && elementSize > 0) {
    elementBytes = static_cast<LPBYTE>(calloc(static_cast<size_t>(iPreallocSize), elementSize));
    if (elementBytes != nullptr) capacity = iPreallocSize;
  }
}

CStdValArray::~CStdValArray() { free(elementBytes); }

// Keeps the block and its capacity for later elements.
void CStdValArray::Empty() { count = 0; }

bool CStdValArray::IsEmpty() const { return count == 0; }

bool CStdValArray::Add(LPCVOID pData) {
  if (pData == nullptr) return false;
  void* block = elementBytes;
  if (!detail::GrowForOneMore(&block, &count, &capacity, elementSize)) return false;
  elementBytes = static_cast<LPBYTE>(block);
  // GrowForOneMore has already counted the new element: a third one of 8 bytes goes to offset 2 *
  // 8 = 16.
  memcpy(elementBytes + static_cast<size_t>(count - 1) * elementSize, pData, elementSize);
  return true;
}

bool CStdValArray::Remove(int iIndex) {
  if (iIndex < 0 || iIndex >= count) return false;
  --count;
  const size_t at = static_cast<size_t>(iIndex) * elementSize;
  memmove(elementBytes + at, elementBytes + at + elementSize,
          static_cast<size_t>(count - iIndex) * elementSize);
  return true;
}

int CStdValArray::GetSize() const { return count; }

LPVOID CStdValArray::GetData() { return elementBytes; }

// The result points into the block, so a later Add can leave it dangling and a Remove can put
// another element there.
LPVOID CStdValArray::GetAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= count) return nullptr;
  return elementBytes + static_cast<size_t>(iIndex) * elementSize;
}

LPVOID CStdValArray::operator[](int nIndex) const {
  return elementBytes + static_cast<size_t>(nIndex) * elementSize;
}

}  // namespace SkinUI
