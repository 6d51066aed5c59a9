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
};

}  // namespace testbrowser
