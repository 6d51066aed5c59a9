// One entry of a paint manager's font table (and its default font).
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"

namespace SkinUI {

struct TFontInfo {
  HFONT font = nullptr;
  CSkinString faceName;
  int size = 0;  // character height in pixels as passed; the font has height -size
  bool bold = false;
  bool underline = false;
  bool italic = false;
  TEXTMETRICW metrics = {};  // all zero until measured
};

}  // namespace SkinUI
