// Turns a page's text into a TPage: block elements start new blocks, links, fields, buttons,
// iframes and marquees become items, forms collect the fields inside them, and the head's
// title, meta refresh and charset are taken. Unknown tags are ignored, their text kept.
#pragma once

#include <string>

#include "tools/test-browser/Page.h"

namespace testbrowser {

class CPageBuilder {
 public:
  static TPage Build(const std::wstring& source);

  // "5; url=next.html" -> 5 and "next.html"; false when the content has no leading number.
  static bool ParseRefresh(const std::wstring& content, int* seconds, std::wstring* url);
  // The value of `property` in an inline style such as "overflow: hidden; border: none".
  static std::wstring StyleProperty(const std::wstring& style, const wchar_t* property);
};

}  // namespace testbrowser
