// How layout learns the size of text without drawing: the window measures with its GDI fonts,
// tests with fixed-width fakes.
#pragma once

#include <windows.h>

#include <string>

namespace testbrowser {

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  // The extent of the text in the font of a heading level (0: body text, 1..6: h1..h6).
  virtual SIZE Measure(int font, const std::wstring& text) const = 0;
  // The page's zoom in percent: the fonts measured are that large, and layout makes every
  // length of the page (margins, gaps, fields, buttons, frames) that large too.
  virtual int Zoom() const { return 100; }
};

}  // namespace testbrowser
