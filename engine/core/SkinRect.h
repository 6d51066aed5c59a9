// A Win32 RECT with the arithmetic the engine needs; usable wherever a RECT is.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CSkinRect : public tagRECT {
 public:
  CSkinRect();
  CSkinRect(const RECT& src);
  CSkinRect(int iLeft, int iTop, int iRight, int iBottom);

  int GetWidth() const;
  int GetHeight() const;
  void Empty();
  bool IsNull() const;
  void Join(const RECT& rc);
  void ResetOffset();
  void Normalize();
  void Offset(int cx, int cy);
  void Inflate(int cx, int cy);
  void Deflate(int cx, int cy);
  void Union(CSkinRect& rc);
};

// For code that holds plain RECTs and should not copy them into a CSkinRect to ask.
inline int RectWidth(const RECT& rc) { return rc.right - rc.left; }
inline int RectHeight(const RECT& rc) { return rc.bottom - rc.top; }
// True when the two rectangles share at least one pixel.
inline bool RectsOverlap(const RECT& a, const RECT& b) {
  RECT common;
  return ::IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace SkinUI
