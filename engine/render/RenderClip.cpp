#include "engine/render/RenderClip.h"

#include "engine/render/GdiObject.h"

namespace SkinUI {

CRenderClip::CRenderClip()
    : clipRect(), clipDC(nullptr), clipRegion(nullptr), previousRegion(nullptr) {}

CRenderClip::~CRenderClip() {
  // Selecting copies the region, so Release may delete both handles afterwards.
  if (clipDC != nullptr && previousRegion != nullptr) ::SelectClipRgn(clipDC, previousRegion);
  Release();
}

void CRenderClip::Release() {
  if (clipRegion != nullptr) ::DeleteObject(clipRegion);
  if (previousRegion != nullptr) ::DeleteObject(previousRegion);
  clipRegion = nullptr;
  previousRegion = nullptr;
}

void CRenderClip::Begin(HDC hDC, const RECT& rc, CRenderClip& clip) {
  clip.Release();
  RECT box = {};
  ::GetClipBox(hDC, &box);
  // Only the bounding box is kept: a clip of two separate rectangles comes back as one box around
  // both.
  clip.previousRegion = ::CreateRectRgnIndirect(&box);
  clip.clipDC = hDC;
  clip.clipRect = rc;
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
  // A rectangle that holds the whole clip in force changes nothing: the clip stays, and the
  // object restores nothing (nested containers over a small paint rectangle all land here,
  // and two regions each cost more than drawing a button's picture).
  RECT box = {};
  const int kind = ::GetClipBox(hDC, &box);
  if (kind == NULLREGION || (kind != ERROR && box.left >= rc.left && box.top >= rc.top &&
                             box.right <= rc.right && box.bottom <= rc.bottom)) {
    clip.Release();
    clip.clipDC = nullptr;
    clip.clipRect = rc;
    return;
  }
  Begin(hDC, rc, clip);
  clip.clipRegion = ::CreateRectRgnIndirect(&rc);
  if (clip.clipRegion != nullptr) ::ExtSelectClipRgn(hDC, clip.clipRegion, RGN_AND);
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height,
                                    CRenderClip& clip) {
  Begin(hDC, rc, clip);
  clip.clipRegion = ::CreateRectRgnIndirect(&rc);
  const CGdiObject<HRGN> rounded(::CreateRoundRectRgn(rcItem.left, rcItem.top, rcItem.right + 1,
                                                      rcItem.bottom + 1, width, height));
  // If the rounded region could not be created, the clip stays the plain rectangle.
  if (clip.clipRegion != nullptr && rounded) {
    ::CombineRgn(clip.clipRegion, clip.clipRegion, rounded.Get(), RGN_AND);
  }
  if (clip.clipRegion != nullptr) ::ExtSelectClipRgn(hDC, clip.clipRegion, RGN_AND);
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) {
  // A clip that changed nothing has nothing to step out of (a null region would lift the
  // clip altogether).
  if (clip.clipDC == nullptr) return;
  ::SelectClipRgn(hDC, clip.previousRegion);
}

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) {
  if (clip.clipDC == nullptr) return;
  ::SelectClipRgn(hDC, clip.clipRegion);
}

}  // namespace SkinUI
