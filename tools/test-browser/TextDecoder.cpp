/*
 * Converts the raw bytes of a page to UTF-16 text. Decode looks for a charset name in the content
 * type and then in the head of the bytes, CodePage turns the name into a Windows code page, and
 * the system converts the bytes with it. Both lookups share CharsetIn, and nothing is kept between
 * calls.
 */
#include "tools/test-browser/TextDecoder.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace testbrowser {

namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The charset named after "charset=" in the text, without quotes.
std::wstring CharsetIn(const std::wstring& text) {
  const std::wstring lower = Lower(text);
  const size_t at = lower.find(L"charset=");
  if (at == std::wstring::npos) return std::wstring();
  // Skips the 8 characters of "charset=" and then quotes or spaces, so charset="GBK" yields gbk.
  size_t start = at + 8;
  while (start < lower.size() && (lower[start] == L'"' || lower[start] == L'\'' || lower[start] == L' ')) ++start;
  size_t end = start;
  while (end < lower.size() && (std::iswalnum(lower[end]) || lower[end] == L'-' || lower[end] == L'_')) ++end;
  return lower.substr(start, end - start);
}

}  // namespace

unsigned CTextDecoder::CodePage(const std::wstring& charset) {
  const std::wstring name = Lower(charset);
  if (name == L"gbk" || name == L"gb2312" || name == L"gb18030" || name == L"x-gbk") return 936;
  if (name == L"big5") return 950;
  if (name == L"shift_jis" || name == L"sjis") return 932;
  if (name == L"euc-kr") return 949;
  if (name == L"iso-8859-1" || name == L"latin1" || name == L"windows-1252" || name == L"us-ascii" ||
      name == L"ascii") {
    return 1252;
  }
  // An empty name, when no charset was found, ends here too.
  return CP_UTF8;
}

std::wstring CTextDecoder::Decode(const std::string& bytes, const std::wstring& contentType) {
  std::wstring charset = CharsetIn(contentType);
  if (charset.empty()) {
    // A charset name is plain ASCII, so widening the bytes one by one is enough to find it.
    const std::string head = bytes.substr(0, 2048);
    charset = CharsetIn(std::wstring(head.begin(), head.end()));
  }
  const unsigned codePage = CodePage(charset);
  std::string text = bytes;
  // In another code page these three bytes can be real characters, so they are dropped for UTF-8
  // only.
  if (codePage == CP_UTF8 && text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    text.erase(0, 3);
  }
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFFF));
  // This call only measures; with an explicit length no terminator is counted.
  const int n = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  // If the system cannot convert, each byte becomes one character, so the page is not lost.
  if (n <= 0) return std::wstring(text.begin(), text.end());
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, &out[0], n);
  return out;
}

}  // namespace testbrowser
