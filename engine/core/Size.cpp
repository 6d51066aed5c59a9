/*
 * Fills the two inherited SIZE fields from zeros, another SIZE, a RECT's extents or two numbers.
 */
#include "engine/core/Size.h"

namespace SkinUI {

CSize::CSize() { cx = cy = 0; }

CSize::CSize(const SIZE& src) {
  cx = src.cx;
  cy = src.cy;
}

CSize::CSize(const RECT rc) {
  cx = rc.right - rc.left;
  cy = rc.bottom - rc.top;
}

CSize::CSize(int iCx, int iCy) {
  cx = iCx;
  cy = iCy;
}

}  // namespace SkinUI
