/*
 * Checks a wide string class that keeps short text in a buffer inside the object and longer text
 * on the heap. Many tests look at both the text and the place it is stored, because assignment,
 * appending, formatting and replacing can each move it across that boundary. Other tests pass the
 * string its own text as an argument, which works only if the source is read before its storage is
 * overwritten or released. Parameter tables drive the storage, slice, find and replace cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SkinString.h"

using SkinUI::CSkinString;

namespace {

// True when the text lives in the string's own inline buffer rather than on the heap.
bool IsInline(const CSkinString& s) {
  // The object covers sizeof(s) bytes from its own address, and a heap block cannot overlap them,
  // so comparing byte addresses is enough and no private member is needed.
  const char* data = reinterpret_cast<const char*>(s.GetData());
  const char* self = reinterpret_cast<const char*>(&s);
  return data >= self && data < self + sizeof(s);
}

// Cycles through 26 consecutive characters, so text taken from a slightly wrong offset differs
// from what is expected. Text(28) ends in "ab" again, and offsets 26 apart look the same.
std::wstring Text(size_t length, wchar_t first = L'a') {
  std::wstring text;
  for (size_t i = 0; i < length; ++i) text += static_cast<wchar_t>(first + i % 26);
  return text;
}

struct StorageCase {
  size_t length;
  bool inlineStorage;
};

class SkinStringStorageTest : public ::testing::TestWithParam<StorageCase> {};

// Assign, the constructor and the copy constructor must all choose the same storage for the same
// length.
TEST_P(SkinStringStorageTest, AssignPlacesTextByLength) {
  const StorageCase& c = GetParam();
  const std::wstring text = Text(c.length);
  CSkinString s;
  s.Assign(text.c_str());
  EXPECT_EQ(c.inlineStorage, IsInline(s));
  EXPECT_EQ(text, s.GetData());
  EXPECT_EQ(static_cast<int>(c.length), s.GetLength());

  CSkinString constructed(text.c_str());
  EXPECT_EQ(c.inlineStorage, IsInline(constructed));
  CSkinString copy(constructed);
  EXPECT_EQ(c.inlineStorage, IsInline(copy));
  EXPECT_EQ(text, copy.GetData());
}

// Grows the string one character at a time, so the longer cases start inline and move to the heap
// on the way, carrying over the text gathered so far.
TEST_P(SkinStringStorageTest, AppendPlacesTextByResultingLength) {
  const StorageCase& c = GetParam();
  const std::wstring text = Text(c.length);
  CSkinString s;
  for (wchar_t ch : text) s += ch;
  EXPECT_EQ(c.inlineStorage, IsInline(s));
  EXPECT_EQ(text, s.GetData());
}

// The longest inline text has 62 characters; 63 is the first length that goes to the heap.
INSTANTIATE_TEST_SUITE_P(Boundary, SkinStringStorageTest,
                         ::testing::Values(StorageCase{0, true}, StorageCase{1, true},
                                           StorageCase{62, true}, StorageCase{63, false},
                                           StorageCase{64, false}, StorageCase{1000, false}));

TEST(SkinStringTest, DefaultIsEmptyAndInline) {
  CSkinString s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(0, s.GetLength());
  EXPECT_TRUE(IsInline(s));
  EXPECT_STREQ(L"", s.GetData());
}

TEST(SkinStringTest, ShortTextAfterLongMovesBackInline) {
  CSkinString s(Text(63).c_str());
  ASSERT_FALSE(IsInline(s));
  // Ten characters fit inline again, so assigning them must leave the heap although the string
  // already owns a block there.
  s = L"0123456789";
  EXPECT_TRUE(IsInline(s));
  EXPECT_STREQ(L"0123456789", s.GetData());
  s = Text(300).c_str();
  s = Text(100).c_str();  // reuses the larger heap block
  EXPECT_EQ(Text(100), s.GetData());
  s.Empty();
  EXPECT_TRUE(IsInline(s));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(SkinStringTest, AssignWithLength) {
  CSkinString s;
  s.Assign(L"abcdef", 3);
  EXPECT_STREQ(L"abc", s.GetData());
  s.Assign(L"abcdef", 0);
  EXPECT_STREQ(L"", s.GetData());
  // A length of -1 means up to the terminator, while 0 gives the empty text.
  s.Assign(L"abcdef", -1);
  EXPECT_STREQ(L"abcdef", s.GetData());
  // A length beyond the text stops at its terminator.
  s.Assign(L"abc", 500);
  EXPECT_STREQ(L"abc", s.GetData());
  // A null source gives the empty text whatever length comes with it.
  s.Assign(nullptr, 5);
  EXPECT_STREQ(L"", s.GetData());
  const std::wstring longText = Text(200);
  s.Assign(longText.c_str(), 70);
  EXPECT_EQ(longText.substr(0, 70), s.GetData());
  EXPECT_FALSE(IsInline(s));
  CSkinString part(L"xyz", 2);
  EXPECT_STREQ(L"xy", part.GetData());
}

TEST(SkinStringTest, NullWideTextEmptiesOrChangesNothing) {
  CSkinString s(L"abc");
  // The cast picks the wide overload, since a bare nullptr would fit the narrow one as well.
  // Appending null keeps the text; assigning null empties it.
  s += static_cast<LPCWSTR>(nullptr);
  EXPECT_STREQ(L"abc", s.GetData());
  EXPECT_STREQ(L"abc", (s + static_cast<LPCWSTR>(nullptr)).GetData());
  s = static_cast<LPCWSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(SkinStringTest, AppendToShortenedHeapTextComesBackInline) {
  CSkinString s(Text(80).c_str());
  ASSERT_FALSE(IsInline(s));
  // The terminator written at index 10 shortens the text to 10 characters while it still sits on
  // the heap. Appending must measure the text anew: 10+3=13 characters fit inline.
  s.SetAt(10, L'\0');
  s += L"XYZ";
  EXPECT_TRUE(IsInline(s));
  EXPECT_EQ(Text(10) + L"XYZ", s.GetData());
}

TEST(SkinStringTest, AppendAndAssignFromItself) {
  // Doubling takes a different path for each length: 5 becomes 10 and stays inline, 40 and 62
  // become 80 and 124 and move from the inline buffer to the heap, and 100 becomes 200, starting
  // from the heap.
  for (size_t length : {5u, 40u, 62u, 100u}) {
    SCOPED_TRACE(length);
    const std::wstring text = Text(length);
    CSkinString s(text.c_str());
    s += s;
    EXPECT_EQ(text + text, s.GetData());

    CSkinString tail(text.c_str());
    // The source starts inside the destination and ends at the terminator that the append
    // overwrites. "abcde" must become "abcdebcde", so the length to copy has to be fixed before
    // writing.
    tail.Append(tail.GetData() + 1);
    EXPECT_EQ(text + text.substr(1), tail.GetData());

    CSkinString self(text.c_str());
    self = self;
    EXPECT_EQ(text, self.GetData());
    // Source and destination overlap, shifted by two characters: "abcde" becomes "cde".
    self.Assign(self.GetData() + 2);
    EXPECT_EQ(text.substr(2), self.GetData());
  }
}

TEST(SkinStringTest, CharacterAssignmentAndConcatenation) {
  CSkinString s(Text(100).c_str());
  s = L'x';
  EXPECT_TRUE(IsInline(s));
  EXPECT_STREQ(L"x", s.GetData());
  CSkinString one(L'y');
  EXPECT_STREQ(L"y", one.GetData());

  const CSkinString a(L"ab");
  const CSkinString b(L"cd");
  // Concatenation builds a new string and leaves both operands as they were, which the last check
  // confirms for the left one.
  EXPECT_STREQ(L"abcd", (a + b).GetData());
  EXPECT_STREQ(L"abef", (a + L"ef").GetData());
  EXPECT_STREQ(L"ab", a.GetData());
}

TEST(SkinStringTest, NarrowTextIsConverted) {
  CSkinString s;
  s = "plain ascii";
  EXPECT_STREQ(L"plain ascii", s.GetData());
  s += " more";
  EXPECT_STREQ(L"plain ascii more", s.GetData());
  s += static_cast<LPCSTR>(nullptr);
  EXPECT_STREQ(L"plain ascii more", s.GetData());

  // 150 narrow characters become 150 wide ones, so the converted length is what sends the text to
  // the heap.
  const std::string longNarrow(150, 'n');
  s = longNarrow.c_str();
  EXPECT_EQ(std::wstring(150, L'n'), s.GetData());
  EXPECT_FALSE(IsInline(s));

  s = static_cast<LPCSTR>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(IsInline(s));
}

TEST(SkinStringTest, Comparisons) {
  const CSkinString s(L"beta");
  EXPECT_TRUE(s == L"beta");
  EXPECT_FALSE(s == L"Beta");
  EXPECT_TRUE(s != L"Beta");
  EXPECT_TRUE(s < L"gamma");
  EXPECT_TRUE(s <= L"beta");
  EXPECT_TRUE(s > L"alpha");
  EXPECT_TRUE(s >= L"beta");
  EXPECT_FALSE(s > L"beta");
  EXPECT_EQ(0, s.CompareNoCase(L"BETA"));
  // EXPECT_LT with 0 first asks for a positive result, not for a particular value: "beta" sorts
  // after "alpha".
  EXPECT_LT(0, s.Compare(L"alpha"));
  // A null text compares as the empty text.
  EXPECT_LT(0, s.Compare(nullptr));
  EXPECT_TRUE(CSkinString() == nullptr);
}

TEST(SkinStringTest, CaseConversionInPlace) {
  CSkinString s(L"MiXeD 123");
  s.MakeUpper();
  EXPECT_STREQ(L"MIXED 123", s.GetData());
  s.MakeLower();
  EXPECT_STREQ(L"mixed 123", s.GetData());
}

// The slice is a plain function pointer, so the lambdas in the table must not capture anything.
struct SliceCase {
  const wchar_t* name;
  CSkinString (*slice)(const CSkinString&);
  const wchar_t* expected;
};

class SkinStringSliceTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SkinStringSliceTest, OfAbcde) {
  const CSkinString s(L"abcde");
  EXPECT_STREQ(GetParam().expected, GetParam().slice(s).GetData()) << GetParam().name;
}

// Counts beyond the end are cut to what is there, and negative counts give the empty text. Mid
// moves a negative start to 0 but keeps the count, so Mid(-3,2) gives "ab". A start at or past the
// length, 5 or 7 here, gives the empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinStringSliceTest,
    ::testing::Values(
        SliceCase{L"Left(2)", [](const CSkinString& s) { return s.Left(2); }, L"ab"},
        SliceCase{L"Left(0)", [](const CSkinString& s) { return s.Left(0); }, L""},
        SliceCase{L"Left(-1)", [](const CSkinString& s) { return s.Left(-1); }, L""},
        SliceCase{L"Left(9)", [](const CSkinString& s) { return s.Left(9); }, L"abcde"},
        SliceCase{L"Mid(2)", [](const CSkinString& s) { return s.Mid(2); }, L"cde"},
        SliceCase{L"Mid(1,2)", [](const CSkinString& s) { return s.Mid(1, 2); }, L"bc"},
        SliceCase{L"Mid(3,9)", [](const CSkinString& s) { return s.Mid(3, 9); }, L"de"},
        SliceCase{L"Mid(4)", [](const CSkinString& s) { return s.Mid(4); }, L"e"},
        SliceCase{L"Mid(5)", [](const CSkinString& s) { return s.Mid(5); }, L""},
        SliceCase{L"Mid(7)", [](const CSkinString& s) { return s.Mid(7); }, L""},
        SliceCase{L"Mid(7,2)", [](const CSkinString& s) { return s.Mid(7, 2); }, L""},
        SliceCase{L"Mid(1,0)", [](const CSkinString& s) { return s.Mid(1, 0); }, L""},
        SliceCase{L"Mid(-3,2)", [](const CSkinString& s) { return s.Mid(-3, 2); }, L"ab"},
        SliceCase{L"Right(2)", [](const CSkinString& s) { return s.Right(2); }, L"de"},
        SliceCase{L"Right(0)", [](const CSkinString& s) { return s.Right(0); }, L""},
        SliceCase{L"Right(9)", [](const CSkinString& s) { return s.Right(9); }, L"abcde"},
        SliceCase{L"Right(-1)", [](const CSkinString& s) { return s.Right(-1); }, L""}));

TEST(SkinStringTest, MidOfShortText) {
  const CSkinString abc(L"abc");
  EXPECT_STREQ(L"c", abc.Mid(2).GetData());
  EXPECT_STREQ(L"", abc.Mid(5).GetData());
}

TEST(SkinStringTest, SlicesOfHeapText) {
  const std::wstring text = Text(150);
  const CSkinString s(text.c_str());
  EXPECT_EQ(text.substr(0, 70), s.Left(70).GetData());
  EXPECT_EQ(text.substr(100), s.Mid(100).GetData());
  // 150-100=50 characters remain, so the slice is stored inline although its source is on the
  // heap.
  EXPECT_TRUE(IsInline(s.Mid(100)));
  EXPECT_EQ(text.substr(50), s.Right(100).GetData());
}

struct FindCase {
  const wchar_t* text;
  const wchar_t* what;  // one character is searched as a character and as a text
  int start;
  int expected;
};

class SkinStringFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(SkinStringFindTest, Text) {
  const FindCase& c = GetParam();
  EXPECT_EQ(c.expected, CSkinString(c.text).Find(c.what, c.start))
      << "\"" << c.what << "\" in \"" << c.text << "\" from " << c.start;
}

// The start index is the first position where a match may begin: "bc" is found at 1 from start 0
// or 1, and at 4 from start 2. An empty pattern matches at the start itself as long as that is not
// past the length. A negative start finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinStringFindTest,
    ::testing::Values(FindCase{L"abcabc", L"bc", 0, 1}, FindCase{L"abcabc", L"bc", 1, 1},
                      FindCase{L"abcabc", L"bc", 2, 4}, FindCase{L"abcabc", L"bc", 5, -1},
                      FindCase{L"abcabc", L"x", 0, -1}, FindCase{L"abcabc", L"", 0, 0},
                      FindCase{L"abc", L"", 3, 3},  // start == length is searched
                      FindCase{L"abc", L"c", 3, -1}, FindCase{L"abc", L"", 4, -1},
                      FindCase{L"abc", L"a", -1, -1}, FindCase{L"", L"", 0, 0},
                      FindCase{L"", L"a", 0, -1}));

TEST(SkinStringTest, FindCharacter) {
  const CSkinString s(L"abcabc");
  EXPECT_EQ(2, s.Find(L'c'));
  EXPECT_EQ(5, s.Find(L'c', 3));
  EXPECT_EQ(-1, s.Find(L'x'));
  EXPECT_EQ(-1, s.Find(L'a', 6));  // start == length
  EXPECT_EQ(-1, s.Find(L'a', -1));
  // The terminator is not part of the text, so searching for it fails in both directions.
  EXPECT_EQ(-1, s.Find(L'\0'));
  EXPECT_EQ(-1, CSkinString().Find(L'a'));
  EXPECT_EQ(-1, s.Find(static_cast<LPCWSTR>(nullptr)));
  EXPECT_EQ(5, s.ReverseFind(L'c'));
  EXPECT_EQ(-1, s.ReverseFind(L'x'));
  EXPECT_EQ(-1, s.ReverseFind(L'\0'));
}

struct ReplaceCase {
  const wchar_t* text;
  const wchar_t* from;
  const wchar_t* to;
  int count;
  const wchar_t* expected;
};

class SkinStringReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(SkinStringReplaceTest, Text) {
  const ReplaceCase& c = GetParam();
  CSkinString s(c.text);
  EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
  EXPECT_STREQ(c.expected, s.GetData());
}

// The count is the number of replacements made. Inserted text is not searched again: turning each
// "a" of "aaa" into "aa" stops after 3 replacements with 6 characters. A null replacement works
// like an empty one and deletes the matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinStringReplaceTest,
    ::testing::Values(ReplaceCase{L"aaa", L"a", L"aa", 3, L"aaaaaa"},
                      ReplaceCase{L"abcabc", L"bc", L"", 2, L"aa"},
                      ReplaceCase{L"abcabc", L"abc", L"x", 2, L"xx"},
                      ReplaceCase{L"abc", L"x", L"y", 0, L"abc"},
                      ReplaceCase{L"abc", L"", L"y", 0, L"abc"},  // empty pattern: nothing
                      ReplaceCase{L"abc", nullptr, L"y", 0, L"abc"},
                      ReplaceCase{L"abc", L"b", nullptr, 1, L"ac"},
                      ReplaceCase{L"a{0}b{0}", L"{0}", L"--", 2, L"a--b--"}));

// The text grows from 40 to 80 characters and shrinks back to 40, crossing the 62-character inline
// limit both ways.
TEST(SkinStringTest, ReplaceGrowsAcrossTheInlineBoundary) {
  CSkinString s(std::wstring(40, L'x').c_str());
  EXPECT_EQ(40, s.Replace(L"x", L"yz"));
  std::wstring expected;
  for (int i = 0; i < 40; ++i) expected += L"yz";
  EXPECT_EQ(expected, s.GetData());
  EXPECT_FALSE(IsInline(s));
  EXPECT_EQ(40, s.Replace(L"yz", L"x"));
  EXPECT_EQ(std::wstring(40, L'x'), s.GetData());
  EXPECT_TRUE(IsInline(s));
}

TEST(SkinStringTest, ReplaceWithPatternTakenFromItself) {
  CSkinString s(L"abab");
  const CSkinString copy(s);
  // The pattern is the string's whole text, so there is one match, and the pattern must stay
  // readable while the result is built.
  EXPECT_EQ(1, s.Replace(s.GetData(), L"x"));
  EXPECT_STREQ(L"x", s.GetData());
  CSkinString t(L"ab");
  // The replacement is the string's own text, "ab", so "a" followed by "ab" gives "aab".
  EXPECT_EQ(1, t.Replace(L"b", t.GetData()));
  EXPECT_STREQ(L"aab", t.GetData());
  EXPECT_STREQ(L"abab", copy.GetData());
}

TEST(SkinStringTest, FormatHasNoLengthLimit) {
  CSkinString s;
  EXPECT_EQ(9, s.Format(L"%d-%s", 1234, L"abcd"));
  EXPECT_STREQ(L"1234-abcd", s.GetData());

  const std::wstring longText = Text(5000);
  const int written = s.Format(L"[%s]%05d", longText.c_str(), 42);
  // One character for each bracket, 5000 for the text and 5 for the zero-padded number: 5007.
  EXPECT_EQ(5007, written);
  EXPECT_EQ(L"[" + longText + L"]00042", s.GetData());

  EXPECT_EQ(0, s.Format(L""));
  EXPECT_TRUE(s.IsEmpty());
  // The return value tells a null format, -1, from a format that produces nothing, 0.
  EXPECT_EQ(-1, s.Format(nullptr));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(SkinStringTest, SmallFormatShortResults) {
  CSkinString s(Text(100).c_str());
  EXPECT_EQ(2, s.SmallFormat(L"%d", 42));
  EXPECT_STREQ(L"42", s.GetData());
  EXPECT_TRUE(IsInline(s));
  EXPECT_EQ(9, s.SmallFormat(L"%s,%d", L"width", -12));
  EXPECT_STREQ(L"width,-12", s.GetData());
  // The format may be this string's own text.
  s = L"%d";
  // The result has to be formatted before it is stored, because storing it overwrites the format.
  s.SmallFormat(s.GetData(), 7);
  EXPECT_STREQ(L"7", s.GetData());
}

TEST(SkinStringTest, SmallFormatCutsLongResultsAt63) {
  // A formatter writing the whole result into its 64-unit buffer would smash the stack.
  const std::wstring longText = Text(500);
  CSkinString s;
  s.SmallFormat(L"%s", longText.c_str());
  EXPECT_EQ(CSkinString::MAX_LOCAL_STRING_LEN, s.GetLength());
  EXPECT_EQ(longText.substr(0, 63), s.GetData());

  // The text is all letters with no percent sign, so it passes through as a format unchanged, and
  // its 62 characters still fit inline.
  s.SmallFormat(Text(62).c_str());
  EXPECT_EQ(Text(62), s.GetData());
  EXPECT_TRUE(IsInline(s));
}

}  // namespace
