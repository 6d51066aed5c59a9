// A growable array of fixed-size values, copied in byte for byte.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CStdValArray {
 public:
  CStdValArray(int iElementSize, int iPreallocSize = 0);
  ~CStdValArray();
  CStdValArray(const CStdValArray&) = delete;
  CStdValArray& operator=(const CStdValArray&) = delete;

  void Empty();
  bool IsEmpty() const;
  bool Add(LPCVOID pData);
  bool Remove(int iIndex);
  int GetSize() const;
  LPVOID GetData();

  LPVOID GetAt(int iIndex) const;
  LPVOID operator[](int nIndex) const;

 protected:
  LPBYTE elementBytes;
  int elementSize;
  int count;
  int capacity;
};

}  // namespace SkinUI
