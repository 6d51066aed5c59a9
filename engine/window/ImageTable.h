// The pictures of one paint manager, loaded once and kept under the name they were asked
// for (compared case-sensitively), plus the background-transparency flag that makes every
// picture of a transparent window draw blended. Records handed out stay where they are
// until their entry is removed or the table goes, also when the pictures are reloaded.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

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
  // Takes over a bitmap. A name already in the table keeps its entry and the bitmap is
  // freed, so that the caller never holds what was released.
  TImageInfo* Add(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha);
  bool Remove(LPCWSTR name);
  void RemoveAll();
  // Loads every picture again from where it came from; true when any changed.
  bool ReloadAll();

  void SetAlphaBackground(bool alpha) { alphaBackground = alpha; }
  bool IsAlphaBackground() const { return alphaBackground; }

 private:
  struct ImageRelease {
    void operator()(TImageInfo* image) const;
  };
  using ImagePtr = std::unique_ptr<TImageInfo, ImageRelease>;

  TImageInfo* Enter(LPCWSTR name, ImagePtr image);

  std::unordered_map<std::wstring, ImagePtr> images;
  bool alphaBackground = false;
};

}  // namespace SkinUI
