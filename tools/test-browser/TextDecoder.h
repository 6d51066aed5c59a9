// A page's bytes as text: the charset from the Content-Type header, else from a meta tag
// near the start, else UTF-8 (a UTF-8 byte-order mark is dropped).
#pragma once

#include <string>

namespace testbrowser {

class CTextDecoder {
 public:
  static std::wstring Decode(const std::string& bytes, const std::wstring& contentType);
  // The Windows code page for a charset name; CP_UTF8 for unknown names.
  static unsigned CodePage(const std::wstring& charset);
};

}  // namespace testbrowser
