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
  LPCWSTR GetAt(int iIndex) const;
  LPCWSTR operator[](int nIndex) const;

 protected:
  TITEM** m_aT;
  int m_nBuckets;
  int m_nCount;
};

}  // namespace SkinUI
