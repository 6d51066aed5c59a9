/*
 * Keeps its pointers packed in one heap block: the first count slots are in use and capacity tells
 * how many fit. Growth goes through GrowForOneMore, which both makes room and raises count, so the
 * callers write the new slot afterwards. A position out of range is refused with false or null,
 * except by operator[], which does not check.
 */
#include "engine/core/StdPtrArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/ArrayGrowth.h"

namespace SkinUI {

CStdPtrArray::CStdPtrArray(int iPreallocSize)
    : slots(nullptr), count(0), capacity(0) {
  if (iPreallocSize > 0) {
    slots = static_cast<LPVOID*>(malloc(static_cast<size_t>(iPreallocSize) * sizeof(LPVOID)));
    if (slots != nullptr) capacity = iPreallocSize;
  }
}

CStdPtrArray::CStdPtrArray(const CStdPtrArray& src)
    : slots(nullptr), count(0), capacity(0) {
  for (int i = 0; i < src.GetSize(); ++i) Add(src.GetAt(i));
}

CStdPtrArray::~CStdPtrArray() { free(slots); }

void CStdPtrArray::Empty() {
  free(slots);
  slots = nullptr;
  count = capacity = 0;
}

// Drops the old contents and then counts iSize null elements at once, unlike the constructor's
// reserve, which leaves count at 0.
void CStdPtrArray::Resize(int iSize) {
  Empty();
  if (iSize <= 0) return;
  slots = static_cast<LPVOID*>(calloc(static_cast<size_t>(iSize), sizeof(LPVOID)));
  if (slots != nullptr) count = capacity = iSize;
}

bool CStdPtrArray::IsEmpty() const { return count == 0; }

int CStdPtrArray::Find(LPVOID iIndex) const {
  for (int i = 0; i < count; ++i) {
    if (slots[i] == iIndex) return i;
  }
  return -1;
}

bool CStdPtrArray::Add(LPVOID pData) {
  void* block = slots;
  if (!detail::GrowForOneMore(&block, &count, &capacity, sizeof(LPVOID))) return false;
  slots = static_cast<LPVOID*>(block);
  slots[count - 1] = pData;
  return true;
}

bool CStdPtrArray::SetAt(int iIndex, LPVOID pData) {
  if (iIndex < 0 || iIndex >= count) return false;
  slots[iIndex] = pData;
  return true;
}

bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData) {
  if (iIndex == count) return Add(pData);
  if (iIndex < 0 || iIndex > count) return false;
  void* block = slots;
  if (!detail::GrowForOneMore(&block, &count, &capacity, sizeof(LPVOID))) return false;
  slots = static_cast<LPVOID*>(block);
  // count already includes the new slot: inserting at 1 into four elements makes it 5, and 5 - 1 -
  // 1 = 3 pointers move up.
  memmove(&slots[iIndex + 1], &slots[iIndex],
          static_cast<size_t>(count - 1 - iIndex) * sizeof(LPVOID));
  slots[iIndex] = pData;
  return true;
}

bool CStdPtrArray::Remove(int iIndex) {
  if (iIndex < 0 || iIndex >= count) return false;
  --count;
  // Removing index 1 of four leaves count at 3 and moves two pointers down; the block keeps its
  // size.
  memmove(&slots[iIndex], &slots[iIndex + 1],
          static_cast<size_t>(count - iIndex) * sizeof(LPVOID));
  return true;
}

int CStdPtrArray::GetSize() const { return count; }

LPVOID* CStdPtrArray::GetData() { return slots; }

LPVOID CStdPtrArray::GetAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= count) return nullptr;
  return slots[iIndex];
}

LPVOID CStdPtrArray::operator[](int nIndex) const { return slots[nIndex]; }

}  // namespace SkinUI
