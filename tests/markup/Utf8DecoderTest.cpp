// The markup's own UTF-8 conversion: well-formed text must read exactly as the platform's
// conversion reads it, and everything else must be left to the platform.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/markup/Markup.h"
#include "engine/markup/Utf8Decoder.h"

namespace {

struct DecodeCase {
  const char* what;
  std::string bytes;
  bool wellFormed;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.what; }

const DecodeCase kDecodeCases[] = {
    {"empty", "", true},
    {"ASCII shorter than a word", "<a/>", true},
    {"ASCII over several words with signs in each", "<a><b>12345678</b><c x=\"<\"/></a>", true},
    {"two-byte limits", "\xC2\x80 \xDF\xBF", true},
    {"three-byte limits", "\xE0\xA0\x80 \xEF\xBF\xBF \xED\x9F\xBF \xEE\x80\x80", true},
    {"four-byte limits (surrogate pairs)", "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
    {"non-ASCII inside a run of ASCII words", "<abcdefg>\xE5\xBE\xAE<abcdefgh>\xC3\xA9</abcdefgh>",
     true},
    {"overlong two-byte form", "ab\xC0\x80", false},
    {"overlong three-byte form", "\xE0\x80\x80", false},
    {"overlong four-byte form", "\xF0\x80\x80\x80", false},
    {"encoded surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lead byte that never starts a sequence", "\xF5\x80\x80\x80", false},
    {"lone continuation byte after a word of ASCII", "12345678\x80", false},
    {"sequence cut by the end", "<a>\xE5\xBE", false},
    {"sequence cut by ASCII", "\xE5\xBE<a/>", false},
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, WellFormedTextReadsAsThePlatformReadsIt) {
  const DecodeCase& c = GetParam();
  std::vector<WCHAR> ours(c.bytes.size() + 1, L'\xFFFF');
  size_t signs = 12345;
  const ptrdiff_t written = SkinUI::DecodeWellFormedUtf8(
      reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), ours.data(), &signs);
  if (!c.wellFormed) {
    EXPECT_EQ(written, -1);
    return;
  }
  std::vector<WCHAR> platform(c.bytes.size() + 1);
  int expected = 0;
  if (!c.bytes.empty()) {
    expected = ::MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                     platform.data(), static_cast<int>(platform.size()));
    ASSERT_GT(expected, 0);
  }
  ASSERT_EQ(written, expected);
  EXPECT_EQ(std::wstring(ours.data(), written), std::wstring(platform.data(), expected));
  size_t expectedSigns = 0;
  for (char ch : c.bytes) expectedSigns += ch == '<';
  EXPECT_EQ(signs, expectedSigns);
  // Nothing is written past the converted text.
  EXPECT_EQ(ours[written], L'\xFFFF');
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecodeCases));

// Ill-formed bytes still load: the document reads them as the platform's conversion does.
TEST(Utf8DecodeFallback, IllFormedBytesLoadAsThePlatformConvertsThem) {
  const std::string bytes = "<a x=\"\xC0\x80\">\xE5\xBE\xAE\xED\xA0\x80</a>";
  WCHAR attribute[8] = {}, value[8] = {};
  ASSERT_GT(::MultiByteToWideChar(CP_UTF8, 0, "\xC0\x80", 2, attribute, 7), 0);
  ASSERT_GT(::MultiByteToWideChar(CP_UTF8, 0, "\xE5\xBE\xAE\xED\xA0\x80", 6, value, 7), 0);
  std::vector<BYTE> buffer(bytes.begin(), bytes.end());
  SkinUI::CMarkup markup;
  ASSERT_TRUE(markup.LoadFromMem(buffer.data(), static_cast<DWORD>(buffer.size()),
                                 SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_STREQ(markup.GetRoot().GetAttributeValue(L"x"), attribute);
  EXPECT_STREQ(markup.GetRoot().GetValue(), value);
}

}  // namespace
