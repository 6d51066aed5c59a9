/*
 * Draws a laid-out page with GDI and measures text for the layout, so that lines are broken with
 * the fonts they are later drawn in. Geometry comes first: it divides the client rectangle into
 * border, page area and scroll bar, and the layout is then made for that page area. Draw takes
 * both, fills the background, puts the content on it and then the scroll bar and the border. At
 * 100 % the content goes straight to the target; at other zooms DrawZoomed draws it into a bitmap
 * and stretches that. Both ways meet in DrawPageContent, which calls itself once more for an
 * iframe's page. Scroll, zoom and focus come in with TPaintState and are not kept here.
 */
#include "tools/test-browser/PageRenderer.h"

#include <algorithm>

namespace testbrowser {

namespace {

// Indexed by heading level: 0 is ordinary text, 1 to 6 are h1 to h6.
const int kFontHeights[7] = {16, 32, 24, 19, 16, 13, 11};
// The largest picture a zoomed page is drawn into before it is enlarged or shrunk: a zoom
// far below 100 % shows only this much of the page.
const int kMaxZoomedSide = 8192;
const COLORREF kLinkColor = RGB(0, 0, 238);
const COLORREF kTextColor = RGB(0, 0, 0);

// Puts back what a drawing step selected, on every way out.
class CSelection {
 public:
  // SelectObject returns the object it replaces, which the destructor selects again. A font or
  // bitmap still selected in a DC must not be deleted, so the selection has to end before its
  // object does.
  CSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
  ~CSelection() { ::SelectObject(m_dc, m_previous); }
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// A memory DC with a bitmap of its own selected, both gone with it.
class CCanvas {
 public:
  // The bitmap is made compatible with the target and not with the new memory DC, which starts out
  // monochrome. Sides are at least 1 because a zero side would also give a monochrome bitmap.
  CCanvas(HDC compatible, int width, int height)
      : m_dc(::CreateCompatibleDC(compatible)),
        m_bitmap(::CreateCompatibleBitmap(compatible, std::max(width, 1), std::max(height, 1))),
        m_previous(m_dc != nullptr && m_bitmap != nullptr ? ::SelectObject(m_dc, m_bitmap)
                                                          : nullptr) {}
  ~CCanvas() {
    // The order matters: the bitmap can be deleted only once it is no longer selected, and the DC
    // has to live until then.
    if (m_previous != nullptr) ::SelectObject(m_dc, m_previous);
    if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
    if (m_dc != nullptr) ::DeleteDC(m_dc);
  }
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;
  // Null when it could not be made.
  HDC DC() const { return m_previous != nullptr ? m_dc : nullptr; }

