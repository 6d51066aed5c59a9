// The pictures of one paint manager, loaded once and kept under the name they were asked
// for (compared case-sensitively), plus the background-transparency flag that makes every
// picture of a transparent window draw blended. Records handed out stay where they are
// until their entry is removed or the table goes, also when the pictures are reloaded.
//
// The table has its window's display scale. At a scale of a whole number of percent other
// than 100 a picture of the skin is looked for first as drawn for that scale
// (PictureNameForScale: loginBg@150.png) and, where the skin has none, as it is; a new
// scale loads every picture again in that way. Pictures made by code keep their bitmap.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

class CImageTable {
 public:
  CImageTable() = default;
  CImageTable(const CImageTable&) = delete;
  CImageTable& operator=(const CImageTable&) = delete;

  TImageInfo* Find(LPCWSTR name) const;
  // Loads a picture by name (a file or archive entry), or by the resource number at the
  // start of the name when `type` is given. A name already in the table keeps its entry.
  TImageInfo* Load(LPCWSTR name, LPCWSTR type, DWORD mask);
  // Takes over a bitmap made for `madeFor`. A name already in the table keeps its entry and
  // the bitmap is freed, so that the caller never holds what was released.
  TImageInfo* Add(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha,
                  const CDpiScale& madeFor);
  bool Remove(LPCWSTR name);
  void RemoveAll();
  // Loads every picture again from where it came from; true when any changed.
  bool ReloadAll();
  // Takes a new display scale: every picture of the skin is loaded again for it, and the
  // parts resampled for the old one are dropped.
  void SetScale(const CDpiScale& newScale);

  void SetAlphaBackground(bool alpha) { alphaBackground = alpha; }
  bool IsAlphaBackground() const { return alphaBackground; }

 private:
  struct ImageRelease {
    void operator()(TImageInfo* image) const;
  };
  using ImagePtr = std::unique_ptr<TImageInfo, ImageRelease>;

  TImageInfo* Enter(LPCWSTR name, ImagePtr image);
  bool Reload(bool madeByCodeToo);
  // The picture of `name` for the table's scale, or as it is; null when there is neither.
  ImagePtr LoadForScale(LPCWSTR name, LPCWSTR type, DWORD mask) const;

  std::unordered_map<std::wstring, ImagePtr> images;
  bool alphaBackground = false;
  CDpiScale scale;
};

}  // namespace SkinUI
