/*
 * Splits marked-up text into text and tag tokens that point into the caller's buffer without
 * copying. Each call to Next consumes one token, testing every opening bracket with a lookahead
 * that moves nothing, so malformed tags come out as plain text. An opening r tag sets a flag that
 * makes the following call read raw text.
 */
#include "engine/render/HtmlTokenizer.h"

namespace SkinUI {

namespace {

bool IsOpening(WCHAR ch) { return ch == L'<' || ch == L'{'; }
bool IsLetter(WCHAR ch) { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }
bool IsBlank(WCHAR ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }
WCHAR Lower(WCHAR ch) { return (ch >= L'A' && ch <= L'Z') ? static_cast<WCHAR>(ch + 32) : ch; }

}  // namespace

// Null text or a length of zero or less makes both pointers equal, so Next returns false at once.
CHtmlTokenizer::CHtmlTokenizer(LPCWSTR text, int length)
    : position(text), end(text != nullptr && length > 0 ? text + length : text), rawPending(false) {}

// Leaves `position` and, on failure, `token` unchanged, so Next can use it both to read a tag and
// to probe for one.
bool CHtmlTokenizer::ReadTag(LPCWSTR at, THtmlToken& token, LPCWSTR& after) const {
  const WCHAR closer = *at == L'<' ? L'>' : L'}';
  LPCWSTR p = at + 1;
  bool closing = false;
  if (p < end && *p == L'/') {
    closing = true;
    ++p;
  }
  if (p >= end || !IsLetter(*p)) return false;
  const WCHAR letter = Lower(*p);
  ++p;
  // One letter only: "<bold>" is text, not a "b" tag.
  if (p < end && IsLetter(*p)) return false;
  LPCWSTR argument = p;
  while (p < end && *p != closer) {
    // A second opening bracket before the closer turns the first into text: "<b <i>" gives the
    // text "<b " and an i tag.
    if (IsOpening(*p)) return false;
    ++p;
  }
  if (p >= end) return false;
  LPCWSTR argumentEnd = p;
  while (argument < argumentEnd && IsBlank(*argument)) ++argument;
  while (argumentEnd > argument && IsBlank(argumentEnd[-1])) --argumentEnd;
  token.kind = THtmlToken::kTag;
  token.start = argument;
  token.length = static_cast<int>(argumentEnd - argument);
  token.letter = letter;
  token.closing = closing;
  after = p + 1;
  return true;
}

void CHtmlTokenizer::ReadRaw(THtmlToken& token) {
  LPCWSTR p = position;
  while (p < end) {
    // Either bracket style ends raw text, whichever opened it, but blanks inside the closing tag
    // are not accepted. Without one, the raw text runs to the end.
    if (IsOpening(*p) && end - p >= 4 && p[1] == L'/' && Lower(p[2]) == L'r' &&
        p[3] == (*p == L'<' ? L'>' : L'}')) {
      break;
    }
    ++p;
  }
  token.kind = THtmlToken::kText;
  token.start = position;
  token.length = static_cast<int>(p - position);
  token.letter = 0;
  token.closing = false;
  position = p;
}

bool CHtmlTokenizer::Next(THtmlToken& token) {
  token = THtmlToken();
  if (position >= end) return false;
  if (rawPending) {
    rawPending = false;
    ReadRaw(token);
    if (token.length > 0) return true;
    token = THtmlToken();  // the raw text is empty: its closing tag follows at once
  }
  if (IsOpening(*position)) {
    LPCWSTR after = nullptr;
    if (ReadTag(position, token, after)) {
      position = after;
      rawPending = !token.closing && token.letter == L'r';
      return true;
    }
  }
  // Text up to the next opening bracket that starts a tag; a bracket that does not is text.
  LPCWSTR p = position + 1;
  THtmlToken probe;
  LPCWSTR ignored = nullptr;
  while (p < end && !(IsOpening(*p) && ReadTag(p, probe, ignored))) ++p;
  token.kind = THtmlToken::kText;
  token.start = position;
  token.length = static_cast<int>(p - position);
  position = p;
  return true;
}

}  // namespace SkinUI
