// A string-keyed hash map of untyped pointers with chained buckets. Lookups move the
// found item to the head of its chain, so recently used names are found first. The map
// owns its items and keys, never the values.
#pragma once

#include "engine/core/SkinString.h"

namespace SkinUI {

struct TITEM {
  CSkinString Key;
  LPVOID Data;
  struct TITEM* pPrev;
  struct TITEM* pNext;
};

class SKINUI_API CStdStringPtrMap {
 public:
  CStdStringPtrMap(int nSize = 83);
  ~CStdStringPtrMap();
  CStdStringPtrMap(const CStdStringPtrMap&) = delete;
  CStdStringPtrMap& operator=(const CStdStringPtrMap&) = delete;

  void Resize(int nSize = 83);
  LPVOID Find(LPCWSTR key, bool optimize = true) const;
  bool Insert(LPCWSTR key, LPVOID pData);
  LPVOID Set(LPCWSTR key, LPVOID pData);
  bool Remove(LPCWSTR key);
  void RemoveAll();
  int GetSize() const;
  // The key at a position of the walk GetAt(0), GetAt(1), ...: each call walks the buckets
  // from the start, so a loop over all keys is quadratic; ForEach visits each entry once.
  LPCWSTR GetAt(int iIndex) const;
  LPCWSTR operator[](int nIndex) const;

  // Calls visit(key, value) once for every entry, in the order of GetAt. The map must not
  // change while the walk runs.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int i = bucketCount - 1; i >= 0; --i) {
      for (const TITEM* pItem = buckets[i]; pItem != nullptr; pItem = pItem->pNext) {
        visit(pItem->Key.GetData(), pItem->Data);
      }
    }
  }

 protected:
  TITEM** buckets;
  int bucketCount;
  int count;
};

}  // namespace SkinUI
