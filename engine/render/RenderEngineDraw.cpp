// Drawing pictures: image descriptions, nine-grid bitmap parts and the software blend.
#include <algorithm>

#include "engine/core/SkinRect.h"
#include "engine/render/BlendRoutines.h"
#include "engine/render/DibSection.h"
#include "engine/render/GdiObject.h"
#include "engine/render/ImageDescription.h"
#include "engine/render/MemoryDC.h"
#include "engine/render/ObjectSelection.h"
#include "engine/render/PictureAtScale.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// One picture of a description, drawn from the reader's state.
void DrawDescribedImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcPaint,
                        const CImageDescription& state) {
  if (state.imageName.IsEmpty()) return;
  TImageInfo* image = pManager->GetImageEx(
      state.imageName, state.resourceType.IsEmpty() ? nullptr : state.resourceType.GetData(),
      state.mask);
  if (image == nullptr) return;
  if (!RectsOverlap(state.dest, state.item) || !RectsOverlap(state.dest, rcPaint)) return;
  // Source and corners are 96-DPI units: at the window's scale the corners are that many
  // device pixels in the picture part drawn for the scale as on the screen, unstretched.
  const CDpiScale& scale = pManager->GetScale();
  const TPicturePart part = PicturePartAtScale(*image, state.source, scale);
  CRenderEngine::DrawImage(hDC, part.bitmap, state.dest, rcPaint, part.source,
                           scale.ScaleMargins(state.corners), image->hasAlpha, state.fade,
                           state.hole, state.xtiled, state.ytiled);
}

// Draws the pieces of one DrawImage call, either all blended or all copied.
class CPieceDrawer {
 public:
  CPieceDrawer(HDC target, HDC source, const RECT& rcPaint, bool blended, BYTE fade)
      : targetDC(target), sourceDC(source), paintArea(rcPaint), blendPieces(blended) {
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = fade;
    blend.AlphaFormat = AC_SRC_ALPHA;
    alphaBlend = GetBlendRoutines().alphaBlend;
  }

  // A piece whose destination misses the paint rectangle is skipped; one that touches it
  // is drawn whole and left to the device context's clip region. A piece that reaches
  // outside GDI's coordinate space (2^27 each way, Windows NT's limit) is skipped too: GDI
  // cannot draw it, and Wine's blits were seen to run past their buffers trying (a control
  // of a skin sized 2^31 - 1 high).
  void Draw(int x, int y, int width, int height, int sx, int sy, int sw, int sh,
            bool unscaledCopy = false) const {
    if (!InGdiSpace(x, width) || !InGdiSpace(y, height)) return;
    const RECT piece = {x, y, x + width, y + height};
    if (!RectsOverlap(piece, paintArea)) return;
    if (blendPieces) {
      alphaBlend(targetDC, x, y, width, height, sourceDC, sx, sy, sw, sh, blend);
    } else if (unscaledCopy) {
      ::BitBlt(targetDC, x, y, width, height, sourceDC, sx, sy, SRCCOPY);
    } else {
      ::StretchBlt(targetDC, x, y, width, height, sourceDC, sx, sy, sw, sh, SRCCOPY);
    }
  }

  // The middle cell M from the source middle (sx, sy, sw, sh), stretched or tiled. Tiles
  // are cut, never scaled, in the tiled direction; rows and columns that cannot touch the
  // paint rectangle are not visited.
  void DrawMiddle(const RECT& m, int sx, int sy, int sw, int sh, bool xtiled, bool ytiled) const {
    if (!RectsOverlap(m, paintArea)) return;
    if (!xtiled && !ytiled) {
      Draw(m.left, m.top, RectWidth(m), RectHeight(m), sx, sy, sw, sh);
      return;
    }
    if ((xtiled && sw <= 0) || (ytiled && sh <= 0)) return;
    const int stepX = xtiled ? sw : RectWidth(m);
    const int stepY = ytiled ? sh : RectHeight(m);
    const int firstX = FirstTile(m.left, stepX, paintArea.left);
    const int firstY = FirstTile(m.top, stepY, paintArea.top);
    for (int y = firstY; y < m.bottom && y < paintArea.bottom; y += stepY) {
      const int th = std::min<int>(stepY, m.bottom - y);
      for (int x = firstX; x < m.right && x < paintArea.right; x += stepX) {
        const int tw = std::min<int>(stepX, m.right - x);
        if (xtiled && ytiled) {
          Draw(x, y, tw, th, sx, sy, tw, th, true);
        } else if (xtiled) {
          Draw(x, y, tw, th, sx, sy, tw, sh);
        } else {
          Draw(x, y, tw, th, sx, sy, sw, th);
        }
      }
    }
  }

