/*
 * Keeps resampled bitmaps in a list searched by part and size; handles from Get stay valid only
 * until Clear or destruction.
 */
#include "engine/render/PicturePartCache.h"

#include "engine/render/PictureScaler.h"

namespace SkinUI {

CPicturePartCache::~CPicturePartCache() { Clear(); }

HBITMAP CPicturePartCache::Get(HBITMAP picture, const RECT& part, SIZE size) {
  for (const Entry& entry : entries) {
    const RECT& kept = entry.part;
    // The picture itself is not compared, so Clear must run before another one is used.
    if (kept.left == part.left && kept.top == part.top && kept.right == part.right &&
        kept.bottom == part.bottom && entry.size.cx == size.cx && entry.size.cy == size.cy) {
      return entry.bitmap;
    }
  }
  HBITMAP made = ResamplePicturePart(picture, part, size);
  // Failures are not stored; the next call tries again.
  if (made == nullptr) return nullptr;
  entries.push_back(Entry{part, size, made});
  return made;
}

void CPicturePartCache::Clear() {
  for (const Entry& entry : entries) ::DeleteObject(entry.bitmap);
  entries.clear();
}

}  // namespace SkinUI
