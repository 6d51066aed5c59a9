/*
 * Hashes a key to one of a fixed number of buckets and walks that bucket's doubly linked chain,
 * comparing keys exactly. The table does not grow with its content, and Resize throws the items
 * away instead of spreading them anew. A bucketCount of 0, left by a failed allocation or by
 * Resize(0), marks a map without a table, so the methods test for it before taking the modulo. New
 * and recently found items go to the head of their chain, which changes the order that GetAt and
 * ForEach walk.
 */
#include "engine/core/StdStringPtrMap.h"

#include <new>

namespace SkinUI {

namespace {

constexpr int kMinBuckets = 16;

// h = h * 33 + c over the key's characters from the last to the first, modulo 2^32.
UINT HashKey(LPCWSTR key) {
  // For L"ab" this gives 98 and then 98 * 33 + 97 = 3331, which in a table of 83 buckets is bucket
  // 11.
  UINT h = 0;
  const size_t length = wcslen(key);
  for (size_t i = length; i > 0; --i) {
    h = (h << 5) + h + static_cast<WCHAR>(key[i - 1]);
  }
  return h;
}

// Keys follow the string's rule: a null text is the empty text.
LPCWSTR KeyText(LPCWSTR key) { return key == nullptr ? L"" : key; }

}  // namespace

CStdStringPtrMap::CStdStringPtrMap(int nSize) : buckets(nullptr), bucketCount(0), count(0) {
  Resize(nSize < kMinBuckets ? kMinBuckets : nSize);
}

CStdStringPtrMap::~CStdStringPtrMap() { Resize(0); }

void CStdStringPtrMap::Resize(int nSize) {
  if (buckets != nullptr) {
    for (int i = 0; i < bucketCount; ++i) {
      TITEM* pItem = buckets[i];
      while (pItem != nullptr) {
        // Read before the delete, which takes the link with it.
        TITEM* pNext = pItem->pNext;
        delete pItem;
        pItem = pNext;
      }
    }
    delete[] buckets;
    buckets = nullptr;
  }
  bucketCount = 0;
  count = 0;
  if (nSize > 0) {
    // The trailing parentheses set the heads to null, which is how an empty chain is recognised.
    buckets = new (std::nothrow) TITEM*[nSize]();
    if (buckets != nullptr) bucketCount = nSize;
  }
}

LPVOID CStdStringPtrMap::Find(LPCWSTR key, bool optimize) const {
  if (bucketCount == 0 || count == 0) return nullptr;
  key = KeyText(key);
  TITEM** ppHead = &buckets[HashKey(key) % static_cast<UINT>(bucketCount)];
  for (TITEM* pItem = *ppHead; pItem != nullptr; pItem = pItem->pNext) {
    if (pItem->Key == key) {
      // Relinks although the method is const, so code that looks up keys during a walk must pass
      // false for optimize.
      if (optimize && pItem != *ppHead) {
        // Unlink (it has a predecessor, not being the head) and relink as the head.
        pItem->pPrev->pNext = pItem->pNext;
        if (pItem->pNext != nullptr) pItem->pNext->pPrev = pItem->pPrev;
        pItem->pPrev = nullptr;
        pItem->pNext = *ppHead;
        (*ppHead)->pPrev = pItem;
        *ppHead = pItem;
      }
      return pItem->Data;
    }
  }
  return nullptr;
}

bool CStdStringPtrMap::Insert(LPCWSTR key, LPVOID pData) {
  if (bucketCount == 0) return false;
  key = KeyText(key);
  if (Find(key) != nullptr) return false;
  TITEM* pItem = new (std::nothrow) TITEM;
  if (pItem == nullptr) return false;
  pItem->Key = key;
  pItem->Data = pData;
  TITEM** ppHead = &buckets[HashKey(key) % static_cast<UINT>(bucketCount)];
  pItem->pPrev = nullptr;
  pItem->pNext = *ppHead;
  if (*ppHead != nullptr) (*ppHead)->pPrev = pItem;
  *ppHead = pItem;
  ++count;
  return true;
}

LPVOID CStdStringPtrMap::Set(LPCWSTR key, LPVOID pData) {
  if (bucketCount == 0) return pData;
  key = KeyText(key);
  if (count > 0) {
    const UINT slot = HashKey(key) % static_cast<UINT>(bucketCount);
    // Walks the chain itself because Find answers null both for a missing key and for a stored
    // null.
    for (TITEM* pItem = buckets[slot]; pItem != nullptr; pItem = pItem->pNext) {
      if (pItem->Key == key) {
        LPVOID pOld = pItem->Data;
        pItem->Data = pData;
        return pOld;
      }
    }
  }
  Insert(key, pData);
  return nullptr;
}

bool CStdStringPtrMap::Remove(LPCWSTR key) {
  if (bucketCount == 0 || count == 0) return false;
  key = KeyText(key);
  TITEM** ppHead = &buckets[HashKey(key) % static_cast<UINT>(bucketCount)];
  for (TITEM* pItem = *ppHead; pItem != nullptr; pItem = pItem->pNext) {
    if (pItem->Key == key) {
      if (pItem->pPrev != nullptr) {
        pItem->pPrev->pNext = pItem->pNext;
      } else {
        *ppHead = pItem->pNext;
      }
      if (pItem->pNext != nullptr) pItem->pNext->pPrev = pItem->pPrev;
      delete pItem;
      --count;
      return true;
    }
  }
  return false;
}

// Keeps the bucket count: the argument is passed by value, so Resize can clear the member first.
void CStdStringPtrMap::RemoveAll() { Resize(bucketCount); }

int CStdStringPtrMap::GetSize() const { return count; }

LPCWSTR CStdStringPtrMap::GetAt(int iIndex) const {
  if (bucketCount == 0 || count == 0 || iIndex < 0) return nullptr;
  int pos = 0;
  for (int i = bucketCount - 1; i >= 0; --i) {
    for (TITEM* pItem = buckets[i]; pItem != nullptr; pItem = pItem->pNext) {
      // The pointer leads into the item's key and is dead once the item is removed.
      if (pos++ == iIndex) return pItem->Key.GetData();
    }
  }
  return nullptr;
}

LPCWSTR CStdStringPtrMap::operator[](int nIndex) const { return GetAt(nIndex); }

}  // namespace SkinUI
