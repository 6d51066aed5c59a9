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
#include "engine/render/SourcePixels.h"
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
                           state.hole, state.xtiled, state.ytiled, pManager->GetPictureDC());
}

// Draws the pieces of one DrawImage call, either all blended or all copied.
class CPieceDrawer {
 public:
  CPieceDrawer(HDC target, HDC source, const CSourcePixels& pixels, const RECT& rcPaint,
               bool blended, BYTE fade)
      : targetDC(target),
        sourceDC(source),
        sourcePixels(pixels),
        paintArea(rcPaint),
        blendPieces(blended) {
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
  //
  // A piece stretched along a direction in which its source does not change (the edges and
  // the middle of a window background, most often) is drawn from the source's first column
  // or row, and only where it meets the paint rectangle: the same pixels, without stretching
  // the whole piece to draw a few of them (a button's hover) or filtering a picture of one
  // colour (a full repaint).
  void Draw(int x, int y, int width, int height, int sx, int sy, int sw, int sh,
            bool unscaledCopy = false) const {
    if (!InGdiSpace(x, width) || !InGdiSpace(y, height)) return;
    const RECT piece = {x, y, x + width, y + height};
    if (!RectsOverlap(piece, paintArea)) return;
    bool narrowed = false;
    if (!unscaledCopy && sw > 1 && sw != width && sh > 0 &&
        sourcePixels.EachRowOneColour(sx, sy, sw, sh)) {
      sw = 1;
      Clip(x, width, paintArea.left, paintArea.right);
      narrowed = true;
    }
    if (!unscaledCopy && sh > 1 && sh != height && sw > 0 &&
        sourcePixels.EachColumnOneColour(sx, sy, sw, sh)) {
      sh = 1;
      Clip(y, height, paintArea.top, paintArea.bottom);
      narrowed = true;
    }
    // Across its stretch such a piece is drawn one to one: cut there too, source and
    // destination alike.
    if (narrowed && sw > 1 && sw == width) {
      const int from = x;
      Clip(x, width, paintArea.left, paintArea.right);
      sx += x - from;
      sw = width;
    }
    if (narrowed && sh > 1 && sh == height) {
      const int from = y;
      Clip(y, height, paintArea.top, paintArea.bottom);
      sy += y - from;
      sh = height;
    }
    // Blending fully opaque pixels without a constant alpha copies them; drawn unstretched
    // or from a single row or column, the copy is the same pixels whatever the stretching.
    const bool copies = (sw == width || sw == 1) && (sh == height || sh == 1);
    const bool blendHere = blendPieces && (!copies || blend.SourceConstantAlpha != 255 ||
                                           !sourcePixels.Opaque(sx, sy, sw, sh));
    if (blendHere) {
      alphaBlend(targetDC, x, y, width, height, sourceDC, sx, sy, sw, sh, blend);
    } else if (unscaledCopy || (sw == width && sh == height)) {
      ::BitBlt(targetDC, x, y, width, height, sourceDC, sx, sy, SRCCOPY);
    } else if (narrowed) {
      // Repeating a row or column gives the same pixels in every stretch mode; the plainest
      // is the fastest.
      const int mode = ::SetStretchBltMode(targetDC, COLORONCOLOR);
      ::StretchBlt(targetDC, x, y, width, height, sourceDC, sx, sy, sw, sh, SRCCOPY);
      ::SetStretchBltMode(targetDC, mode);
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

  // Cuts the span [from, from + extent) to [low, high); the piece overlaps the paint
  // rectangle, so something is left.
  static void Clip(int& from, int& extent, LONG low, LONG high) {
    const int start = std::max<int>(from, low);
    const int end = std::min<int>(from + extent, high);
    from = start;
    extent = end - start;
  }

  // The origin of the first tile that reaches `paintStart`.
  static int FirstTile(int origin, int step, int paintStart) {
    if (paintStart <= origin) return origin;
    return origin + ((paintStart - origin) / step) * step;
  }

  HDC targetDC;
  HDC sourceDC;
  const CSourcePixels& sourcePixels;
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
                              BYTE uFade, bool hole, bool xtiled, bool ytiled, HDC pictureDC) {
  if (hDC == nullptr || hBitmap == nullptr) return;
  CMemoryDC clone;
  if (pictureDC == nullptr && !clone.Create(hDC)) return;
  const HDC source = pictureDC != nullptr ? pictureDC : clone.Get();
  CObjectSelection selection(source, hBitmap);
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
      ::BitBlt(hDC, part.left, part.top, RectWidth(part), RectHeight(part), source,
               s.left + part.left - d.left, s.top + part.top - d.top, SRCCOPY);
    }
    return;
  }

  const CSourcePixels pixels(hBitmap, source);
  const CPieceDrawer pieces(hDC, source, pixels, rcPaint, blended, uFade);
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
