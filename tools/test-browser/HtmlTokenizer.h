// A small, tolerant HTML tokenizer for the subset the test browser shows: start and end tags
// (names case-insensitive, attributes quoted with either quote or unquoted, or bare), text
// with entities decoded, comments and doctypes skipped, and raw text inside script, style,
// title and textarea. It never recurses and never reads past its input; oversized names,
// values and attribute lists are cut to fixed limits rather than refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testbrowser {

struct THtmlToken {
  enum Kind { kStartTag, kEndTag, kText };
  Kind kind = kText;
  std::wstring name;  // lower case, for tags
  std::vector<std::pair<std::wstring, std::wstring>> attributes;  // names lower case, values decoded
  bool selfClosing = false;
  std::wstring text;  // for text: decoded; for raw-text elements the raw content follows as text
  int line = 1;       // where the token starts, counting from 1

  // The value of an attribute, or `fallback` when the tag has none of that name.
  std::wstring Attribute(const wchar_t* attribute, const std::wstring& fallback = std::wstring()) const;
  bool HasAttribute(const wchar_t* attribute) const;
};

class CHtmlTokenizer {
 public:
  static constexpr size_t kMaxNameLength = 64;
  static constexpr size_t kMaxAttributeLength = 8192;
  static constexpr size_t kMaxAttributes = 64;

  explicit CHtmlTokenizer(const std::wstring& source);

  // The next token; false at the end of the input.
  bool Next(THtmlToken* token);

  // &amp; &lt; &gt; &quot; &apos; &nbsp; &#NN; &#xNN; (with or without the semicolon for the
  // numeric forms); anything else stays as written.
  static std::wstring DecodeEntities(const std::wstring& text);

 private:
  bool ReadTag(THtmlToken* token);
  void SkipPast(const wchar_t* terminator);
  wchar_t Peek(size_t ahead = 0) const;
  void Advance(size_t count = 1);

  std::wstring m_source;
  size_t m_pos = 0;
  int m_line = 1;
  std::wstring m_rawTextEnd;  // the element whose raw content comes next, e.g. L"script"
};

}  // namespace testbrowser