 private:
  static bool InGdiSpace(int from, int extent) {
    const long long kLimit = 1LL << 27;
    const long long to = static_cast<long long>(from) + extent;
    return from > -kLimit && from < kLimit && to > -kLimit && to < kLimit;
  }

  // The origin of the first tile that reaches `paintStart`.
  static int FirstTile(int origin, int step, int paintStart) {
    if (paintStart <= origin) return origin;
    return origin + ((paintStart - origin) / step) * step;
  }

  HDC targetDC;
  HDC sourceDC;
  RECT paintArea;
  bool blendPieces;
  BLENDFUNCTION blend;
  LPALPHABLEND alphaBlend;
};

}  // namespace

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                    const RECT& rcPaint, LPCWSTR pStrImage, LPCWSTR pStrModify) {
  if (pManager == nullptr || hDC == nullptr) return false;
  CImageDescription state(pStrImage, rcItem, pManager->GetScale());
  const CImageDescription::DrawCallback draw = [&](const CImageDescription& pending) {
    DrawDescribedImage(hDC, pManager, rcPaint, pending);
  };
  state.Read(pStrImage, draw);
  state.Read(pStrModify, draw);
  draw(state);
  return true;
}

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, bool alphaChannel,
                              BYTE uFade, bool hole, bool xtiled, bool ytiled) {
  if (hDC == nullptr || hBitmap == nullptr) return;
  CMemoryDC clone(hDC);
  if (!clone) return;
  CObjectSelection selection(clone.Get(), hBitmap);
  if (!selection.Succeeded()) return;
  ::SetStretchBltMode(hDC, HALFTONE);

  const RECT& d = rc;
  const RECT& s = rcBmpPart;
  const int cl = rcCorners.left, ct = rcCorners.top, cr = rcCorners.right, cb = rcCorners.bottom;
  const bool blended = alphaChannel || uFade < 255;

  if (!blended && RectWidth(d) == RectWidth(s) && RectHeight(d) == RectHeight(s) && cl == 0 &&
      ct == 0 && cr == 0 && cb == 0) {
    RECT part;
    if (::IntersectRect(&part, &d, &rcPaint)) {
      ::BitBlt(hDC, part.left, part.top, RectWidth(part), RectHeight(part), clone.Get(),
               s.left + part.left - d.left, s.top + part.top - d.top, SRCCOPY);
    }
    return;
  }

  const CPieceDrawer pieces(hDC, clone.Get(), rcPaint, blended, uFade);
  const int dw = RectWidth(d) - cl - cr, dh = RectHeight(d) - ct - cb;
  const int sw = RectWidth(s) - cl - cr, sh = RectHeight(s) - ct - cb;
  if (!hole) {
    const RECT middle = {d.left + cl, d.top + ct, d.right - cr, d.bottom - cb};
    pieces.DrawMiddle(middle, s.left + cl, s.top + ct, sw, sh, xtiled, ytiled);
  }
  if (cl > 0 && ct > 0) pieces.Draw(d.left, d.top, cl, ct, s.left, s.top, cl, ct);
  if (ct > 0) pieces.Draw(d.left + cl, d.top, dw, ct, s.left + cl, s.top, sw, ct);
  if (cr > 0 && ct > 0) pieces.Draw(d.right - cr, d.top, cr, ct, s.right - cr, s.top, cr, ct);
  if (cl > 0) pieces.Draw(d.left, d.top + ct, cl, dh, s.left, s.top + ct, cl, sh);
  if (cr > 0) pieces.Draw(d.right - cr, d.top + ct, cr, dh, s.right - cr, s.top + ct, cr, sh);
  if (cl > 0 && cb > 0) {
    pieces.Draw(d.left, d.bottom - cb, cl, cb, s.left, s.bottom - cb, cl, cb);
  }
  if (cb > 0) pieces.Draw(d.left + cl, d.bottom - cb, dw, cb, s.left + cl, s.bottom - cb, sw, cb);
  if (cr > 0 && cb > 0) {
    pieces.Draw(d.right - cr, d.bottom - cb, cr, cb, s.right - cr, s.bottom - cb, cr, cb);
  }
}

