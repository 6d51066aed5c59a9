// Where the pieces of a drawn window shadow go in one paint: the destination rectangles of
// the four corners and the four edges, in window coordinates.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

struct TWindowShadowInfo {
  RECT topLeft;
  RECT topRight;
  RECT bottomLeft;
  RECT bottomRight;
  RECT top;
  RECT bottom;
  RECT left;
  RECT right;
};

}  // namespace SkinUI
