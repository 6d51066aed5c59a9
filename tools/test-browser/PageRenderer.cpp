#include "tools/test-browser/PageRenderer.h"

#include <algorithm>

namespace testbrowser {

namespace {

const int kFontHeights[7] = {16, 32, 24, 19, 16, 13, 11};
const COLORREF kLinkColor = RGB(0, 0, 238);
const COLORREF kTextColor = RGB(0, 0, 0);

// Puts back what a drawing step selected, on every way out.
class CSelection {
 public:
  CSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
  ~CSelection() { ::SelectObject(m_dc, m_previous); }
  CSelection(const CSelection&) = delete;
  CSelection& operator=(const CSelection&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

void FillSolid(HDC dc, const RECT& rc, COLORREF color) {
  const COLORREF previous = ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  ::SetBkColor(dc, previous);
}

RECT Offset(const RECT& rc, int dx, int dy) { return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy}; }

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

int TViewGeometry::MaxScroll(int pageHeight) const {
  return std::max(0, pageHeight - static_cast<int>(page.bottom - page.top));
}

RECT TViewGeometry::Thumb(int pageHeight, int scroll) const {
  const int track = (scrollBar.bottom - scrollBar.top) - 2 * kScrollBarWidth;
  const int view = page.bottom - page.top;
  if (track <= 0 || pageHeight <= 0) return RECT{0, 0, 0, 0};
  const int length = std::max(8, std::min(track, static_cast<int>(static_cast<long long>(track) * view / pageHeight)));
  const int range = MaxScroll(pageHeight);
  const int position = range > 0 ? static_cast<int>(static_cast<long long>(track - length) * scroll / range) : 0;
  const int top = scrollBar.top + kScrollBarWidth + position;
  return RECT{scrollBar.left, top, scrollBar.right, top + length};
}

CPageRenderer::CPageRenderer() {
  MakeFonts();
  m_measureDC = ::CreateCompatibleDC(nullptr);
}

CPageRenderer::~CPageRenderer() {
  DeleteFonts();
  ::DeleteDC(m_measureDC);
}

void CPageRenderer::MakeFonts() {
  for (int level = 0; level < 7; ++level) {
    const int weight = level == 0 ? FW_NORMAL : FW_BOLD;
    const int height = -Zoomed(kFontHeights[level]);
    m_fonts[level] = ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    m_linkFonts[level] = ::CreateFontW(height, 0, 0, 0, weight, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                       L"Tahoma");
  }
}

void CPageRenderer::DeleteFonts() {
  for (int level = 0; level < 7; ++level) {
    ::DeleteObject(m_fonts[level]);
    ::DeleteObject(m_linkFonts[level]);
  }
}

void CPageRenderer::SetZoom(int percent) {
  if (percent == m_zoom) return;
  DeleteFonts();
  m_zoom = percent;
  MakeFonts();
}

HFONT CPageRenderer::Font(int level, bool underline) const {
  level = std::max(0, std::min(6, level));
  return underline ? m_linkFonts[level] : m_fonts[level];
}

SIZE CPageRenderer::Measure(int font, const std::wstring& text) const {
  SIZE size = {0, Zoomed(kFontHeights[std::max(0, std::min(6, font))]) + 2};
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

TViewGeometry CPageRenderer::Geometry(const RECT& client, bool noBorder, bool scrollAllowed, int pageHeight) {
  TViewGeometry g;
  g.client = client;
  g.border = !noBorder;
  g.page = client;
  if (g.border) ::InflateRect(&g.page, -TViewGeometry::kBorder, -TViewGeometry::kBorder);
  if (g.page.right < g.page.left) g.page.right = g.page.left;
  if (g.page.bottom < g.page.top) g.page.bottom = g.page.top;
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
  FillSolid(dc, g.client, page.hasBackground ? page.background : RGB(255, 255, 255));
  DrawPageContent(dc, g.page, state.scroll, page, layout, state, frames, 0);
  if (g.scrollBarShown) {
    // The track in the face colour: the system's scroll bar colour may be as white as a page.
    FillSolid(dc, g.scrollBar, ::GetSysColor(COLOR_BTNFACE));
    RECT up = g.UpArrow(), down = g.DownArrow();
    ::DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
    ::DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
    RECT thumb = g.Thumb(layout.height, state.scroll);
    if (thumb.bottom > thumb.top) ::DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  if (g.border) {
    RECT edge = g.client;
    ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
}

void CPageRenderer::DrawPageContent(HDC dc, const RECT& area, int scroll, const TPage& page, const TLayout& layout,
                                    const TPaintState& state, const std::vector<std::shared_ptr<TPage>>& frames,
                                    int depth) const {
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  ::SetBkMode(dc, TRANSPARENT);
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
        const std::wstring shown =
            item.kind == TItemKind::kPasswordField ? std::wstring(item.text.size(), L'\x25CF') : item.text;
        CSelection font(dc, Font(0, false));
        ::SetTextColor(dc, kTextColor);
        RECT inner = rc;
        ::InflateRect(&inner, -Zoomed(4), -Zoomed(3));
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
        const std::shared_ptr<TPage>& framePage =
            item.frame >= 0 && static_cast<size_t>(item.frame) < frames.size() ? frames[item.frame] : nullptr;
        // Frames show one level deep: a frame's own frames stay empty boxes.
        if (framePage && depth == 0 && inner.right > inner.left && inner.bottom > inner.top) {
          FillSolid(dc, inner, framePage->hasBackground ? framePage->background : RGB(255, 255, 255));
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