 private:
  // Members are initialised in this order, and m_previous is computed from the two before it.
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_previous;
};

// An opaque text call without text fills the rectangle with the background colour, so no brush has
// to be made and deleted. The right and bottom edges are not included.
void FillSolid(HDC dc, const RECT& rc, COLORREF color) {
  const COLORREF previous = ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  ::SetBkColor(dc, previous);
}

RECT Offset(const RECT& rc, int dx, int dy) { return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy}; }

// Edges that only touch do not count: a box that ends at y 100 does not meet an area that starts
// at 100.
bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

RECT TViewGeometry::UpArrow() const {
  return RECT{scrollBar.left, scrollBar.top, scrollBar.right, scrollBar.top + kScrollBarWidth};
}

RECT TViewGeometry::DownArrow() const {
  return RECT{scrollBar.left, scrollBar.bottom - kScrollBarWidth, scrollBar.right, scrollBar.bottom};
}

// Both heights are in window pixels, so a zoomed page passes its zoomed height. A page of 1000 in
// a view of 400 scrolls to 600 at most; one that fits gives 0.
int TViewGeometry::MaxScroll(int pageHeight) const {
  return std::max(0, pageHeight - static_cast<int>(page.bottom - page.top));
}

// The thumb's length is to the track as the view is to the page. With a bar and view 432 high the
// track is 400; a page of 1728 gives a thumb of 100 and a range of 1296, so scroll 648 puts it 150
// below the up arrow.
RECT TViewGeometry::Thumb(int pageHeight, int scroll) const {
  const int track = (scrollBar.bottom - scrollBar.top) - 2 * kScrollBarWidth;
  const int view = page.bottom - page.top;
  // The empty rectangle tells Draw to leave the thumb out, and a page height of 0 would otherwise
  // be divided by.
  if (track <= 0 || pageHeight <= 0) return RECT{0, 0, 0, 0};
  // At least 8 pixels, so that a very long page still has a thumb to take hold of. The product is
  // formed in 64 bits because track times view may not fit an int.
  const int length = std::max(8, std::min(track, static_cast<int>(static_cast<long long>(track) * view / pageHeight)));
  const int range = MaxScroll(pageHeight);
  const int position = range > 0 ? static_cast<int>(static_cast<long long>(track - length) * scroll / range) : 0;
  const int top = scrollBar.top + kScrollBarWidth + position;
  return RECT{scrollBar.left, top, scrollBar.right, top + length};
}

// The fonts are made once and shared by measuring and drawing. The negative height asks GDI for
// that character height rather than the height of the whole cell.
CPageRenderer::CPageRenderer() {
  for (int level = 0; level < 7; ++level) {
    const int weight = level == 0 ? FW_NORMAL : FW_BOLD;
    m_fonts[level] = ::CreateFontW(-kFontHeights[level], 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    m_linkFonts[level] = ::CreateFontW(-kFontHeights[level], 0, 0, 0, weight, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                       L"Tahoma");
  }
  // A memory DC for the screen, so that text can be measured before there is a window.
  m_measureDC = ::CreateCompatibleDC(nullptr);
}

// Measure puts the previous font back before it returns, so none of these is still selected in
// m_measureDC when it is deleted.
CPageRenderer::~CPageRenderer() {
  for (int level = 0; level < 7; ++level) {
    ::DeleteObject(m_fonts[level]);
    ::DeleteObject(m_linkFonts[level]);
  }
  ::DeleteDC(m_measureDC);
}

HFONT CPageRenderer::Font(int level, bool underline) const {
  level = std::max(0, std::min(6, level));
  return underline ? m_linkFonts[level] : m_fonts[level];
}

// Empty text has width 0 but still the height of a line. Links are measured with the plain font of
// their level as well. Though const, the method selects into the shared m_measureDC, so two
// threads must not measure at once.
SIZE CPageRenderer::Measure(int font, const std::wstring& text) const {
  // This height stands only if the font's metrics cannot be read.
  SIZE size = {0, kFontHeights[std::max(0, std::min(6, font))] + 2};
  CSelection select(m_measureDC, Font(font, false));
  TEXTMETRICW metrics;
  if (::GetTextMetricsW(m_measureDC, &metrics)) size.cy = metrics.tmHeight;
  SIZE extent;
  // Very long words are measured in one call too; GDI takes at most INT_MAX characters.
  if (!text.empty() && ::GetTextExtentPoint32W(m_measureDC, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 65536)),
                                               &extent)) {
    size.cx = extent.cx;
  }
  return size;
}

// Each part is taken from what the one before leaves. A client of 300 by 200 with a border has a
// page area from 2 to 298 and 2 to 198; a page 500 high then needs the bar, which takes 282 to 298
// and leaves the page 280 wide.
TViewGeometry CPageRenderer::Geometry(const RECT& client, bool noBorder, bool scrollAllowed, int pageHeight) {
  TViewGeometry g;
  g.client = client;
  g.border = !noBorder;
  g.page = client;
  if (g.border) ::InflateRect(&g.page, -TViewGeometry::kBorder, -TViewGeometry::kBorder);
  // A window smaller than its two borders would turn the rectangle inside out; it becomes empty
  // instead.
  if (g.page.right < g.page.left) g.page.right = g.page.left;
  if (g.page.bottom < g.page.top) g.page.bottom = g.page.top;
  // An area no wider than the bar gets none, as nothing would be left for the page.
  if (scrollAllowed && pageHeight > g.page.bottom - g.page.top &&
      g.page.right - g.page.left > TViewGeometry::kScrollBarWidth) {
    g.scrollBarShown = true;
    g.scrollBar = RECT{g.page.right - TViewGeometry::kScrollBarWidth, g.page.top, g.page.right, g.page.bottom};
    g.page.right -= TViewGeometry::kScrollBarWidth;
  }
  return g;
}

void CPageRenderer::Draw(HDC dc, const TViewGeometry& g, const TPage& page, const TLayout& layout,
                         const TPaintState& state, const std::vector<std::shared_ptr<TPage>>& frames) const {
  // The whole client is filled first, so the background is there even when DrawZoomed returns
  // without a picture.
  FillSolid(dc, g.client, page.hasBackground ? page.background : RGB(255, 255, 255));
  if (state.zoom == 100) {
    DrawPageContent(dc, g.page, state.scroll, page, layout, state, frames, 0);
  } else {
    DrawZoomed(dc, g, page, layout, state, frames);
  }
  if (g.scrollBarShown) {
    // The track in the face colour: the system's scroll bar colour may be as white as a page.
    FillSolid(dc, g.scrollBar, ::GetSysColor(COLOR_BTNFACE));
    // Copies, because DrawFrameControl takes a rectangle it may write to.
    RECT up = g.UpArrow(), down = g.DownArrow();
    ::DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
    ::DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
    // state.scroll is already in window pixels, while the layout's height is at 100 % and has to
    // be converted.
    RECT thumb = g.Thumb(ZoomedLength(layout.height, state.zoom), state.scroll);
    if (thumb.bottom > thumb.top) ::DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  if (g.border) {
    RECT edge = g.client;
    ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
}

// At 200 % a page area of 400 by 300 shows 200 by 150 of the layout: that much is drawn at its own
// size, with scroll 100 taken as 50, and then stretched to 400 by 300.
void CPageRenderer::DrawZoomed(HDC dc, const TViewGeometry& g, const TPage& page,
                               const TLayout& layout, const TPaintState& state,
                               const std::vector<std::shared_ptr<TPage>>& frames) const {
  const int width = g.page.right - g.page.left, height = g.page.bottom - g.page.top;
  if (width <= 0 || height <= 0 || state.zoom <= 0) return;
  // The page as it is at 100 %, over the part that the enlarged (or shrunk) picture covers.
  const int logicalWidth = std::min(kMaxZoomedSide, UnzoomedLength(width, state.zoom));
  const int logicalHeight = std::min(kMaxZoomedSide, UnzoomedLength(height, state.zoom));
  CCanvas canvas(dc, logicalWidth, logicalHeight);
  HDC memory = canvas.DC();
  if (memory == nullptr) return;
  const RECT area = {0, 0, logicalWidth, logicalHeight};
  FillSolid(memory, area, page.hasBackground ? page.background : RGB(255, 255, 255));
  DrawPageContent(memory, area, UnzoomedLength(state.scroll, state.zoom), page, layout, state,
                  frames, 0);
  // Rounding can make the picture a pixel too large: a width of 401 at 200 % becomes 201 and is
  // stretched to 402. The clip keeps that off the scroll bar and border, and RestoreDC undoes both
  // the clip and the stretch mode.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, g.page.left, g.page.top, g.page.right, g.page.bottom);
  // Whole pixels repeated or left out, as an optical zoom without smoothing shows them.
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchBlt(dc, g.page.left, g.page.top, ZoomedLength(logicalWidth, state.zoom),
               ZoomedLength(logicalHeight, state.zoom), memory, 0, 0, logicalWidth, logicalHeight,
               SRCCOPY);
  ::RestoreDC(dc, saved);
}

// The layout must have been made from this very page, since its block and item indices are used
// unchecked. The scroll is in the layout's units, and depth is 0 for the page itself and 1 for a
// frame's page.
void CPageRenderer::DrawPageContent(HDC dc, const RECT& area, int scroll, const TPage& page, const TLayout& layout,
                                    const TPaintState& state, const std::vector<std::shared_ptr<TPage>>& frames,
                                    int depth) const {
  // Covers the clip, the background mode and the text colour, so a frame drawn in the middle of
  // the loop leaves its parent's settings as they were.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  ::SetBkMode(dc, TRANSPARENT);
  // With the area's top at 2 and scroll 450, a box at page y 500 is drawn at 52.
  const int dx = area.left, dy = area.top - scroll;
  for (size_t index = 0; index < layout.boxes.size(); ++index) {
    const TLayoutBox& box = layout.boxes[index];
    RECT rc = Offset(box.rc, dx, dy);
    if (!Intersects(rc, area)) continue;
    const TPageItem& item = page.blocks[box.block].items[box.item];
    const bool focused = state.hasFocus && static_cast<int>(index) == state.focusedItem;
    switch (item.kind) {
      case TItemKind::kText:
      case TItemKind::kLink: {
        const bool link = item.kind == TItemKind::kLink;
        CSelection font(dc, Font(box.font, link));
        ::SetTextColor(dc, link ? kLinkColor : kTextColor);
        ::ExtTextOutW(dc, rc.left, rc.top, ETO_CLIPPED, &rc, box.text.c_str(), static_cast<UINT>(box.text.size()),
                      nullptr);
        break;
      }
      case TItemKind::kTextField:
      case TItemKind::kPasswordField: {
        FillSolid(dc, rc, RGB(255, 255, 255));
        RECT edge = rc;
        ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        // One bullet for each UTF-16 unit; the extent and the caret below are worked out from the
        // bullets too, not from the password.
        const std::wstring shown =
            item.kind == TItemKind::kPasswordField ? std::wstring(item.text.size(), L'\x25CF') : item.text;
        CSelection font(dc, Font(0, false));
        ::SetTextColor(dc, kTextColor);
        RECT inner = rc;
        ::InflateRect(&inner, -4, -3);
        // With an inner field from 10 to 150, text 50 wide starts at 10, while text 200 wide
        // starts at -52 and ends at 148. The 2 pixels leave room for the caret.
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        // The end of the text (where typing happens) stays in view.
        const int x = std::min<int>(inner.left, inner.right - extent.cx - 2);
        ::ExtTextOutW(dc, x, inner.top, ETO_CLIPPED, &inner, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
        if (focused) {
          RECT caret = {x + extent.cx, inner.top, x + extent.cx + 1, inner.bottom};
          FillSolid(dc, caret, kTextColor);
          RECT ring = rc;
          ::InflateRect(&ring, -1, -1);
          ::DrawFocusRect(dc, &ring);
        }
        break;
      }
      case TItemKind::kSubmit:
      case TItemKind::kButton: {
        RECT face = rc;
        ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
        CSelection font(dc, Font(0, false));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        RECT label = rc;
        ::DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &label,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (focused) {
          ::InflateRect(&label, -3, -3);
          ::DrawFocusRect(dc, &label);
        }
        break;
      }
      case TItemKind::kIframe: {
        RECT edge = rc;
        ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        RECT inner = rc;
        ::InflateRect(&inner, -2, -2);
        // The conditional makes a new shared_ptr, which the reference keeps until the case ends.
        // An item without a frame, or one whose page has not been set, gives null and stays an
        // empty box.
        const std::shared_ptr<TPage>& framePage =
            item.frame >= 0 && static_cast<size_t>(item.frame) < frames.size() ? frames[item.frame] : nullptr;
        // Frames show one level deep: a frame's own frames stay empty boxes.
        if (framePage && depth == 0 && inner.right > inner.left && inner.bottom > inner.top) {
          FillSolid(dc, inner, framePage->hasBackground ? framePage->background : RGB(255, 255, 255));
          // The frame's page is laid out afresh at each paint, for the box's inner width. It gets
          // a default paint state, so it shows no focus and starts at its top.
          const TLayout frameLayout = CPageLayout::Lay(*framePage, inner.right - inner.left, *this);
          DrawPageContent(dc, inner, 0, *framePage, frameLayout, TPaintState(), {}, depth + 1);
        }
        break;
      }
      case TItemKind::kMarquee: {
        CSelection font(dc, Font(box.font, false));
        ::SetTextColor(dc, kTextColor);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent);
        // Enters at the right edge and leaves at the left, then starts again.
        const int cycle = (rc.right - rc.left) + extent.cx + 1;
        // In a box 200 wide, text 100 wide has a cycle of 301: offset 0 starts it at the right
        // edge, 300 has it just past the left one, 301 begins again. The 1 in the cycle also keeps
        // the divisor above zero for empty text in an empty box.
        const int x = rc.right - (state.marqueeOffset % cycle);
        ::ExtTextOutW(dc, x, rc.top, ETO_CLIPPED, &rc, item.text.c_str(), static_cast<UINT>(item.text.size()), nullptr);
        break;
      }
      case TItemKind::kHiddenField:
        break;
    }
  }
  ::RestoreDC(dc, saved);
}

}  // namespace testbrowser
