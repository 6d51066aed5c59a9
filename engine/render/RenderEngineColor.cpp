// Colour fills, gradients, colour adjustment, lines, frames and text.
#include <cmath>
#include <cstring>
#include <cwchar>

#include <algorithm>

#include "engine/render/BlendRoutines.h"
#include "engine/render/DibSection.h"
#include "engine/render/GdiObject.h"
#include "engine/render/MemoryDC.h"
#include "engine/render/ObjectSelection.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

DWORD Red(DWORD color) { return (color >> 16) & 0xFF; }
DWORD Green(DWORD color) { return (color >> 8) & 0xFF; }
DWORD Blue(DWORD color) { return color & 0xFF; }

// GDI takes colours as 0x00BBGGRR and has no alpha.
COLORREF ToColorRef(DWORD color) { return RGB(Red(color), Green(color), Blue(color)); }

// A gradient corner: 16-bit channels, opaque.
TRIVERTEX Vertex(LONG x, LONG y, DWORD color) {
  TRIVERTEX vertex;
  vertex.x = x;
  vertex.y = y;
  // The 8-bit value goes into the high byte of the 16-bit channel, so 0x80 becomes 0x8000.
  vertex.Red = static_cast<COLOR16>(Red(color) << 8);
  vertex.Green = static_cast<COLOR16>(Green(color) << 8);
  vertex.Blue = static_cast<COLOR16>(Blue(color) << 8);
  // DrawGradient may blend the result with AC_SRC_ALPHA, so the corners are opaque and the
  // constant opacity alone sets the strength.
  vertex.Alpha = 0xFF00;
  return vertex;
}

// Hue, saturation and lightness of the colour's lowest three bytes, the lowest taken as
// the first channel (see AdjustColor).
void RGBtoHSL(DWORD color, float* hue, float* saturation, float* lightness) {
  // HSLtoRGB writes its first channel back to the lowest byte, so the two must keep the same byte
  // order.
  const float r = static_cast<float>(color & 0xFF) / 255.0f;
  const float g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  const float b = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  const float minimum = std::min(r, std::min(g, b));
  const float maximum = std::max(r, std::max(g, b));
  *lightness = (minimum + maximum) / 2.0f;
  // Grey has no hue. Leaving here also avoids dividing by a zero range below, and by a zero sum
  // for black.
  if (minimum == maximum) {
    *hue = 0.0f;
    *saturation = 0.0f;
    return;
  }
  float f, i;
  // The smallest channel fixes the part of the colour circle: i is its centre in sixths of a turn,
  // and f over the range shifts it by at most one. For r = 1, g = 0.5, b = 0, i is 1 and f is 0.5,
  // giving h = 0.5 or 30 degrees.
  if (r == minimum) {
    f = g - b;
    i = 3.0f;
  } else if (g == minimum) {
    f = b - r;
    i = 5.0f;
  } else {
    f = r - g;
    i = 1.0f;
  }
  float h = i - f / (maximum - minimum);
  // Pure first channel (1, 0, 0) takes the middle case with f = -1 and reaches exactly 6, which is
  // hue 0 again.
  if (h >= 6.0f) h -= 6.0f;
  *hue = h * 60.0f;
  if (2.0f * *lightness <= 1.0f) {
    *saturation = (maximum - minimum) / (maximum + minimum);
  } else {
    *saturation = (maximum - minimum) / (2.0f - maximum - minimum);
  }
}

// Value of one channel at position t, in whole turns of the circle. It wraps only once, so t must
// lie between -1 and 2.
BYTE HueChannel(float p, float q, float t) {
  if (t < 0.0f) {
    t += 1.0f;
  } else if (t > 1.0f) {
    t -= 1.0f;
  }
  float value;
  // The channel climbs from p to q over the first sixth, stays at q until a half, falls back until
  // two thirds and then rests at p. With p = 0, q = 1 and t = 1/12 the value is 0.5, stored as
  // 127.
  if (6.0f * t < 1.0f) {
    value = p + 6.0f * (q - p) * t;
  } else if (2.0f * t < 1.0f) {
    value = q;
  } else if (3.0f * t < 2.0f) {
    value = p + 6.0f * (q - p) * (2.0f / 3.0f - t);
  } else {
    value = p;
  }
  value *= 255.0f;
  // AdjustColor can push saturation or lightness above 1, and converting an out-of-range float to
  // BYTE is undefined.
  if (value < 0.0f) value = 0.0f;
  if (value > 255.0f) value = 255.0f;
  return static_cast<BYTE>(value);
}

