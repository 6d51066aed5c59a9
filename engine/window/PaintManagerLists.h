// What the paint manager does with its registration lists and its maps of owned values, in
// one place for all of its source files.
#pragma once

#include "engine/core/StdPtrArray.h"
#include "engine/core/StdStringPtrMap.h"

namespace SkinUI {

// Removes the first entry equal to the pointer; false when it was never in the list.
inline bool RemoveFirstEntry(CStdPtrArray& list, LPVOID entry) {
  const int index = list.Find(entry);
  return index >= 0 && list.Remove(index);
}

// Hands every value of a map that owns its values to `release` (called with the LPVOID
// value), then empties the map.
template <typename Release>
void ReleaseAllValues(CStdStringPtrMap& map, Release release) {
  for (int i = 0; i < map.GetSize(); ++i) {
    if (LPCWSTR key = map.GetAt(i)) release(map.Find(key, false));
  }
  map.RemoveAll();
}

}  // namespace SkinUI
