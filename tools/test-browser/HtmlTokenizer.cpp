/*
 * Turns HTML source into a flat stream of tokens, one for each successful call of Next, without
 * checking that tags match. Next skips comments and declarations, leaves tags to ReadTag and
 * gathers the rest as text. When ReadTag meets the start tag of a raw-text element it leaves the
 * name in m_rawTextEnd, and the following call of Next takes the content as one piece. Position
 * and line number change only in Advance, which keeps them in step.
 */
#include "tools/test-browser/HtmlTokenizer.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace testbrowser {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

// Folds ASCII letters only, so the result doesn't depend on the locale.
wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

void AppendCodePoint(std::wstring* out, unsigned long code) {
  // Zero, surrogate halves and values beyond Unicode's range become the replacement character
  // U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code >= 0x10000) {
    // Windows wchar_t holds 16 bits, so higher characters need a surrogate pair. For 0x1F600 the
    // remainder is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    code -= 0x10000;
    out->push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
    out->push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out->push_back(static_cast<wchar_t>(code));
  }
}

bool IsRawTextElement(const std::wstring& name) {
  return name == L"script" || name == L"style" || name == L"title" || name == L"textarea";
}

}  // namespace

std::wstring THtmlToken::Attribute(const wchar_t* attribute, const std::wstring& fallback) const {
  for (const auto& a : attributes) {
    if (a.first == attribute) return a.second;
  }
  return fallback;
}

bool THtmlToken::HasAttribute(const wchar_t* attribute) const {
  for (const auto& a : attributes) {
    if (a.first == attribute) return true;
  }
  return false;
}

CHtmlTokenizer::CHtmlTokenizer(const std::wstring& source) : m_source(source) {}

wchar_t CHtmlTokenizer::Peek(size_t ahead) const {
  // Past the end this gives a null character, so callers can look ahead without checking the
  // length first.
  return m_pos + ahead < m_source.size() ? m_source[m_pos + ahead] : L'\0';
}

void CHtmlTokenizer::Advance(size_t count) {
  for (size_t i = 0; i < count && m_pos < m_source.size(); ++i) {
    if (m_source[m_pos] == L'\n') ++m_line;
    ++m_pos;
  }
}

void CHtmlTokenizer::SkipPast(const wchar_t* terminator) {
  const size_t found = m_source.find(terminator, m_pos);
  // Without a terminator the rest of the input is skipped, so an unclosed comment swallows
  // everything after it.
  const size_t end = found == std::wstring::npos ? m_source.size() : found + std::wcslen(terminator);
  Advance(end - m_pos);
}