DWORD HSLtoRGB(DWORD alpha, float hue, float saturation, float lightness) {
  // q and p are the highest and lowest channel values, and lightness is their midpoint.
  const float q = 2.0f * lightness < 1.0f ? (1.0f + saturation) * lightness
                                          : lightness + saturation - lightness * saturation;
  const float p = 2.0f * lightness - q;
  const float h = hue / 360.0f;
  // The three channels read the same curve a third of a turn apart.
  const DWORD first = HueChannel(p, q, h + 1.0f / 3.0f);
  const DWORD second = HueChannel(p, q, h);
  const DWORD third = HueChannel(p, q, h - 1.0f / 3.0f);
  return (alpha & 0xFF000000u) | (third << 16) | (second << 8) | first;
}

}  // namespace

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  const DWORD alpha = color >> 24;
  if (alpha == 0) return;
  // An opaque fill needs no bitmap: ExtTextOutW with no text paints the rectangle in the
  // background colour, which stays set on the context afterwards.
  if (alpha == 255) {
    ::SetBkColor(hDC, ToColorRef(color));
    ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    return;
  }
  // A one-pixel picture stretched over the rectangle by the blend routine, which expects
  // premultiplied colour channels.
  void* bits = nullptr;
  CGdiObject<HBITMAP> pixel(CreateDibSection32(hDC, 1, 1, &bits));
  if (!pixel) return;
  *static_cast<DWORD*>(bits) = PremultiplyColor(color);
  const RECT source = {0, 0, 1, 1};
  // Without corners DrawImage has only the middle piece to draw, so the single pixel covers the
  // whole rectangle.
  const RECT noCorners = {0, 0, 0, 0};
  DrawImage(hDC, pixel.Get(), rc, rc, source, noCorners, true, 255, false, false, false);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                 bool bVertical, int nSteps) {
  const TBlendRoutines& routines = GetBlendRoutines();
  // One opacity serves the whole gradient, the mean of both alphas: 255 and 128 give 191.
  // Transparency therefore does not vary from one end to the other.
  const BYTE opacity = static_cast<BYTE>(((dwFirst >> 24) + (dwSecond >> 24)) / 2);
  if (opacity == 0) return;
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width <= 0 || height <= 0) return;

  // A translucent gradient is drawn opaque on a surface of its own and blended in.
  HDC surface = hDC;
  // Drawing uses this rectangle, which moves to the origin when the gradient gets its own surface;
  // rc remains the target of the final blend.
  RECT area = rc;
  CMemoryDC memory;
  CGdiObject<HBITMAP> bitmap;
  if (opacity < 255) {
    if (!memory.Create(hDC)) return;
    bitmap.Reset(::CreateCompatibleBitmap(hDC, width, height));
    if (!bitmap) return;
    surface = memory.Get();
    area = RECT{0, 0, width, height};
  }
  // Declared after the context and the bitmap, so it is destroyed before them. For an opaque
  // gradient both are empty and the result is not checked.
  CObjectSelection selection(memory.Get(), bitmap.Get());
  if (opacity < 255 && !selection.Succeeded()) return;

  if (routines.gradientFill != nullptr) {
    TRIVERTEX corners[2] = {Vertex(area.left, area.top, dwFirst),
                            Vertex(area.right, area.bottom, dwSecond)};
    GRADIENT_RECT span = {0, 1};
    routines.gradientFill(surface, corners, 2, &span, 1,
                          bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
  } else {
    DrawGradientBands(surface, area, dwFirst, dwSecond, bVertical, nSteps);
  }

  if (opacity < 255) {
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    // Solid brushes leave the alpha byte of a 32-bit surface at zero, so banded
    // gradients are blended by the constant opacity alone.
    if (routines.gradientFill == nullptr) blend.AlphaFormat = 0;
    routines.alphaBlend(hDC, rc.left, rc.top, width, height, surface, 0, 0, width, height, blend);
  }
}

