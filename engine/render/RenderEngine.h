// The engine's drawing primitives: loading pictures, drawing image descriptions and
// bitmap parts as nine-grids, colour fills, gradients, lines, frames and text. All of
// them are static functions over a device context; colours are 0xAARRGGBB.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/StringOrID.h"

namespace SkinUI {

class SKINUI_API CRenderEngine {
 public:
  // ---- pictures
  // Reads the picture's bytes from a resource of `type` (when given), the resource
  // folder or archive, or the name as a file path, and decodes them. Null on failure.
  // The caller fills in the record's resourceType and mask.
  static TImageInfo* LoadImage(STRINGorID bitmap, LPCWSTR type = nullptr, DWORD mask = 0);
  // Decodes an encoded picture (PNG, JPEG, BMP, GIF, PSD, PIC) held in memory into a
  // premultiplied top-down 32-bit DIB section; pixels equal to `mask` become transparent.
  static TImageInfo* LoadImageFromMemory(const void* data, size_t size, DWORD mask = 0);
  static TImageInfo* LoadImageFromHICON(HICON hIcon);
  static void FreeImage(TImageInfo* image);

  // ---- image descriptions and bitmap parts
  static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                              const RECT& rcPaint, LPCWSTR pStrImage, LPCWSTR pStrModify = nullptr);
  // `pictureDC`, when given, is a memory context of the caller's that the bitmap is selected
  // into for the drawing and out of again; without one a context is made for the call.
  // Making a context costs more than drawing a button's picture.
  static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                        const RECT& rcBmpPart, const RECT& rcCorners, bool alphaChannel,
                        BYTE uFade = 255, bool hole = false, bool xtiled = false,
                        bool ytiled = false, HDC pictureDC = nullptr);
  // Stands in for msimg32's AlphaBlend, with the same arguments and result, where the
  // platform routine cannot be found. Sources are premultiplied as AlphaBlend expects.
  static BOOL WINAPI SoftwareAlphaBlend(HDC hDC, int nDestX, int nDestY, int nDestWidth,
                                        int nDestHeight, HDC hSrcDC, int nSrcX, int nSrcY, int wSrc,
                                        int hSrc, BLENDFUNCTION ftn);

  // ---- colour
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                           int nSteps);
  // The banded gradient drawn when msimg32 offers no GradientFill: 2^n solid bands
  // (n from 1 to 6 by `nSteps`), the second colour at the bottom or right. Opaque only.
  static void DrawGradientBands(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond,
                                bool bVertical, int nSteps);
  static DWORD AdjustColor(DWORD dwColor, short H, short S, short L);

  // ---- lines and frames (opaque only)
  static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
  static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
  static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height,
                            DWORD dwPenColor);

  // ---- text (opaque only); fonts are the paint manager's, by index
  static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                       DWORD dwTextColor, int iFont, UINT uStyle);
  static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCWSTR pstrText, int iFont,
                          UINT uStyle);
  // Text with inline tags (the tag list and layout rules: HtmlTextLayout.h), starting in
  // the manager's default font and `dwTextColor`. `nLinkRects` brings the number of slots
  // in `prcLinks` and `sLinks` (either may be null) and takes back how many links were
  // reported. With DT_CALCRECT nothing is drawn and `rc` takes the text's size.
  static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                           DWORD dwTextColor, RECT* prcLinks, CSkinString* sLinks,
                           int& nLinkRects, UINT uStyle);

  // ---- controls
  // The control painted over `rc` (in the manager's coordinates) and copied into a new
  // bottom-up 32-bit DIB section of the rectangle's size, which the caller deletes. Null
  // when the rectangle is empty or too large, or a bitmap or context cannot be made.
  static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc);
};

}  // namespace SkinUI
