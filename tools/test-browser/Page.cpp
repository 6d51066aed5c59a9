/*
 * Answers questions about a loaded page and reads its colours. The TPage methods compute their
 * answers from the current fields at each call and cache nothing, so a change to the body's
 * settings shows in the next answer. Setting values and colours go through LowerTrimmed first, so
 * case and surrounding white space make no difference.
 */
#include "tools/test-browser/Page.h"

#include <cwchar>
#include <cwctype>

namespace testbrowser {

namespace {

std::wstring LowerTrimmed(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  std::wstring out = text.substr(begin, end - begin);
  for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

}  // namespace

// Hidden fields count too, although they are not shown.
size_t TPage::CountItems() const {
  size_t count = 0;
  for (const auto& block : blocks) count += block.items.size();
  return count;
}

bool TPage::BodyForbidsScrolling() const {
  return LowerTrimmed(bodyScroll) == L"no" || LowerTrimmed(styleOverflow) == L"hidden";
}

bool TPage::BodyWantsNoBorder() const {
  const std::wstring border = LowerTrimmed(styleBorder);
  const std::wstring borderStyle = LowerTrimmed(styleBorderStyle);
  return border == L"none" || border == L"0" || border == L"0px" || borderStyle == L"none";
}

bool TPage::HasMarquee() const {
  for (const auto& block : blocks) {
    for (const auto& item : block.items) {
      if (item.kind == TItemKind::kMarquee) return true;
    }
  }
  return false;
}

// Writes *color only when it returns true, so a caller's default survives an unknown value.
bool ParseHtmlColor(const std::wstring& text, COLORREF* color) {
  const std::wstring value = LowerTrimmed(text);
  auto hex = [](wchar_t c) -> int {
    // Capital digits need no case here, since the text is already in lower case.
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
  };
  if (!value.empty() && value[0] == L'#') {
    int digits[6];
    const size_t n = value.size() - 1;
    // Also keeps the loop below within digits; a lone # has n = 0 and fails here.
    if (n != 3 && n != 6) return false;
    for (size_t i = 0; i < n; ++i) {
      digits[i] = hex(value[i + 1]);
      if (digits[i] < 0) return false;
    }
    // A short digit stands for itself doubled, and d * 16 + d is d * 17: #f80 gives 255, 136, 0.
    // In the long form #ff8000 gives 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then 0.
    if (n == 3) {
      *color = RGB(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    } else {
      *color = RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
    }
    return true;
  }
  static const struct {
    const wchar_t* name;
    COLORREF color;
  } kNames[] = {{L"white", RGB(255, 255, 255)}, {L"black", RGB(0, 0, 0)},      {L"red", RGB(255, 0, 0)},
                {L"green", RGB(0, 128, 0)},     {L"blue", RGB(0, 0, 255)},     {L"yellow", RGB(255, 255, 0)},
                {L"gray", RGB(128, 128, 128)},  {L"grey", RGB(128, 128, 128)}, {L"silver", RGB(192, 192, 192)},
                {L"navy", RGB(0, 0, 128)},      {L"maroon", RGB(128, 0, 0)},   {L"lime", RGB(0, 255, 0)},
                {L"aqua", RGB(0, 255, 255)},    {L"teal", RGB(0, 128, 128)},   {L"purple", RGB(128, 0, 128)},
                {L"orange", RGB(255, 165, 0)}};
  for (const auto& entry : kNames) {
    if (value == entry.name) {
      *color = entry.color;
      return true;
    }
  }
  return false;
}

}  // namespace testbrowser
