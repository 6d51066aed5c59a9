// Splits marked-up text into text pieces and tags. A tag is an opening "<" or "{", an
// optional "/" (closing tag), one letter and, after it, an argument up to the matching
// ">" or "}". Anything that does not form a tag is text: a lone "<", "< b", a word such as
// "<bold>", a tag holding another opening bracket, a tag the text ends inside. After an
// opening "r" tag everything up to "</r>" or "{/r}" (or the end) comes back as text.
//
// The tokenizer reads only the characters it was given, never a terminator, and every call
// of Next either consumes at least one character or reports the end.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

struct THtmlToken {
  enum Kind { kEnd, kText, kTag };
  Kind kind = kEnd;
  // kText: the characters; kTag: the argument, blanks around it trimmed.
  LPCWSTR start = nullptr;
  int length = 0;
  // kTag only: the tag's letter in lower case, and whether it is a closing tag.
  WCHAR letter = 0;
  bool closing = false;
};

class SKINUI_API CHtmlTokenizer {
 public:
  CHtmlTokenizer(LPCWSTR text, int length);

  bool Next(THtmlToken& token);

 private:
  // Whether a tag begins at `at`; when it does, fills `token` and sets `after`.
  bool ReadTag(LPCWSTR at, THtmlToken& token, LPCWSTR& after) const;
  void ReadRaw(THtmlToken& token);

  LPCWSTR position;
  LPCWSTR end;
  bool rawPending;
};

}  // namespace SkinUI
