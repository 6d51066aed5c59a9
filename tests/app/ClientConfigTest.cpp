/*
 * Tests how settings text becomes a ClientConfig, from the number parsers up to whole documents.
 * The parser tests place their text in guarded buffers so that reading too far is caught, and the
 * document tests load markup and pass it to LoadClientConfig. Together they pin the tolerant
 * rules: missing numbers become 0, unknown names are passed over and markup that fails to load
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ClientConfig.h"
#include "engine/markup/Markup.h"
#include "support/GuardedBuffer.h"
#include "support/TestPaths.h"

using SkinUI::CMarkup;

namespace {

struct RectCase {
  const wchar_t* text;
  RECT expected;
};

// Number lists: wcstol-style numbers each followed by exactly one separator of any kind.
const RectCase kRectCases[] = {
    {L"463,191,1059,607", {463, 191, 1059, 607}},
    {L"463, 191, 1059, 607", {463, 191, 1059, 607}},  // the blank is the next number's leading space
    {L"463;191;1059;607", {463, 191, 1059, 607}},
    {L"-5,+6,-7,8", {-5, 6, -7, 8}},
    {L"1,2,3,4,5,6", {1, 2, 3, 4}},                    // the rest is never looked at
    {L"1,,3,4", {1, 0, 3, 4}},                         // two separators: the second starts "0"
    {L"1,2", {1, 2, 0, 0}},                            // too few numbers: the missing are 0
    {L"1,2,", {1, 2, 0, 0}},
    {L"7", {7, 0, 0, 0}},
    {L"", {0, 0, 0, 0}},
    {L"a,b,c,d", {0, 0, 0, 0}},
    {L"12ab34", {12, 0, 34, 0}},                       // "a" skipped, "b" reads as 0 and is skipped
};

class ParseRectValueTest : public ::testing::TestWithParam<RectCase> {};

// Runs once for each row of kRectCases. For "12ab34" the parser reads 12, skips "a", reads 0 at
// "b", skips it and reads 34, which leaves 0 for the bottom.
TEST_P(ParseRectValueTest, ParsesNumbersAndNeverReadsPastTheText) {
  const RectCase& c = GetParam();
  // The text ends exactly at an inaccessible page: any read past its terminator faults.
  std::unique_ptr<GuardedBuffer> text(GuardedBuffer::Text(c.text));
  // Starting at -1 tells a field that was set to 0 from one that was left alone: "7" has to give
  // {7, 0, 0, 0}, not {7, -1, -1, -1}.
  RECT rc = {-1, -1, -1, -1};
  ParseRectValue(text->wtext(), rc);
  EXPECT_EQ(rc.left, c.expected.left);
  EXPECT_EQ(rc.top, c.expected.top);
  EXPECT_EQ(rc.right, c.expected.right);
  EXPECT_EQ(rc.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseRectValueTest, ::testing::ValuesIn(kRectCases));

TEST(ParseSizeValue, TwoNumbersAnySeparatorMissingAreZero) {
  // In "1250 750" the blank is itself the separator, and in "3,4,5" the third number is ignored.
  const struct {
    const wchar_t* text;
    LONG cx, cy;
  } cases[] = {{L"1250,750", 1250, 750}, {L"1250 750", 1250, 750}, {L"1250", 1250, 0}, {L"", 0, 0}, {L"3,4,5", 3, 4}};
  for (const auto& c : cases) {
    std::unique_ptr<GuardedBuffer> text(GuardedBuffer::Text(c.text));
    SIZE size = {-1, -1};
    ParseSizeValue(text->wtext(), size);
    EXPECT_EQ(size.cx, c.cx) << c.text;
    EXPECT_EQ(size.cy, c.cy) << c.text;
  }
}

TEST(ParseRectValue, NullTextGivesZeros) {
  // The fields start with a sum of 10, so a parser that returned early on null without writing
  // would fail the check.
  RECT rc = {1, 2, 3, 4};
  ParseRectValue(nullptr, rc);
  EXPECT_EQ(rc.left + rc.top + rc.right + rc.bottom, 0);
}

bool LoadConfig(const wchar_t* xml, ClientConfig& config) {
  CMarkup markup;
  // The result of Load is not looked at. A document that fails to load is reported by
  // LoadClientConfig instead, which is what the invalid document test relies on.
  markup.Load(xml);
  return LoadClientConfig(markup, config);
}

TEST(LoadClientConfig, ReadsTheShippedDocument) {
  std::string bytes = testpaths::ReadFileBytes(testpaths::SourceFile(L"resources\\config.xml"));
  // Guards the &bytes[0] below and makes a missing resource file fail here rather than as a parse
  // error.
  ASSERT_FALSE(bytes.empty());
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()),
                                 SkinUI::MARKUP_ENCODING_UTF8));
  ClientConfig config = {};
  ASSERT_TRUE(LoadClientConfig(markup, config));
  EXPECT_EQ(config.loginFrameSize.cx, 1250);
  EXPECT_EQ(config.loginFrameSize.cy, 750);
  EXPECT_EQ(config.loginWebRect.left, 463);
  EXPECT_EQ(config.loginWebRect.bottom, 607);
  // These four checks fix the width and height of the two rectangles, not their position, so both
  // may move in the document without breaking the test.
  EXPECT_EQ(config.miniRect.right - config.miniRect.left, 52);
  EXPECT_EQ(config.miniRect.bottom - config.miniRect.top, 47);
  EXPECT_EQ(config.closeRect.right - config.closeRect.left, 66);
  EXPECT_EQ(config.closeRect.bottom - config.closeRect.top, 59);
  EXPECT_STREQ(config.loginURL, L"http://127.0.0.1:18080/login.html");
  EXPECT_STREQ(config.playGamekeyWord, L"gameClient=pc");
  // Escapes keep the expected name independent of the encoding in which the compiler reads this
  // source.
  EXPECT_STREQ(config.clientName, L"\x661F\x6CB3\x5F81\x9014");  // the game's four-character name
}

TEST(LoadClientConfig, SkipsElementsWhoseFirstAttributeIsNotValue) {
  ClientConfig config = {};
  // The loginURL element does have a value attribute, but in second place, so it is passed over.
  // That does not fail the load, and the clientName after it is still read.
  ASSERT_TRUE(LoadConfig(L"<c><loginURL other=\"x\" value=\"http://a\"/><clientName value=\"n\"/></c>", config));
  EXPECT_TRUE(config.loginURL.IsEmpty());
  EXPECT_STREQ(config.clientName, L"n");
}

TEST(LoadClientConfig, NamesAreCaseSensitiveAndTheLaterValueWins) {
  ClientConfig config = {};
  ASSERT_TRUE(LoadConfig(L"<c><LoginURL value=\"upper\"/><loginURL value=\"first\"/>"
                         L"<loginURL value=\"second\"/><VALUE value=\"x\"/></c>",
                         config));
  EXPECT_STREQ(config.loginURL, L"second");
}

TEST(LoadClientConfig, VisitsOnlyTheRootsDirectChildren) {
  ClientConfig config = {};
  // The group element is a direct child with a name that is no setting, so it is ignored together
  // with the clientName inside it. The load still succeeds.
  ASSERT_TRUE(LoadConfig(L"<c><group value=\"g\"><clientName value=\"deep\"/></group></c>", config));
  EXPECT_TRUE(config.clientName.IsEmpty());
}

TEST(LoadClientConfig, InvalidDocumentLeavesTheRecordUnchanged) {
  ClientConfig config = {};
  // Values set beforehand show that a failed load neither clears the record nor fills it in part.
  config.clientName = L"kept";
  config.loginFrameSize.cx = 5;
  EXPECT_FALSE(LoadConfig(L"<c><clientName value='single quotes'/></c>", config));
  EXPECT_STREQ(config.clientName, L"kept");
  EXPECT_EQ(config.loginFrameSize.cx, 5);

  CMarkup empty;  // a missing resource leaves the markup empty
  EXPECT_FALSE(LoadClientConfig(empty, config));
  EXPECT_STREQ(config.clientName, L"kept");
}

TEST(SetConfigValue, UnknownNamesAreIgnored) {
  ClientConfig config = {};
  SetConfigValue(config, L"somethingElse", L"1,2,3,4");
  // Follows the unknown name with a known one, to show that the same text is stored when the name
  // matches and that miniRect is not touched by it.
  SetConfigValue(config, L"closeRect", L"1,2,3,4");
  EXPECT_EQ(config.closeRect.right, 3);
  EXPECT_EQ(config.miniRect.right, 0);
}

}  // namespace
