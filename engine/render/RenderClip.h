// A scoped clip region: a generating call narrows a device context's clip and the
// destructor puts back the clip box that was in force before. Clips nest by scope.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CRenderClip {
 public:
  CRenderClip();
  ~CRenderClip();
  CRenderClip(const CRenderClip&) = delete;
  CRenderClip& operator=(const CRenderClip&) = delete;

  // Intersects the context's clip with `rc`.
  static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);
  // Intersects the context's clip with `rc` and a rounded rectangle over `rcItem`.
  static void GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height,
                                CRenderClip& clip);
  // Steps outside the clip (back to the previous clip box) and back in; nothing for a clip
  // whose rectangle held the whole clip in force, which generating left as it was.
  static void UseOldClipBegin(HDC hDC, CRenderClip& clip);
  static void UseOldClipEnd(HDC hDC, CRenderClip& clip);

  RECT clipRect;
  HDC clipDC;
  HRGN clipRegion;
  HRGN previousRegion;

 private:
  // Keeps the current clip box as the previous region and stores context and rectangle;
  // regions of an earlier generating call on the same object are given back first.
  static void Begin(HDC hDC, const RECT& rc, CRenderClip& clip);
  void Release();
};

}  // namespace SkinUI
