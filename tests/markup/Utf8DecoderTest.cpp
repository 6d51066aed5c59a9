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

void ExpectReadAsThePlatformReadsIt(SkinUI::Utf8Widening widening, const std::string& bytes,
                                    bool wellFormed) {
  std::vector<WCHAR> ours(bytes.size() + 1, L'\xFFFF');
  size_t signs = 12345;
  const ptrdiff_t written = SkinUI::DecodeWellFormedUtf8By(
      widening, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), ours.data(), &signs);
  if (!wellFormed) {
    EXPECT_EQ(written, -1);
    return;
  }
  std::vector<WCHAR> platform(bytes.size() + 1);
  int expected = 0;
  if (!bytes.empty()) {
    expected = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                     platform.data(), static_cast<int>(platform.size()));
    ASSERT_GT(expected, 0);
  }
  ASSERT_EQ(written, expected);
  EXPECT_EQ(std::wstring(ours.data(), written), std::wstring(platform.data(), expected));
  size_t expectedSigns = 0;
  for (char ch : bytes) expectedSigns += ch == '<';
  EXPECT_EQ(signs, expectedSigns);
  // Nothing is written past the room the caller gives.
  EXPECT_EQ(ours[bytes.size()], L'\xFFFF');
}

// Checks one conversion against the platform's, with every widening the processor has.
void ExpectReadAsThePlatformReadsIt(const std::string& bytes, bool wellFormed) {
  for (SkinUI::Utf8Widening widening :
       {SkinUI::Utf8Widening::kPlain, SkinUI::Utf8Widening::kSse2, SkinUI::Utf8Widening::kAvx2}) {
    if (!SkinUI::Utf8WideningSupported(widening)) continue;
    SCOPED_TRACE(static_cast<int>(widening));
    ExpectReadAsThePlatformReadsIt(widening, bytes, wellFormed);
  }
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, WellFormedTextReadsAsThePlatformReadsIt) {
  ExpectReadAsThePlatformReadsIt(GetParam().bytes, GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecodeCases));

// Long runs of ASCII go by in vector blocks; a character of each length, an ill-formed byte
// and a "<" land at every place of the blocks around them, and the text ends at every place.
TEST(Utf8DecodeBlocks, EveryPlaceInAndAroundTheBlocks) {
  const std::string filler = "<abcdefghij klmnopqrstuvwxyz0123456789<ABCDEFGHIJKLMNOPQRSTUVWXYZ>";
  const char* const inserts[] = {"\xC3\xA9", "\xE6\x96\xB0", "\xF0\x9F\x98\x80", "<", "\xFF",
                                 "\xE6\x96"};
  for (const char* insert : inserts) {
    const bool wellFormed = insert[0] != '\xFF' && std::string(insert) != "\xE6\x96";
    for (size_t at = 0; at <= 70; ++at) {
      std::string bytes = filler + filler;
      bytes.insert(at, insert);
      SCOPED_TRACE(at);
      ExpectReadAsThePlatformReadsIt(bytes, wellFormed);
      ExpectReadAsThePlatformReadsIt(bytes.substr(0, at + 40), wellFormed);
    }
  }
  for (size_t length = 0; length <= 100; ++length) {
    ExpectReadAsThePlatformReadsIt((filler + filler).substr(0, length), true);
  }
  // Each byte lane of a vector counts the "<" of at most 255 blocks before they are summed:
  // a run of signs longer than that, of sixteen and of thirty-two byte blocks.
  ExpectReadAsThePlatformReadsIt(std::string(255 * 32 * 2 + 7, '<'), true);
}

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