void CRenderEngine::DrawGradientBands(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                      bool bVertical, int nSteps) {
  // The step count is rounded down to a power of two so that weights and edges can be divided by
  // shifting: 20 steps give 16 bands, fewer than 4 give 2.
  int shift = 1;
  if (nSteps >= 64) {
    shift = 6;
  } else if (nSteps >= 32) {
    shift = 5;
  } else if (nSteps >= 16) {
    shift = 4;
  } else if (nSteps >= 8) {
    shift = 3;
  } else if (nSteps >= 4) {
    shift = 2;
  }
  const int count = 1 << shift;
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  for (int i = 0; i < count; ++i) {
    // Bands run from the bottom or right edge backwards. Band 0 is purely the second colour, while
    // the last still holds one part of it. With 4 bands, reds of 100 first and 200 second give
    // (200 * 3 + 100 * 1) / 4 = 175 in band 1.
    const DWORD weightSecond = static_cast<DWORD>(count - i), weightFirst = i;
    const BYTE r =
        static_cast<BYTE>((Red(dwSecond) * weightSecond + Red(dwFirst) * weightFirst) >> shift);
    const BYTE g =
        static_cast<BYTE>((Green(dwSecond) * weightSecond + Green(dwFirst) * weightFirst) >> shift);
    const BYTE b =
        static_cast<BYTE>((Blue(dwSecond) * weightSecond + Blue(dwFirst) * weightFirst) >> shift);
    RECT band = rc;
    if (bVertical) {
      // Each band's top uses the same formula as the next band's bottom, so rounding leaves no
      // gaps or overlaps. A height of 10 in 4 bands splits into 2, 3, 2 and 3 pixels.
      band.top = rc.bottom - (((i + 1) * height) >> shift);
      band.bottom = rc.bottom - ((i * height) >> shift);
    } else {
      band.left = rc.right - (((i + 1) * width) >> shift);
      band.right = rc.right - ((i * width) >> shift);
    }
    // With fewer pixels than bands some come out empty: in a height of 3 with 4 bands, band 0 has
    // no rows.
    if (band.right <= band.left || band.bottom <= band.top) continue;
    CGdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(r, g, b)));
    if (brush) ::FillRect(hDC, &band, brush.Get());
  }
}

DWORD CRenderEngine::AdjustColor(DWORD dwColor, short H, short S, short L) {
  // 180, 100 and 100 are the neutral settings; returning early spares the colour the rounding of a
  // round trip through floats.
  if (H == 180 && S == 100 && L == 100) return dwColor;
  float hue, saturation, lightness;
  RGBtoHSL(dwColor, &hue, &saturation, &lightness);
  hue += static_cast<float>(H - 180);
  // For H from 0 to 360 this one correction keeps the hue above 0 and below 540, within what
  // HueChannel can wrap.
  if (hue <= 0.0f) hue += 360.0f;
  saturation *= static_cast<float>(S) / 100.0f;
  lightness *= static_cast<float>(L) / 100.0f;
  return HSLtoRGB(dwColor, hue, saturation, lightness);
}

// The rectangle serves as two points, not an area: equal top and bottom give a horizontal line.
// LineTo leaves out the end point itself.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  LOGPEN description = {};
  description.lopnStyle = static_cast<UINT>(nStyle);
  description.lopnWidth.x = nSize;
  description.lopnColor = ToColorRef(dwPenColor);
  CGdiObject<HPEN> pen(::CreatePenIndirect(&description));
  if (!pen) return;
  CObjectSelection selection(hDC, pen.Get());
  ::MoveToEx(hDC, rc.left, rc.top, nullptr);
  ::LineTo(hDC, rc.right, rc.bottom);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor) {
  // PS_INSIDEFRAME keeps a thick frame within the rectangle instead of centring it on the edge.
  CGdiObject<HPEN> pen(::CreatePen(PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor)));
  if (!pen) return;
  CObjectSelection penSelection(hDC, pen.Get());
  // Rectangle also fills its interior with the current brush; the null brush leaves what is
  // already there.
  CObjectSelection brushSelection(hDC, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                                  DWORD dwPenColor) {
  // The width and height passed on to RoundRect are those of the corner ellipse, so each corner's
  // radius is half of them.
  CGdiObject<HPEN> pen(::CreatePen(PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor)));
  if (!pen) return;
  CObjectSelection penSelection(hDC, pen.Get());
  CObjectSelection brushSelection(hDC, ::GetStockObject(NULL_BRUSH));
  ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
}

// With DT_CALCRECT in the style, DrawTextW draws nothing and writes the needed size into rc.
// DT_NOPREFIX is added so that an ampersand is shown as it is.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
  if (hDC == nullptr || pstrText == nullptr || pManager == nullptr) return;
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(dwTextColor));
  CObjectSelection font(hDC, pManager->GetFont(iFont));
  ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
}

// Measures the text as a single line, since GetTextExtentPoint32W does not break at line ends and
// the style is ignored. Wrapped text has to be measured through DrawText with DT_CALCRECT. Null
// arguments give a zero size.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCWSTR pstrText, int iFont,
                                UINT /*uStyle*/) {
  SIZE size = {0, 0};
  if (hDC == nullptr || pstrText == nullptr || pManager == nullptr) return size;
  ::SetBkMode(hDC, TRANSPARENT);
  CObjectSelection font(hDC, pManager->GetFont(iFont));
  ::GetTextExtentPoint32W(hDC, pstrText, static_cast<int>(wcslen(pstrText)), &size);
  return size;
}

}  // namespace SkinUI
