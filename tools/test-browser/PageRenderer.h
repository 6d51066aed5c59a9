// Draws a laid-out page with GDI: text and headings, links (blue, underlined), text and
// password fields (bullets for passwords), buttons, iframes with their own pages, marquees,
// the 3-D border and the vertical scroll bar. It owns the fonts and measures text for layout.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/test-browser/Page.h"
#include "tools/test-browser/PageLayout.h"
#include "tools/test-browser/TextMeasure.h"

namespace testbrowser {

// A length of the page at 100 % as the window shows it at `zoom` percent, and back.
inline int ZoomedLength(int length, int zoom) {
  return static_cast<int>((static_cast<long long>(length) * zoom + 50) / 100);
}
inline int UnzoomedLength(int length, int zoom) {
  return zoom > 0 ? static_cast<int>((static_cast<long long>(length) * 100 + zoom / 2) / zoom)
                  : length;
}

// Where things are in the browser's window for a given client rectangle and page height.
struct TViewGeometry {
  static constexpr int kBorder = 2;
  static constexpr int kScrollBarWidth = 16;

  RECT client = {0, 0, 0, 0};
  RECT page = {0, 0, 0, 0};       // where the page shows
  RECT scrollBar = {0, 0, 0, 0};  // empty without a scroll bar
  bool border = false;
  bool scrollBarShown = false;

  // The up arrow, the down arrow, and the thumb for a page of `pageHeight` scrolled by `scroll`.
  RECT UpArrow() const;
  RECT DownArrow() const;
  RECT Thumb(int pageHeight, int scroll) const;
  int MaxScroll(int pageHeight) const;
};

struct TPaintState {
  int scroll = 0;        // in the window's pixels
  int zoom = 100;        // the optical zoom, in percent
  int focusedItem = -1;  // index into the layout's boxes, or -1
  bool hasFocus = false;
  int marqueeOffset = 0;
};

class CPageRenderer : public ITextMeasure {
 public:
  CPageRenderer();
  ~CPageRenderer() override;
  CPageRenderer(const CPageRenderer&) = delete;
  CPageRenderer& operator=(const CPageRenderer&) = delete;

  SIZE Measure(int font, const std::wstring& text) const override;

  // Geometry for a client rectangle: the border unless `noBorder`; the scroll bar when
  // scrolling is allowed and the page (laid out at the narrower width) is taller.
  static TViewGeometry Geometry(const RECT& client, bool noBorder, bool scrollAllowed, int pageHeight);

  // Everything, into `dc` (no double buffering here: the caller's DC may be a memory DC).
  // `frames` are the iframes' pages by frame index (null where none has loaded). With a zoom
  // other than 100 % the layout is the page's at the page area's width divided by the zoom,
  // and what it shows is drawn enlarged (or shrunk) by the zoom.
  void Draw(HDC dc, const TViewGeometry& geometry, const TPage& page, const TLayout& layout, const TPaintState& state,
            const std::vector<std::shared_ptr<TPage>>& frames) const;
  void DrawPageContent(HDC dc, const RECT& area, int scroll, const TPage& page, const TLayout& layout,
                       const TPaintState& state, const std::vector<std::shared_ptr<TPage>>& frames, int depth) const;

 private:
  HFONT Font(int level, bool underline) const;
  void DrawZoomed(HDC dc, const TViewGeometry& geometry, const TPage& page, const TLayout& layout,
                  const TPaintState& state,
                  const std::vector<std::shared_ptr<TPage>>& frames) const;

  HFONT m_fonts[7];
  HFONT m_linkFonts[7];
  HDC m_measureDC;
};

}  // namespace testbrowser
