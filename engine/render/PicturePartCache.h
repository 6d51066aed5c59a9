// Parts of one picture resampled to the size they take at another display scale. A part is
// made the first time it is drawn at a size and kept until the picture or the scale
// changes; the cache deletes every bitmap it made.
#pragma once

#include <vector>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CPicturePartCache {
 public:
  CPicturePartCache() = default;
  ~CPicturePartCache();
  CPicturePartCache(const CPicturePartCache&) = delete;
  CPicturePartCache& operator=(const CPicturePartCache&) = delete;

  // `part` of `picture` (a 32-bit premultiplied bitmap) resampled to `size`: the kept one,
  // or one made now; null when it cannot be made.
  HBITMAP Get(HBITMAP picture, const RECT& part, SIZE size);
  void Clear();
  size_t Count() const { return entries.size(); }

 private:
  struct Entry {
    RECT part;
    SIZE size;
    HBITMAP bitmap;
  };
  std::vector<Entry> entries;
};

}  // namespace SkinUI
