#include "engine/render/PicturePartCache.h"

#include "engine/render/PictureScaler.h"

namespace SkinUI {

CPicturePartCache::~CPicturePartCache() { Clear(); }

HBITMAP CPicturePartCache::Get(HBITMAP picture, const RECT& part, SIZE size) {
  for (const Entry& entry : entries) {
    if (::EqualRect(&entry.part, &part) && entry.size.cx == size.cx && entry.size.cy == size.cy) {
      return entry.bitmap;
    }
  }
  HBITMAP made = ResamplePicturePart(picture, part, size);
  if (made == nullptr) return nullptr;
  entries.push_back(Entry{part, size, made});
  return made;
}

void CPicturePartCache::Clear() {
  for (const Entry& entry : entries) ::DeleteObject(entry.bitmap);
  entries.clear();
}

}  // namespace SkinUI
