/*
 * Turns a page's blocks into positioned boxes for a given width. Lay walks the blocks from top to
 * bottom and gives each its own CLineFiller, which collects boxes in a line and moves them to the
 * layout when the line closes. Each box names its block and item by index, so the page must not be
 * rebuilt while the layout is in use. Text sizes come from the caller's measure.
 */
#include "tools/test-browser/PageLayout.h"

#include <algorithm>

namespace testbrowser {

namespace {

// Lines are filled left to right; a line's height is its tallest box, and boxes are placed
// on the line's top once the line is closed.
class CLineFiller {
 public:
  CLineFiller(TLayout* layout, int left, int right, int top) : m_layout(layout), m_left(left), m_right(right), m_top(top), m_x(left) {}

  // The gap is dropped at the left edge. With edges at 8 and 108, a box 20 wide after x = 90 with
  // gap 4 would end at 114, so it moves to the next line at 8. A box wider than the line is placed
  // at the left edge and sticks out, as wrapping again would not help.
  void Place(size_t block, size_t item, int font, const std::wstring& text, SIZE size, int gapBefore) {
    int x = m_x == m_left ? m_left : m_x + gapBefore;
    if (x + size.cx > m_right && m_x != m_left) {
      NewLine();
      x = m_left;
    }
    TLayoutBox box;
    box.block = block;
    box.item = item;
    box.font = font;
    box.text = text;
    box.rc = RECT{x, 0, x + size.cx, static_cast<LONG>(size.cy)};
    m_line.push_back(box);
    m_x = x + size.cx;
    m_lineHeight = std::max<int>(m_lineHeight, size.cy);
  }

  bool AtLineStart() const { return m_x == m_left; }

  void NewLine() {
    for (auto& box : m_line) {
      // Boxes sit on the line's bottom, so text of different heights shares a baseline area.
      const int height = box.rc.bottom;
      box.rc.top = m_top + m_lineHeight - height;
      box.rc.bottom = box.rc.top + height;
      m_layout->boxes.push_back(box);
    }
    // Closing an empty line moves nothing, so an extra call is harmless.
    if (!m_line.empty()) m_top += m_lineHeight;
    m_line.clear();
    m_lineHeight = 0;
    m_x = m_left;
  }

  int Top() const { return m_top; }

 private:
  TLayout* m_layout;
  int m_left;
  int m_right;
  int m_top;
  int m_x;
  int m_lineHeight = 0;
  std::vector<TLayoutBox> m_line;
};

}  // namespace

TLayout CPageLayout::Lay(const TPage& page, int width, const ITextMeasure& measure) {
  TLayout layout;
  layout.width = width;
  const int left = kMargin;
  // Keeps the line at least one unit wide, even for a window narrower than its margins.
  const int right = std::max(width - kMargin, left + 1);
  int top = kMargin;
  for (size_t b = 0; b < page.blocks.size(); ++b) {
    const TPageBlock& block = page.blocks[b];
    if (block.items.empty()) continue;
    const int font = block.heading;
    const int space = measure.Measure(font, L" ").cx;
    CLineFiller line(&layout, left, right, top);
    for (size_t i = 0; i < block.items.size(); ++i) {
      const TPageItem& item = block.items[i];
      switch (item.kind) {
        case TItemKind::kText:
        case TItemKind::kLink: {
          // One box a word; a link's words stay one clickable item.
          bool spaceBefore = !line.AtLineStart() && (item.text.empty() || item.text[0] == L' ' ||
                                                     (i > 0 && !block.items[i - 1].text.empty() &&
                                                      block.items[i - 1].text.back() == L' '));
          // Text after a field, button or other non-text item is set apart even if the source has
          // no space there.
          if (i > 0 && block.items[i - 1].kind != TItemKind::kText && block.items[i - 1].kind != TItemKind::kLink) {
            spaceBefore = true;
          }
          size_t start = 0;
          while (start < item.text.size()) {
            // Runs of spaces count as one gap. For "see ", a link "here" and ".", the link gets a
            // gap from the space before it, while the full stop gets none.
            while (start < item.text.size() && item.text[start] == L' ') {
              spaceBefore = true;
              ++start;
            }
            if (start >= item.text.size()) break;
            size_t end = item.text.find(L' ', start);
            if (end == std::wstring::npos) end = item.text.size();
            const std::wstring word = item.text.substr(start, end - start);
            line.Place(b, i, font, word, measure.Measure(font, word), spaceBefore ? space : 0);
            spaceBefore = false;
            start = end;
          }
          break;
        }
        case TItemKind::kTextField:
        case TItemKind::kPasswordField:
          line.Place(b, i, font, std::wstring(), SIZE{kFieldWidth, kFieldHeight}, kItemGap);
          break;
        case TItemKind::kSubmit:
        case TItemKind::kButton: {
          // Labels are measured in font 0, whatever the block's heading.
          const SIZE text = measure.Measure(0, item.text);
          line.Place(b, i, font, std::wstring(), SIZE{std::max<LONG>(kButtonMinWidth, text.cx + kButtonPadding), kButtonHeight},
                     kItemGap);
          break;
        }
        case TItemKind::kIframe:
          line.Place(b, i, font, std::wstring(), SIZE{item.width, item.height}, kItemGap);
          break;
        case TItemKind::kMarquee: {
          if (!line.AtLineStart()) line.NewLine();
          // An empty marquee is measured as a space so that its line still has a height.
          const SIZE text = measure.Measure(font, item.text.empty() ? std::wstring(L" ") : item.text);
          line.Place(b, i, font, std::wstring(), SIZE{right - left, text.cy}, 0);
          line.NewLine();
          break;
        }
        case TItemKind::kHiddenField:
          break;
      }
    }
    line.NewLine();
    // A block that placed nothing, such as one of hidden fields, adds no gap.
    if (line.Top() != top) top = line.Top() + kBlockGap;
  }
  // top already includes the gap after the last block, which is taken off again. With margin 8 and
  // gap 10, one block 40 high leaves top at 58 and gives 58 - 10 + 8 = 56.
  layout.height = std::max(top - kBlockGap, 0) + kMargin;
  // Without boxes no gap was added, so the sum above does not apply.
  if (layout.boxes.empty()) layout.height = 2 * kMargin;
  return layout;
}

}  // namespace testbrowser
