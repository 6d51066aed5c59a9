/*
 * Works in place on the four inherited RECT fields, either directly or by handing the object
 * itself to the Win32 rectangle functions. Edges are stored as given, so width and height can come
 * out negative until Normalize swaps them.
 */
#include "engine/core/SkinRect.h"

namespace SkinUI {

CSkinRect::CSkinRect() { left = top = right = bottom = 0; }

CSkinRect::CSkinRect(const RECT& src) {
  left = src.left;
  top = src.top;
  right = src.right;
  bottom = src.bottom;
}

CSkinRect::CSkinRect(int iLeft, int iTop, int iRight, int iBottom) {
  left = iLeft;
  top = iTop;
  right = iRight;
  bottom = iBottom;
}

int CSkinRect::GetWidth() const { return right - left; }

int CSkinRect::GetHeight() const { return bottom - top; }

void CSkinRect::Empty() { left = top = right = bottom = 0; }

bool CSkinRect::IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

// Compares the edges as they stand, so a null rectangle counts as the point (0,0): joining
// (10,10,20,20) to it gives (0,0,20,20), where Union skips the empty one and gives (10,10,20,20).
void CSkinRect::Join(const RECT& rc) {
  if (rc.left < left) left = rc.left;
  if (rc.top < top) top = rc.top;
  if (rc.right > right) right = rc.right;
  if (rc.bottom > bottom) bottom = rc.bottom;
}

void CSkinRect::ResetOffset() { ::OffsetRect(this, -left, -top); }

void CSkinRect::Normalize() {
  if (left > right) {
    const LONG t = left;
    left = right;
    right = t;
  }
  if (top > bottom) {
    const LONG t = top;
    top = bottom;
    bottom = t;
  }
}

void CSkinRect::Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }

void CSkinRect::Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }

void CSkinRect::Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }

void CSkinRect::Union(CSkinRect& rc) { ::UnionRect(this, this, &rc); }

}  // namespace SkinUI
