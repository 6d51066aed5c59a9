// Rich text: laid out by CHtmlTextLayout, drawn here run by run inside the rectangle.
#include <climits>
#include <cwchar>

#include "engine/core/SkinRect.h"
#include "engine/render/HtmlTextLayout.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Reorders the channels for GDI and drops alpha: 0xFF102030 becomes 0x00302010.
COLORREF TextColorRef(DWORD color) {
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

void DrawRuns(HDC hDC, CPaintManagerUI* pManager, const RECT& rc,
              const std::vector<CHtmlTextLayout::TRun>& runs) {
  // The saved state brings back the clip, font, colours and modes however drawing ends.
  const int saved = ::SaveDC(hDC);
  if (saved == 0) return;
  ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextAlign(hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const RECT none = {0, 0, 0, 0};
  for (const CHtmlTextLayout::TRun& run : runs) {
    if (!RectsOverlap(run.rc, rc)) continue;
    if (run.selected) CRenderEngine::DrawColor(hDC, run.rc, pManager->GetDefaultSelectedBkColor());
    if (run.image != nullptr) {
      CRenderEngine::DrawImage(hDC, run.bitmap, run.rc, rc, run.source, none,
                               run.image->hasAlpha, run.fade, false, false, false,
                               pManager->GetPictureDC());
    } else if (run.text != nullptr && run.length > 0) {
      ::SelectObject(hDC, run.font);
      ::SetTextColor(hDC, TextColorRef(run.color));
      ::ExtTextOutW(hDC, run.rc.left, run.rc.top, 0, nullptr, run.text,
                    static_cast<UINT>(run.length), nullptr);
    }
  }
  ::RestoreDC(hDC, saved);
}

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCWSTR pstrText,
                                 DWORD dwTextColor, RECT* prcLinks, CSkinString* sLinks,
                                 int& nLinkRects, UINT uStyle) {
  // The capacity is read before the count is cleared, so every early return reports zero links.
  const int slots = nLinkRects;
  nLinkRects = 0;
  if (hDC == nullptr || pManager == nullptr || pstrText == nullptr) return;
  const bool measureOnly = (uStyle & DT_CALCRECT) != 0;
  // An empty rectangle is accepted when measuring, because its size is replaced by the result.
  if (!measureOnly && (RectWidth(rc) <= 0 || RectHeight(rc) <= 0)) return;

  const size_t length = wcslen(pstrText);
  CHtmlTextLayout layout(hDC, pManager, dwTextColor, uStyle);
  layout.Layout(pstrText, length > INT_MAX ? INT_MAX : static_cast<int>(length), rc);

  // Both arrays are filled at the same index, so a rectangle and its text stay paired, and links
  // beyond the slots are dropped. This comes before the measuring exit, so links are reported with
  // DT_CALCRECT too.
  if (prcLinks != nullptr || sLinks != nullptr) {
    for (const CHtmlTextLayout::TLinkRect& link : layout.LinkRects()) {
      if (nLinkRects >= slots) break;
      if (prcLinks != nullptr) prcLinks[nLinkRects] = link.rc;
      if (sLinks != nullptr) sLinks[nLinkRects] = link.text;
      ++nLinkRects;
    }
  }
  if (measureOnly) {
    // Only a measuring call changes rc; when drawing it stays as given and becomes the clip
    // rectangle.
    rc = layout.Bounds();
    return;
  }
  DrawRuns(hDC, pManager, rc, layout.Runs());
}

}  // namespace SkinUI