namespace {

// A 32-bit top-down DIB section selected into its own memory context.
class CPixelSurface {
 public:
  // Members are made in declaration order: context, section (filling pixelBits), selection.
  CPixelSurface(HDC compatibleWith, int width, int height)
      : dc(compatibleWith),
        bitmap(dc ? CreateDibSection32(dc.Get(), width, height, &pixelBits) : nullptr),
        selection(dc.Get(), bitmap.Get()) {}
  CPixelSurface(const CPixelSurface&) = delete;
  CPixelSurface& operator=(const CPixelSurface&) = delete;

  bool Ok() const { return pixelBits != nullptr && selection.Succeeded(); }
  HDC DC() const { return dc.Get(); }
  DWORD* Bits() const { return static_cast<DWORD*>(pixelBits); }

 private:
  CMemoryDC dc;
  void* pixelBits = nullptr;
  CGdiObject<HBITMAP> bitmap;
  CObjectSelection selection;
};

// One channel of premultiplied source-over: source scaled by the constant alpha plus the
// destination scaled by what the source leaves (`remaining` out of 65025).
inline DWORD BlendChannel(DWORD source, DWORD destination, DWORD constant, DWORD remaining) {
  const DWORD value = (source * constant * 255 + destination * remaining + 32512) / 65025;
  return value > 255 ? 255 : value;
}

}  // namespace

BOOL WINAPI CRenderEngine::SoftwareAlphaBlend(HDC hDC, int nDestX, int nDestY, int nDestWidth,
                                              int nDestHeight, HDC hSrcDC, int nSrcX, int nSrcY,
                                              int wSrc, int hSrc, BLENDFUNCTION ftn) {
  if (hDC == nullptr || hSrcDC == nullptr || nDestWidth <= 0 || nDestHeight <= 0 || wSrc <= 0 ||
      hSrc <= 0) {
    return FALSE;
  }
  CPixelSurface source(hDC, nDestWidth, nDestHeight);
  CPixelSurface destination(hDC, nDestWidth, nDestHeight);
  if (!source.Ok() || !destination.Ok()) return FALSE;
  // Pixels are dropped or repeated, never mixed, so the source stays premultiplied.
  ::SetStretchBltMode(source.DC(), COLORONCOLOR);
  ::StretchBlt(source.DC(), 0, 0, nDestWidth, nDestHeight, hSrcDC, nSrcX, nSrcY, wSrc, hSrc,
               SRCCOPY);
  ::BitBlt(destination.DC(), 0, 0, nDestWidth, nDestHeight, hDC, nDestX, nDestY, SRCCOPY);
  ::GdiFlush();

  const DWORD constant = ftn.SourceConstantAlpha;
  const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
  const size_t count = static_cast<size_t>(nDestWidth) * nDestHeight;
  const DWORD* src = source.Bits();
  DWORD* dst = destination.Bits();
  for (size_t i = 0; i < count; ++i) {
    const DWORD s = src[i];
    const DWORD d = dst[i];
    const DWORD alpha = perPixel ? (s >> 24) : 255;
    const DWORD remaining = 65025 - alpha * constant;
    if (remaining == 65025) continue;  // the source leaves the destination as it is
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      result |= BlendChannel((s >> shift) & 0xFF, (d >> shift) & 0xFF, constant, remaining)
                << shift;
    }
    dst[i] = result;
  }
  ::BitBlt(hDC, nDestX, nDestY, nDestWidth, nDestHeight, destination.DC(), 0, 0, SRCCOPY);
  return TRUE;
}

}  // namespace SkinUI
