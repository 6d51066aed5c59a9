// A growable array of untyped pointers. It never owns what its elements point to.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CStdPtrArray {
 public:
  CStdPtrArray(int iPreallocSize = 0);
  CStdPtrArray(const CStdPtrArray& src);
  ~CStdPtrArray();
  CStdPtrArray& operator=(const CStdPtrArray&) = delete;

  void Empty();
  void Resize(int iSize);
  bool IsEmpty() const;
  int Find(LPVOID iIndex) const;
  bool Add(LPVOID pData);
  bool SetAt(int iIndex, LPVOID pData);
  bool InsertAt(int iIndex, LPVOID pData);
  bool Remove(int iIndex);
  int GetSize() const;
  LPVOID* GetData();

  LPVOID GetAt(int iIndex) const;
  LPVOID operator[](int nIndex) const;

 protected:
  LPVOID* slots;
  int count;
  int capacity;
};

}  // namespace SkinUI
