#include "engine/core/Point.h"

namespace SkinUI {

CPoint::CPoint() { x = y = 0; }

CPoint::CPoint(const POINT& src) {
  x = src.x;
  y = src.y;
}

CPoint::CPoint(int iX, int iY) {
  x = iX;
  y = iY;
}

// Mouse coordinates left of or above the window arrive as negative 16-bit values.
CPoint::CPoint(LPARAM lParam) {
  x = GET_X_LPARAM(lParam);
  y = GET_Y_LPARAM(lParam);
}

}  // namespace SkinUI