std::wstring CHtmlTokenizer::DecodeEntities(const std::wstring& text) {
  static const struct {
    const wchar_t* name;
    wchar_t value;
  } kNamed[] = {{L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", 0xA0}};
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'&') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == L'#') {
      size_t j = i + 2;
      const bool hex = j < text.size() && (text[j] == L'x' || text[j] == L'X');
      if (hex) ++j;
      unsigned long code = 0;
      size_t digits = 0;
      // Eight digits at most keep the value within 32 bits: the largest hex value is 0xFFFFFFFF.
      while (j < text.size() && digits < 8 && (hex ? std::iswxdigit(text[j]) : std::iswdigit(text[j]))) {
        const wchar_t c = text[j];
        const unsigned long d = std::iswdigit(c) ? c - L'0' : Lower(c) - L'a' + 10;
        code = code * (hex ? 16 : 10) + d;
        ++j;
        ++digits;
      }
      // Further digits are consumed but force an out-of-range value, so an overlong reference
      // yields one U+FFFD and leaves no stray digits in the text.
      while (j < text.size() && digits >= 8 && (hex ? std::iswxdigit(text[j]) : std::iswdigit(text[j]))) {
        code = 0x110000;  // too long to be a character
        ++j;
      }
      // With no digits only the ampersand is copied here; the loop then copies the '#' and what
      // follows as ordinary text.
      if (digits == 0) {
        out.push_back(L'&');
        continue;
      }
      if (j < text.size() && text[j] == L';') ++j;
      AppendCodePoint(&out, code);
      // The loop's own increment moves on to j. In "&#65;B" j ends at 5, i becomes 4, and the next
      // pass reads the B.
      i = j - 1;
      continue;
    }
    bool matched = false;
    for (const auto& entity : kNamed) {
      const size_t length = std::wcslen(entity.name);
      // Named entities need their exact case and the semicolon. Decoded output isn't scanned
      // again, so "&amp;lt;" becomes "&lt;" and not "<".
      if (text.compare(i + 1, length, entity.name) == 0 && i + 1 + length < text.size() &&
          text[i + 1 + length] == L';') {
        out.push_back(entity.value);
        i += length + 1;
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(L'&');
  }
  return out;
}

bool CHtmlTokenizer::Next(THtmlToken* token) {
  *token = THtmlToken();
  if (!m_rawTextEnd.empty()) {
    // Raw content runs to the matching end tag (any case), or to the end of the input.
    const std::wstring name = m_rawTextEnd;
    // Cleared before the scan, so the call after this one reads the end tag as normal markup.
    m_rawTextEnd.clear();
    size_t end = m_pos;
    for (;;) {
      end = m_source.find(L"</", end);
      if (end == std::wstring::npos) {
        end = m_source.size();
        break;
      }
      // The length is tested first, so the comparison can't run past the source.
      bool same = end + 2 + name.size() <= m_source.size();
      for (size_t k = 0; same && k < name.size(); ++k) same = Lower(m_source[end + 2 + k]) == name[k];
      if (same) break;
      end += 2;
    }
    token->kind = THtmlToken::kText;
    token->line = m_line;
    token->text = m_source.substr(m_pos, end - m_pos);
    // Title and textarea may contain entities; script and style text must stay exactly as written.
    if (name == L"title" || name == L"textarea") token->text = DecodeEntities(token->text);
    Advance(end - m_pos);
    // Empty content gives no token of its own: control falls through and the end tag is read in
    // the same call.
    if (!token->text.empty()) return true;
  }
  while (m_pos < m_source.size()) {
    token->line = m_line;
    if (Peek() == L'<') {
      const wchar_t next = Peek(1);
      if (next == L'!' || next == L'?') {
        if (m_source.compare(m_pos, 4, L"<!--") == 0) {
          Advance(4);
          SkipPast(L"-->");
        } else {
          SkipPast(L">");
        }
        continue;
      }
      // A '<' opens a tag only before a letter, or before a slash and a letter. In "1 < 2" it
      // stays text.
      if (std::iswalpha(next) || (next == L'/' && std::iswalpha(Peek(2)))) {
        if (ReadTag(token)) return true;
        continue;
      }
    }
    // Text up to the next thing that can start a tag or comment.
    const size_t start = m_pos;
    // The first character is taken without a test, since the checks above have ruled out markup
    // here. This also ensures that each text token makes progress.
    Advance(1);
    for (;;) {
      const size_t lt = m_source.find(L'<', m_pos);
      const size_t end = lt == std::wstring::npos ? m_source.size() : lt;
      Advance(end - m_pos);
      if (m_pos >= m_source.size()) break;
      const wchar_t next = Peek(1);
      if (next == L'!' || next == L'?' || std::iswalpha(next) || (next == L'/' && std::iswalpha(Peek(2)))) break;
      Advance(1);
    }
    token->kind = THtmlToken::kText;
    token->text = DecodeEntities(m_source.substr(start, m_pos - start));
    return true;
  }
  return false;
}

bool CHtmlTokenizer::ReadTag(THtmlToken* token) {
  Advance(1);  // '<'
  token->kind = THtmlToken::kStartTag;
  if (Peek() == L'/') {
    token->kind = THtmlToken::kEndTag;
    Advance(1);
  }
  while (m_pos < m_source.size() && !IsSpace(Peek()) && Peek() != L'>' && Peek() != L'/') {
    // Characters over the limit are dropped but still consumed, so the rest of a long name isn't
    // mistaken for an attribute.
    if (token->name.size() < kMaxNameLength) token->name.push_back(Lower(Peek()));
    Advance(1);
  }
  for (;;) {
    while (m_pos < m_source.size() && (IsSpace(Peek()) || (Peek() == L'/' && Peek(1) != L'>'))) Advance(1);
    if (m_pos >= m_source.size()) break;  // an unterminated tag ends with the input
    if (Peek() == L'>') {
      Advance(1);
      break;
    }
    if (Peek() == L'/' && Peek(1) == L'>') {
      token->selfClosing = true;
      Advance(2);
      break;
    }
    std::wstring name, value;
    while (m_pos < m_source.size() && !IsSpace(Peek()) && Peek() != L'>' && Peek() != L'=' &&
           !(Peek() == L'/' && Peek(1) == L'>')) {
      if (name.size() < kMaxNameLength) name.push_back(Lower(Peek()));
      Advance(1);
    }
    // Stepping over the character is what keeps the loop from standing still when no name could be
    // read.
    if (name.empty()) {  // a stray '=' or the like
      Advance(1);
      continue;
    }
    while (m_pos < m_source.size() && IsSpace(Peek())) Advance(1);
    if (Peek() == L'=') {
      Advance(1);
      while (m_pos < m_source.size() && IsSpace(Peek())) Advance(1);
      const wchar_t quote = Peek();
      if (quote == L'"' || quote == L'\'') {
        Advance(1);
        const size_t close = m_source.find(quote, m_pos);
        const size_t end = close == std::wstring::npos ? m_source.size() : close;
        // Only the stored value is cut. The advance below covers the full length, so parsing
        // resumes after the closing quote.
        value = m_source.substr(m_pos, std::min(end - m_pos, kMaxAttributeLength));
        Advance(end - m_pos);
        Advance(1);
      } else {
        // A slash belongs to an unquoted value: <a href=x/> gives the value "x/" and the tag
        // doesn't count as self-closing.
        while (m_pos < m_source.size() && !IsSpace(Peek()) && Peek() != L'>') {
          if (value.size() < kMaxAttributeLength) value.push_back(Peek());
          Advance(1);
        }
      }
    }
    // The first of several attributes with the same name wins, and those beyond the limit are read
    // but not kept.
    if (token->attributes.size() < kMaxAttributes && !token->HasAttribute(name.c_str())) {
      token->attributes.emplace_back(name, DecodeEntities(value));
    }
  }
  if (token->kind == THtmlToken::kStartTag && !token->selfClosing && IsRawTextElement(token->name)) {
    m_rawTextEnd = token->name;
  }
  return !token->name.empty();
}

}  // namespace testbrowser
