#include "engine/render/ImageDescription.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace SkinUI {

namespace {

bool IsBlank(WCHAR ch) { return ch >= 1 && ch <= 32; }

bool KeyIs(LPCWSTR key, int length, LPCWSTR name) {
  return static_cast<size_t>(length) == wcslen(name) && wcsncmp(key, name, length) == 0;
}

int ClampToInt(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

// Four decimal numbers, each followed by one separator character. The value is read
// only up to its end; numbers missing there read as 0, as does any unreadable number.
RECT ReadFourNumbers(LPCWSTR value, int length) {
  LPCWSTR end = value + length;
  LONG numbers[4] = {0, 0, 0, 0};
  LPCWSTR p = value;
  for (LONG& number : numbers) {
    if (p >= end) break;
    LPWSTR stop = nullptr;
    number = wcstol(p, &stop, 10);
    // The value ends at its closing quote, where any conversion stops at the latest.
    if (stop > end) stop = const_cast<LPWSTR>(end);
    p = stop + 1;
  }
  RECT rc = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return rc;
}

}  // namespace

CImageDescription::CImageDescription(LPCWSTR description, const RECT& rcItem,
                                     const CDpiScale& scale)
    : imageName(description != nullptr ? description : L""),
      item(rcItem),
      dest(rcItem),
      source(),
      corners(),
      mask(0),
      fade(255),
      hole(false),
      xtiled(false),
      ytiled(false),
      pending(false),
      lengthScale(scale) {}

void CImageDescription::Read(LPCWSTR text, const DrawCallback& drawPending) {
  pending = false;
  if (text == nullptr) return;
  LPCWSTR p = text;
  for (;;) {
    while (IsBlank(*p)) ++p;
    LPCWSTR key = p;
    while (*p != L'\0' && *p != L'=' && !IsBlank(*p)) ++p;
    const int keyLength = static_cast<int>(p - key);
    while (IsBlank(*p)) ++p;
    // A bare picture name stops here and keeps the whole description as its name.
    if (*p != L'=') return;
    ++p;
    while (IsBlank(*p)) ++p;
    if (*p != L'\'') return;
    ++p;
    LPCWSTR value = p;
    while (*p != L'\0' && *p != L'\'') ++p;
    if (*p == L'\0') return;  // unterminated: the pair is not used
    const int valueLength = static_cast<int>(p - value);
    ++p;
    if (valueLength > 0) Apply(key, keyLength, value, valueLength, drawPending);
    if (*p != L' ') return;
    ++p;
  }
}

void CImageDescription::Apply(LPCWSTR key, int keyLength, LPCWSTR value, int valueLength,
                              const DrawCallback& drawPending) {
  if (KeyIs(key, keyLength, L"file")) {
    if (pending && drawPending) drawPending(*this);
    imageName.Assign(value, valueLength);
    pending = true;
  } else if (KeyIs(key, keyLength, L"res")) {
    imageName.Assign(value, valueLength);
  } else if (KeyIs(key, keyLength, L"restype")) {
    if (pending && drawPending) drawPending(*this);
    resourceType.Assign(value, valueLength);
    pending = true;
  } else if (KeyIs(key, keyLength, L"dest")) {
    const RECT offsets = lengthScale.ScaleRect(ReadFourNumbers(value, valueLength));
    dest.left = ClampToInt(static_cast<int64_t>(item.left) + offsets.left);
    dest.top = ClampToInt(static_cast<int64_t>(item.top) + offsets.top);
    dest.right = ClampToInt(static_cast<int64_t>(item.left) + offsets.right);
    dest.bottom = ClampToInt(static_cast<int64_t>(item.top) + offsets.bottom);
    if (dest.right > item.right) dest.right = item.right;
    if (dest.bottom > item.bottom) dest.bottom = item.bottom;
  } else if (KeyIs(key, keyLength, L"source")) {
    source = ReadFourNumbers(value, valueLength);
  } else if (KeyIs(key, keyLength, L"corner")) {
    corners = ReadFourNumbers(value, valueLength);
  } else if (KeyIs(key, keyLength, L"mask")) {
    // The value is followed by its closing quote, where the conversion stops.
    LPCWSTR digits = value;
    if (*digits == L'#') ++digits;
    mask = static_cast<DWORD>(wcstoul(digits, nullptr, 16));
  } else if (KeyIs(key, keyLength, L"fade")) {
    fade = static_cast<BYTE>(wcstol(value, nullptr, 10));
  } else if (KeyIs(key, keyLength, L"hole")) {
    hole = KeyIs(value, valueLength, L"true");
  } else if (KeyIs(key, keyLength, L"xtiled")) {
    xtiled = KeyIs(value, valueLength, L"true");
  } else if (KeyIs(key, keyLength, L"ytiled")) {
    ytiled = KeyIs(value, valueLength, L"true");
  }
}

}  // namespace SkinUI
