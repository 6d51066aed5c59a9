// One loaded picture of a paint manager's image table.
#pragma once

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/render/PicturePartCache.h"

namespace SkinUI {

// The longest side of a picture the engine loads; a header that claims more is corrupt or
// hostile.
const int kMaxPictureSide = 16384;

struct TImageInfo {
  // 32-bit top-down DIB section; blue, green, red, alpha in memory, colours premultiplied.
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  // The picture must be drawn with alpha blending.
  bool hasAlpha = false;
  // Windows resource type the picture came from; empty for files and archive entries.
  CSkinString resourceType;
  // Colour key (0xAARRGGBB) it was loaded with; 0 when none.
  DWORD mask = 0;
  // The display scale the bitmap was made for: 100 % for a picture of the skin, the scale
  // of its name for a picture made for one (name@150.png), the window's for one made by
  // code at that scale. Sources and corners of descriptions, in 96-DPI units, are scaled by
  // it into the bitmap's pixels.
  CDpiScale scale;
  // Entered by code as a bitmap (AddImage with a bitmap), not loaded from the skin.
  bool madeByCode = false;
  // Parts of the bitmap resampled to another scale, as drawing asked for them.
  CPicturePartCache scaledParts;
};

}  // namespace SkinUI
