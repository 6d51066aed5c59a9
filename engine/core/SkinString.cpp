/*
 * Keeps one zero-terminated wide text whose pointer, chars, aims either at the buffer inside the
 * object or at a malloc'ed block that the object owns. Comparing chars with inlineBuffer is how
 * the code tells the two apart, so the pointer must be set back whenever a block is freed. Assign
 * replaces the text and Append extends it; both pick the storage by the new length, and text
 * assignment, concatenation, formatting and replacing are built on them. Narrow text is widened
 * first and then takes the same path.
 */
#include "engine/core/SkinString.h"

#include <stdarg.h>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <shlwapi.h>

namespace SkinUI {

namespace {

// A text of this many characters or more lives on the heap.
constexpr int kHeapThreshold = CSkinString::MAX_LOCAL_STRING_LEN;

int TextLength(LPCWSTR text) { return text == nullptr ? 0 : static_cast<int>(wcslen(text)); }

LPCWSTR OrEmpty(LPCWSTR text) { return text == nullptr ? L"" : text; }

}  // namespace

CSkinString::CSkinString() : chars(inlineBuffer) { inlineBuffer[0] = L'\0'; }

CSkinString::CSkinString(const WCHAR ch) : chars(inlineBuffer) {
  inlineBuffer[0] = ch;
  inlineBuffer[1] = L'\0';
}

CSkinString::CSkinString(LPCWSTR text, int length) : chars(inlineBuffer) {
  // Assign returns early when memory runs out, and the object must then already hold a valid empty
  // text.
  inlineBuffer[0] = L'\0';
  Assign(text, length);
}

// Copies the text into storage of its own; sharing src.chars would free one block twice or leave a
// pointer into another object's buffer.
CSkinString::CSkinString(const CSkinString& src) : chars(inlineBuffer) {
  inlineBuffer[0] = L'\0';
  Assign(src.chars);
}

CSkinString::~CSkinString() {
  if (chars != inlineBuffer) free(chars);
}

void CSkinString::Empty() {
  if (chars != inlineBuffer) free(chars);
  chars = inlineBuffer;
  inlineBuffer[0] = L'\0';
}

int CSkinString::GetLength() const { return static_cast<int>(wcslen(chars)); }

bool CSkinString::IsEmpty() const { return chars[0] == L'\0'; }

WCHAR CSkinString::GetAt(int index) const { return chars[index]; }

// Takes the whole text for a negative length, otherwise at most length characters. With the
// threshold at 63, a text of 62 characters still fits inline and one of 63 goes to a block of 64
// units. When memory runs out the old text stays.
void CSkinString::Assign(LPCWSTR text, int length) {
  text = OrEmpty(text);
  // Never copy past the terminator of text, whatever length the caller claims.
  length = length < 0 ? TextLength(text) : static_cast<int>(wcsnlen(text, length));
  const bool onHeap = chars != inlineBuffer;
  if (length < kHeapThreshold) {
    // text may point into the heap block, so copy before releasing it.
    memmove(inlineBuffer, text, length * sizeof(WCHAR));
    inlineBuffer[length] = L'\0';
    if (onHeap) free(chars);
    chars = inlineBuffer;
    return;
  }
  const size_t bytes = (static_cast<size_t>(length) + 1) * sizeof(WCHAR);
  if (!onHeap) {
    LPWSTR block = static_cast<LPWSTR>(malloc(bytes));
    if (block == nullptr) return;  // out of memory: keep the old text
    chars = block;
  } else if (length > GetLength()) {
    // A longer text cannot lie inside the current one, so the block may move.
    LPWSTR block = static_cast<LPWSTR>(realloc(chars, bytes));
    if (block == nullptr) return;
    chars = block;
  }
  // A text no longer than the current one reuses the block and may overlap it, as when a tail of
  // the string is assigned to the string; hence memmove.
  memmove(chars, text, length * sizeof(WCHAR));
  chars[length] = L'\0';
}

// A heap result is sized exactly, with no spare room: 60 characters plus 5 give 65, which is past
// the threshold, so 66 units or 132 bytes are requested. A failed allocation leaves the text as it
// was.
void CSkinString::Append(LPCWSTR text) {
  if (text == nullptr) return;
  const int oldLength = GetLength();
  // Addresses are compared as integers because the language does not specify the order of pointers
  // into unrelated objects.
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(chars);
  if (at >= begin && at <= begin + oldLength * sizeof(WCHAR)) {
    // Appending (part of) ourselves: the storage may move, so work from a copy.
    const CSkinString copy(text);
    Append(copy.chars);
    return;
  }
  const int addLength = TextLength(text);
  const int newLength = oldLength + addLength;
  const size_t bytes = (static_cast<size_t>(newLength) + 1) * sizeof(WCHAR);
  if (newLength >= kHeapThreshold) {
    if (chars == inlineBuffer) {
      LPWSTR block = static_cast<LPWSTR>(malloc(bytes));
      if (block == nullptr) return;
      memcpy(block, inlineBuffer, (oldLength + 1) * sizeof(WCHAR));
      chars = block;
    } else {
      LPWSTR block = static_cast<LPWSTR>(realloc(chars, bytes));
      if (block == nullptr) return;
      chars = block;
    }
  } else if (chars != inlineBuffer) {
    // A heap text shortened in place comes back into the inline buffer.
    memcpy(inlineBuffer, chars, (oldLength + 1) * sizeof(WCHAR));
    free(chars);
    chars = inlineBuffer;
  }
  memcpy(chars + oldLength, text, (addLength + 1) * sizeof(WCHAR));
}

// The pointer belongs to the string and can dangle after the next change, which may free or move
// the block.
LPCWSTR CSkinString::GetData() const { return chars; }

// Unchecked: index must be below GetLength(), because overwriting the terminator would leave the
// text without an end. Writing L'\0' shortens the text.
void CSkinString::SetAt(int index, WCHAR ch) { chars[index] = ch; }

CSkinString::operator LPCWSTR() const { return chars; }

WCHAR CSkinString::operator[](int index) const { return chars[index]; }

const CSkinString& CSkinString::operator=(const CSkinString& src) {
  Assign(src.chars);
  return *this;
}

const CSkinString& CSkinString::operator=(const WCHAR ch) {
  // Has to come first: it points chars back at the inline buffer that the next two lines write to.
  Empty();
  inlineBuffer[0] = ch;
  inlineBuffer[1] = L'\0';
  return *this;
}

const CSkinString& CSkinString::operator=(LPCWSTR text) {
  if (text == nullptr) {
    Empty();
  } else {
    Assign(text);
  }
  return *this;
}

namespace {

// Converts narrow text from the system ANSI code page into a malloc'ed wide buffer that
// the caller frees; null when out of memory. A failed conversion gives the empty text.
LPWSTR WidenAnsi(LPCSTR text) {
  const size_t bytes = strlen(text);
  if (bytes >= static_cast<size_t>(INT_MAX)) return nullptr;
  const int units = static_cast<int>(bytes) + 1;
  LPWSTR wide = static_cast<LPWSTR>(calloc(units, sizeof(WCHAR)));
  if (wide == nullptr) return nullptr;
  if (MultiByteToWideChar(GetACP(), 0, text, -1, wide, units) == 0) wide[0] = L'\0';
  wide[units - 1] = L'\0';
  return wide;
}

}  // namespace

// When memory runs out the old text stays, whereas a failed conversion leaves the string empty.
const CSkinString& CSkinString::operator=(LPCSTR text) {
  if (text == nullptr) {
    Empty();
    return *this;
  }
  LPWSTR wide = WidenAnsi(text);
  if (wide != nullptr) {
    Assign(wide);
    free(wide);
  }
  return *this;
}

const CSkinString& CSkinString::operator+=(const CSkinString& src) {
  Append(src.chars);
  return *this;
}

const CSkinString& CSkinString::operator+=(LPCWSTR text) {
  Append(text);
  return *this;
}

const CSkinString& CSkinString::operator+=(LPCSTR text) {
  if (text == nullptr) return *this;
  LPWSTR wide = WidenAnsi(text);
  if (wide != nullptr) {
    Append(wide);
    free(wide);
  }
  return *this;
}

const CSkinString& CSkinString::operator+=(const WCHAR ch) {
  const WCHAR text[2] = {ch, L'\0'};
  Append(text);
  return *this;
}

CSkinString CSkinString::operator+(const CSkinString& src) const {
  CSkinString result(*this);
  result.Append(src.chars);
  return result;
}

CSkinString CSkinString::operator+(LPCWSTR text) const {
  CSkinString result(*this);
  result.Append(text);
  return result;
}

bool CSkinString::operator==(LPCWSTR text) const { return Compare(text) == 0; }
bool CSkinString::operator!=(LPCWSTR text) const { return Compare(text) != 0; }
bool CSkinString::operator<=(LPCWSTR text) const { return Compare(text) <= 0; }
bool CSkinString::operator<(LPCWSTR text) const { return Compare(text) < 0; }
bool CSkinString::operator>=(LPCWSTR text) const { return Compare(text) >= 0; }
bool CSkinString::operator>(LPCWSTR text) const { return Compare(text) > 0; }

// Compares by code unit values, so L"Z" comes before L"a". Null counts as the empty text, which
// makes an empty string equal to null.
int CSkinString::Compare(LPCWSTR text) const { return wcscmp(chars, OrEmpty(text)); }

int CSkinString::CompareNoCase(LPCWSTR text) const { return _wcsicmp(chars, OrEmpty(text)); }

void CSkinString::MakeUpper() { _wcsupr(chars); }

void CSkinString::MakeLower() { _wcslwr(chars); }

CSkinString CSkinString::Left(int count) const {
  const int length = GetLength();
  // Needed because Assign reads a negative length as the whole text.
  if (count < 0) count = 0;
  if (count > length) count = length;
  return CSkinString(chars, count);
}

CSkinString CSkinString::Mid(int pos, int count) const {
  const int length = GetLength();
  if (pos < 0) pos = 0;
  // A negative count means the rest. With pos past the end the result is negative, as Mid(5) on
  // three characters gives -2, and the next line returns before chars + pos is formed.
  if (count < 0 || count > length - pos) count = length - pos;
  if (count <= 0) return CSkinString();
  return CSkinString(chars + pos, count);
}

CSkinString CSkinString::Right(int count) const {
  const int length = GetLength();
  if (count < 0) count = 0;
  if (count > length) count = length;
  return CSkinString(chars + length - count, count);
}

int CSkinString::Find(WCHAR ch, int start) const {
  if (start != 0 && (start < 0 || start >= GetLength())) return -1;
  // The terminator is not part of the text.
  if (ch == L'\0') return -1;
  LPCWSTR found = wcschr(chars + start, ch);
  // The index counts from the beginning of the text, not from start: looking for L'a' from 2 in
  // L"banana" gives 3.
  return found == nullptr ? -1 : static_cast<int>(found - chars);
}

int CSkinString::Find(LPCWSTR text, int start) const {
  if (text == nullptr) return -1;
  if (start != 0 && (start < 0 || start > GetLength())) return -1;
  // The empty text is found where the search starts (the run-time wcsstr may say null).
  if (text[0] == L'\0') return start;
  LPCWSTR found = wcsstr(chars + start, text);
  return found == nullptr ? -1 : static_cast<int>(found - chars);
}

int CSkinString::ReverseFind(WCHAR ch) const {
  if (ch == L'\0') return -1;
  LPCWSTR found = wcsrchr(chars, ch);
  return found == nullptr ? -1 : static_cast<int>(found - chars);
}

int CSkinString::Replace(LPCWSTR from, LPCWSTR to) {
  // An empty pattern would match forever.
  if (from == nullptr || from[0] == L'\0') return 0;
  // Private copies: from and to may point into this string, which is rebuilt below.
  const CSkinString pattern(from);
  const CSkinString replacement(to);
  const int fromLength = pattern.GetLength();
  const int toLength = replacement.GetLength();
  int count = 0;
  int index = Find(pattern.chars, 0);
  while (index >= 0) {
    *this = Left(index) + replacement + Mid(index + fromLength);
    ++count;
    // Resumes behind what was just put in, so the replacement is not searched again: L"a" to L"aa"
    // in L"aba" first gives L"aaba", resumes at 2 and ends as L"aabaa" with a count of 2.
    index = Find(pattern.chars, index + toLength);
  }
  return count;
}

int __cdecl CSkinString::Format(LPCWSTR format, ...) {
  if (format == nullptr) {
    Empty();
    return -1;
  }
  va_list args;
  va_start(args, format);
  va_list again;
  // Measuring uses up the first argument list, so the real formatting needs its own copy.
  va_copy(again, args);
  int result = -1;
  const int measured = _vscwprintf(format, args);
  if (measured >= 0) {
    const size_t units = static_cast<size_t>(measured) + 1;
    LPWSTR block = static_cast<LPWSTR>(calloc(units, sizeof(WCHAR)));
    if (block != nullptr) {
      result = _vsnwprintf(block, units, format, again);
      block[measured] = L'\0';
      // Formatting into a separate block lets format or an argument point into this string, whose
      // text is not touched before this call.
      Assign(block);
      free(block);
    }
  }
  // Also reached when the block could not be allocated, as result is then still -1.
  if (result < 0) Empty();
  va_end(again);
  va_end(args);
  return result;
}

int __cdecl CSkinString::SmallFormat(LPCWSTR format, ...) {
  if (format == nullptr) {
    Empty();
    return -1;
  }
  const CSkinString pattern(format);
  // The bounded formatter cuts a longer result at the buffer's end.
  WCHAR buffer[MAX_LOCAL_STRING_LEN + 1] = {};
  va_list args;
  va_start(args, format);
  const int result = wvnsprintfW(buffer, MAX_LOCAL_STRING_LEN + 1, pattern.chars, args);
  va_end(args);
  buffer[MAX_LOCAL_STRING_LEN] = L'\0';
  // Stored whatever the result, unlike in Format, which empties the string on a negative one.
  Assign(buffer);
  return result;
}

}  // namespace SkinUI
