// One loaded picture of a paint manager's image table.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"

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
};

}  // namespace SkinUI
