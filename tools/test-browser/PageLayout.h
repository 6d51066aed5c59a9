// Places a page's items in a column of a given width: blocks one under another, items of a
// block left to right in lines, text broken at spaces (a word wider than the column gets a
// line of its own and is clipped when drawn). Pure computation: the rectangles are in page
// coordinates (0,0 at the top left of the page, before scrolling).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/test-browser/Page.h"
#include "tools/test-browser/TextMeasure.h"

namespace testbrowser {

struct TLayoutBox {
  size_t block = 0;
  size_t item = 0;
  RECT rc = {0, 0, 0, 0};
  std::wstring text;  // for text and links: the words of this piece
  int font = 0;       // heading level of the block
};

struct TLayout {
  std::vector<TLayoutBox> boxes;
  int width = 0;
  int height = 0;  // of the whole page, margins included
};

class CPageLayout {
 public:
  static constexpr int kMargin = 8;
  static constexpr int kBlockGap = 8;
  static constexpr int kFieldWidth = 160;
  static constexpr int kFieldHeight = 22;
  static constexpr int kButtonPadding = 20;
  static constexpr int kButtonMinWidth = 64;
  static constexpr int kButtonHeight = 24;
  static constexpr int kItemGap = 6;

  static TLayout Lay(const TPage& page, int width, const ITextMeasure& measure);
};

}  // namespace testbrowser
