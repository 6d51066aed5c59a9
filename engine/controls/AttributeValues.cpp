/*
 * Turns attribute text into values with the C library's wide-character parsers, without reporting
 * errors: null or unreadable text gives false or zero. The rectangle and size readers both go
 * through the list reader, which fills every slot it is asked for.
 */
#include "engine/controls/AttributeValues.h"

#include <cstdlib>
#include <cwchar>

namespace SkinUI {

bool ParseAttributeBool(LPCWSTR value) { return value != nullptr && wcscmp(value, L"true") == 0; }

int ParseAttributeInt(LPCWSTR value) {
  if (value == nullptr) return 0;
  return static_cast<int>(wcstol(value, nullptr, 10));
}

void ParseAttributeIntList(LPCWSTR value, int* numbers, int count) {
  LPCWSTR cursor = value;
  for (int i = 0; i < count; ++i) {
    if (cursor == nullptr || *cursor == L'\0') {
      numbers[i] = 0;
      continue;
    }
    LPWSTR end = nullptr;
    // wcstol skips leading blanks, so "4, 8" gives 4 and 8. Where no digits are found, it stores 0
    // and leaves `end` at `cursor`.
    numbers[i] = static_cast<int>(wcstol(cursor, &end, 10));
    cursor = end;
    // One separator follows each number; a number that ends the text has none, and
    // stepping over the terminator would read past the value.
    if (*cursor != L'\0') ++cursor;
  }
}

RECT ParseAttributeRect(LPCWSTR value) {
  int n[4];
  ParseAttributeIntList(value, n, 4);
  // Left, top, right, bottom; "5,6" gives {5, 6, 0, 0}.
  RECT rc = {n[0], n[1], n[2], n[3]};
  return rc;
}

SIZE ParseAttributeSize(LPCWSTR value) {
  int n[2];
  ParseAttributeIntList(value, n, 2);
  SIZE size = {n[0], n[1]};
  return size;
}

DWORD ParseAttributeColor(LPCWSTR value, bool skipLeadingBlanks) {
  if (value == nullptr) return 0;
  if (skipLeadingBlanks) {
    while (*value > L'\0' && *value <= L' ') ++value;
  }
  // Without the skip above, " #FF" keeps its "#", where wcstoul stops and returns 0.
  if (*value == L'#') ++value;
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

}  // namespace SkinUI
