// The markup parser: the element table it builds, the text it leaves in its buffer,
// its error messages and locations, the encodings it reads and the skin files it opens
// from the resource folder.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/markup/Markup.h"
#include "engine/window/PaintManagerUI.h"
#include "support/GuardedBuffer.h"
#include "support/TestPaths.h"

using SkinUI::CMarkup;
using SkinUI::CMarkupNode;
using SkinUI::CPaintManagerUI;

namespace {

// One line per element list: name{attr=value,...}(value)[children], siblings separated
// by a blank. Along the way every child must name its parent and the sibling flags must
// agree with the links.
std::wstring Dump(CMarkupNode node) {
  // The loop covers the given node and its later siblings, and each child list is added by a
  // recursive call, so passing a first child writes its whole list. For example,
  // `<r><a/><b>2</b></r>` gives r[a b(2)]. An invalid node skips the loop and gives an empty
  // string, which is how a document without elements is written.
  std::wstring out;
  for (; node.IsValid(); node = node.GetSibling()) {
    // The blank goes in front of a sibling once something has been written, so the list neither
    // starts nor ends with one.
    if (!out.empty()) out += L' ';
    out += node.GetName();
    const int count = node.GetAttributeCount();
    if (count > 0) {
      out += L'{';
      for (int i = 0; i < count; ++i) {
        if (i > 0) out += L',';
        out += node.GetAttributeName(i);
        out += L'=';
        out += node.GetAttributeValue(i);
      }
      out += L'}';
    }
    // The value is dereferenced without a null check. That relies on the loop condition: a valid
    // node without content has an empty string here, while an invalid one returns null.
    if (*node.GetValue() != L'\0') {
      out += L'(';
      out += node.GetValue();
      out += L')';
    }
    // These checks are EXPECT and not ASSERT because the function returns a string, and gtest's
    // fatal assertions need a function returning void. A broken link is therefore reported and the
    // walk goes on.
    EXPECT_EQ(node.HasSiblings(), node.GetSibling().IsValid());
    EXPECT_EQ(node.HasChildren(), node.GetChild().IsValid());
    if (node.HasChildren()) {
      for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
        // GetName gives a pointer and EXPECT_EQ compares addresses, not text. The child must lead
        // back to this very element, so in `<a><a><a/></a></a>` a link to the wrong "a" is still
        // noticed.
        EXPECT_EQ(child.GetParent().GetName(), node.GetName()) << child.GetName();
      }
      out += L'[';
      // Passing the first child is enough, because the called loop follows the siblings itself.
      // The recursion goes as deep as the document is nested.
      out += Dump(node.GetChild());
      out += L']';
    }
  }
  return out;
}

// The whole document: the root and its siblings, which have no parent.
std::wstring DumpDocument(CMarkup& markup) {
  // An empty document has an invalid root. The loop then checks nothing and Dump returns an empty
  // string.
  CMarkupNode root = markup.GetRoot();
  for (CMarkupNode top = root; top.IsValid(); top = top.GetSibling()) {
    EXPECT_FALSE(top.GetParent().IsValid()) << top.GetName();
  }
  return Dump(root);
}

std::wstring ErrorMessage(const CMarkup& markup) {
  // The buffer starts zeroed and is longer than the messages expected in these tests, so the text
  // ends in a null even though the copy adds none when the text fills the given size.
  WCHAR text[100] = {};
  markup.GetLastErrorMessage(text, 100);
  return text;
}

std::wstring ErrorLocation(const CMarkup& markup) {
  // The location is expected to hold at most 49 characters, so with room for 50 the last one stays
  // null and the array can be returned as a string.
  WCHAR text[50] = {};
  markup.GetLastErrorLocation(text, 50);
  return text;
}

std::string Utf8(const std::wstring& text) {
  // The first call has no output buffer and returns the number of bytes needed; the second one
  // fills them. The explicit length keeps the terminator out of the result, and an empty text
  // gives a size of 0 and so an empty string.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         NULL, 0, NULL, NULL);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                        NULL, NULL);
  return bytes;
}

// UTF-16 with its byte-order mark, in either byte order.
std::string Utf16(const std::wstring& text, bool bigEndian) {
  // The mark is U+FEFF written in the chosen order, so the reader can tell the order from the
  // first two bytes.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t unit : text) {
    // A wchar_t is one 16-bit unit on Windows. The unit 0x914D splits into low 0x4D and high 0x91,
    // and is written as 4D 91 in little-endian order and 91 4D in big-endian order.
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

bool LoadBytes(CMarkup& markup, const std::string& bytes, int encoding) {
  // LoadFromMem takes a pointer to writable bytes, so a const string has to be copied first. The
  // copy is gone when this function returns, and the callers walk the document after that, so the
  // document must not depend on the input bytes.
  std::vector<BYTE> copy(bytes.begin(), bytes.end());
  return markup.LoadFromMem(copy.data(), static_cast<DWORD>(copy.size()), encoding);
}

// ---------------------------------------------------------------- documents that load

struct ShapeCase {
  // A text and the notation Dump is expected to give for it. An empty dump means that the text
  // loads but holds no element, not that it fails.
  const wchar_t* xml;
  const wchar_t* dump;
};

// Every row must load. As an example of the notation, `<w><x><y/></x><z/></w>` becomes w[x[y] z]:
// y is inside x, and z is the sibling of x. The literals with \x00E9 are split before the "c"
// because a hexadecimal escape takes every hexadecimal digit that follows, and "c" is one.
const ShapeCase kShapeCases[] = {
    // Empty elements, however written.
    {L"<a/>", L"a"},
    {L"<a />", L"a"},
    {L"<a x=\"1\"/>", L"a{x=1}"},
    {L"<a></a>", L"a"},
    // Entities: the five named ones, case-sensitive and with their ";"; nothing else.
    {L"<a>t&amp;t&lt;&#65;&xyz;</a>", L"a(t&t<&#65;&xyz;)"},
    {L"<a>&quot;&apos;&gt;&AMP;&amp &</a>", L"a(\"'>&AMP;&amp &)"},
    {L"<a x=\"&quot;q&quot;\"/>", L"a{x=\"q\"}"},
    // A value shortened by decoding leaves the next attribute readable.
    {L"<a x=\"&lt;b&gt;\" y=\"2\"/>", L"a{x=<b>,y=2}"},
    {L"<a x=\"1\" y = \"2\" z=\"\"/>", L"a{x=1,y=2,z=}"},
    {L"<a x=\"1\"y=\"2\"/>", L"a{x=1,y=2}"},
    {L"<a:b c_d=\"1\" e2=\"2\"></a:b>", L"a:b{c_d=1,e2=2}"},
    // A name whose ASCII run goes on beyond ASCII.
    {L"<ab\x00E9" L"c x=\"1\"/>", L"ab\x00E9" L"c{x=1}"},
    // A value's end in content, and content's in a value, are plain text.
    {L"<a x=\"1 < 2\">say \"hi\" now</a>", L"a{x=1 < 2}(say \"hi\" now)"},
    {L"<\x914D\x7F6E \x540D=\"\x5FAE\x7AEF\">\x63D0\x793A</\x914D\x7F6E>",
     L"\x914D\x7F6E{\x540D=\x5FAE\x7AEF}(\x63D0\x793A)"},
    // Text content is what stands before the first child.
    {L"<a>x<b/></a>", L"a(x)[b]"},
    {L"<a>&amp;<b/></a>", L"a(&)[b]"},
    {L"<a>x<!-- c --></a>", L"a(x)"},
    {L"<a><!-- c --><b/></a>", L"a[b]"},
    {L"<w><x><y/></x><z/></w>", L"w[x[y] z]"},
    {L"<r><a/><b>2</b><c x=\"3\"/></r>", L"r[a b(2) c{x=3}]"},
    {L"\r\n<a>\r\n  <b/>\r\n</a>\r\n", L"a(\r\n  )[b]"},
    // Closing tags: white space around the name, and the end of the top level.
    {L"<a></ a >", L"a"},
    {L"<a/></b>trailing text", L"a"},
    {L"<a/><b/>", L"a b"},
    {L"<>x</>", L"(x)"},
    // The first element and its children may run to the end of the text.
    {L"<root><c>text", L"root[c(text)]"},
    {L"<root>&amp;<c>t", L"root(&)[c(t)]"},
    {L"<a x=\"1\">text", L"a{x=1}(text)"},
    {L"<a><b>x</b>", L"a[b(x)]"},
    // Declarations, processing instructions and comments outside elements.
    {L"<?xml version=\"1.0\"?><!-- c --><a>v</a><!-- d -->", L"a(v)"},
    {L"<?x ?><a>1</a><?y?>", L"a(1)"},
    {L"<!DOCTYPE x><a/>", L""},  // a "<!" construct ends only at "->"
    {L"", L""},
    {L" \t\r\n <!-- only a comment --> <?xml version=\"1.0\"?> ", L""},
};

// gtest finds this overload through the namespace of the argument, so it must stay beside the
// struct. Without it a failing case would be shown as the raw bytes of two pointers instead of the
// document's text.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::wstring(c.xml));
}

class MarkupShape : public ::testing::TestWithParam<ShapeCase> {};

// Runs once for each row of the table, with a fresh CMarkup, so no row depends on the one before
// it.
TEST_P(MarkupShape, BuildsTheElementTable) {
  const ShapeCase& c = GetParam();
  CMarkup markup;
  ASSERT_TRUE(markup.Load(c.xml)) << ErrorMessage(markup) << " at " << ErrorLocation(markup);
  // This holds for the rows with an empty dump too: IsValid tells that a load succeeded, while the
  // validity of the root tells whether there is an element.
  EXPECT_TRUE(markup.IsValid());
  EXPECT_EQ(DumpDocument(markup), c.dump);
  // The rows with an empty dump must have no root, and the others must have one. Comparing dumps
  // alone would not tell a missing root from an element with neither name nor content.
  EXPECT_EQ(markup.GetRoot().IsValid(), *c.dump != L'\0');
  EXPECT_EQ(ErrorMessage(markup), L"");
  EXPECT_EQ(ErrorLocation(markup), L"");
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupShape, ::testing::ValuesIn(kShapeCases));

// A name's last letter takes with it the combining marks that the platform's character step
// takes: Windows steps over them, Wine's step does not.
TEST(MarkupNames, ALetterKeepsTheMarksThePlatformStepsOverWithIt) {
  // Two units: the letter and U+0301, the combining acute accent.
  const wchar_t letter[] = L"a\x0301";
  // The platform itself is asked how far one character step goes, so the expected name follows the
  // system the test runs on. A step of two units means that the mark belongs to the name.
  const bool joined = ::CharNextW(letter) == letter + 2;
  CMarkup markup;
  ASSERT_TRUE(markup.Load(L"<a\x0301 x=\"1\"/>")) << ErrorMessage(markup);
  // Where the step leaves the mark behind, the name ends at the letter, and the document must
  // still load with its attribute readable.
  EXPECT_EQ(DumpDocument(markup), joined ? L"a\x0301{x=1}" : L"a{x=1}");
}

// Names, values and content are scanned several units a turn: a run of every length, before
// and after a reference has shortened the text, ends where it should.
TEST(MarkupRuns, EveryLengthEndsWhereItShould) {
  // The length 0 is included so that empty runs are tried as well, such as two references with
  // nothing but markup or quotes around them.
  for (size_t n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const std::wstring run(n, L'b');
    // The leading "n" keeps the name from being empty when n is 0. The same name serves as element
    // and as attribute, so both scans meet it at this length.
    const std::wstring name = L"n" + std::wstring(n, L'm');
    // With n = 2 the text is `<nmm nmm="bb" r="bb&amp;bb&lt;bb">bb&gt;bb&amp;bb<c/></nmm>`, and
    // the expected dump is nmm{nmm=bb,r=bb&bb<bb}(bb>bb&bb)[c]. The child at the end shows that
    // parsing goes on at the right place after the shortened content.
    const std::wstring xml = L"<" + name + L" " + name + L"=\"" + run + L"\" r=\"" + run +
                             L"&amp;" + run + L"&lt;" + run + L"\">" + run + L"&gt;" + run +
                             L"&amp;" + run + L"<c/></" + name + L">";
    const std::wstring dump = name + L"{" + name + L"=" + run + L",r=" + run + L"&" + run + L"<" +
                              run + L"}(" + run + L">" + run + L"&" + run + L")[c]";
    // The runs hold no white space, so both settings must give the same dump.
    for (bool preserve : {true, false}) {
      CMarkup markup;
      markup.SetPreserveWhitespace(preserve);
      ASSERT_TRUE(markup.Load(xml.c_str())) << ErrorMessage(markup);
      EXPECT_EQ(DumpDocument(markup), dump);
    }
  }
}

// ---------------------------------------------------------------- documents that fail

// A document (or a file name) that fails to load, with the message and the location.
struct ErrorCase {
  // The location is the rest of the input from the point where parsing stopped, and it is empty
  // when the input ran out or could not be read at all. MarkupFile uses the same struct with a
  // file name as its input.
  const wchar_t* input;
  const wchar_t* message;
  const wchar_t* location;
};

// The location shows how far the parser got. In `<a></ab>` the closing name matches "a" and then
// goes on, so it is "b>"; in `<a></b>` the first letter already differs, which gives "b>" as well.
// The last two rows are the counterpart of `<root><c>text`, which loads: one level deeper, or in a
// later top-level element, the text may not end before the closing tag.
const ErrorCase kErrorCases[] = {
    {L"hello", L"Expected start tag", L"hello"},
    {L"<a>x<b/>y</a>", L"Expected start tag", L"y</a>"},
    {L"<a><!-- c -->y</a>", L"Expected start tag", L"y</a>"},
    {L"<!-- a -> b --><c/>", L"Expected start tag", L"b --><c/>"},
    {L"<a/>x", L"Expected start tag", L"x"},
    {L"<root><c><d/>", L"Expected start tag", L""},
    {L"<a", L"Error parsing element name", L""},
    {L"<a><bc", L"Error parsing element name", L""},
    {L"<a x=\"1\"", L"Expected start-tag closing", L""},
    {L"<a x=\"1\"/ >", L"Expected start-tag closing", L"/ >"},
    {L"<a x=\"1\" b>", L"Error while parsing attributes", L">"},
    {L"<a x=\"1\"c>", L"Error while parsing attributes", L">"},
    {L"<a data-x=\"1\"/>", L"Error while parsing attributes", L"-x=\"1\"/>"},
    {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
    {L"<a x=1/>", L"Expected attribute value", L"1/>"},
    {L"<a x=\"1/>", L"Error while parsing attribute string", L""},
    {L"<a></b>", L"Unmatched closing tag", L"b>"},
    {L"<a></ab>", L"Unmatched closing tag", L"b>"},
    {L"<A></a>", L"Unmatched closing tag", L"a>"},
    {L"<a><b></a>", L"Unmatched closing tag", L"a>"},
    {L"<a></a x>", L"Unmatched closing tag", L"x>"},
    {L"<a></a", L"Unmatched closing tag", L""},
    {L"<root><c><d>x", L"Expected end-tag start", L""},
    {L"<a/><b><c>x", L"Expected end-tag start", L""},
};

// Does for this table what the other overload does for ShapeCase, and has to stay in the same
// namespace as the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::wstring(c.input));
}

class MarkupError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MarkupError, ReportsMessageAndLocationAndEmptiesTheDocument) {
  const ErrorCase& c = GetParam();
  // The object starts with a loaded document, so the checks at the end show that a failed load
  // also discards what was held before it.
  CMarkup markup(L"<loaded/>");
  // Without this check the later expectation of an invalid document would prove nothing, as the
  // object might have been empty from the start.
  ASSERT_TRUE(markup.IsValid());
  EXPECT_FALSE(markup.Load(c.input));
  EXPECT_EQ(ErrorMessage(markup), c.message);
  EXPECT_EQ(ErrorLocation(markup), c.location);
  EXPECT_FALSE(markup.IsValid());
  EXPECT_FALSE(markup.GetRoot().IsValid());
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkupError, ::testing::ValuesIn(kErrorCases));

TEST(MarkupErrorText, LocationIsCutAt49Characters) {
  // The tail has 1 + 60 + 3 = 64 characters, so the expected location is the quote and 48 letters.
  // A cut made by the copy in ErrorLocation would leave 50 characters, so 49 is the limit of the
  // stored location.
  const std::wstring tail = L"'" + std::wstring(60, L'y') + L"'/>";
  CMarkup markup;
  EXPECT_FALSE(markup.Load((L"<a x=" + tail).c_str()));
  EXPECT_EQ(ErrorLocation(markup), tail.substr(0, 49));
}

TEST(MarkupErrorText, EmptyBeforeAnyLoadAndAfterASuccessfulOne) {
  CMarkup markup;
  EXPECT_EQ(ErrorMessage(markup), L"");
  EXPECT_EQ(ErrorLocation(markup), L"");
  // The failed load leaves a message and a location behind; the checks after the next load show
  // that a success clears both.
  EXPECT_FALSE(markup.Load(L"<a></b>"));
  EXPECT_TRUE(markup.Load(L"<a></a>"));
  EXPECT_EQ(ErrorMessage(markup), L"");
  EXPECT_EQ(ErrorLocation(markup), L"");
}

TEST(MarkupErrorText, CopiesAreBoundedLikeWcsncpy) {
  CMarkup markup;
  ASSERT_FALSE(markup.Load(L"<a></b>"));  // "Unmatched closing tag" at "b>"
  const std::wstring message = L"Unmatched closing tag";
  // The message has 21 characters, so the sizes are 0, 5, 21, 22 and 25. They cover nothing
  // written, a cut text, an exact fit without a terminator, room for one null, and padding with
  // four nulls.
  const struct {
    SIZE_T size;
    std::wstring written;  // exactly `size` characters
  } cases[] = {
      {0, L""},
      {5, L"Unmat"},
      {message.size(), message},                                   // no terminator
      {message.size() + 1, message + L'\0'},
      {message.size() + 4, message + std::wstring(4, L'\0')},      // the rest is nulled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The buffer is longer than the largest size and filled with a mark, so a write beyond the
    // given size shows up as a missing '#'.
    std::wstring buffer(40, L'#');
    markup.GetLastErrorMessage(&buffer[0], c.size);
    // Comparing std::wstring objects takes in embedded nulls, so the terminator and the padding
    // are checked as well as the letters.
    EXPECT_EQ(buffer.substr(0, c.size), c.written);
    EXPECT_EQ(buffer.substr(c.size), std::wstring(40 - c.size, L'#'));
  }
  std::wstring location(8, L'#');
  // The location "b>" fills a size of 2 exactly, so no null follows it and the third character
  // keeps its mark.
  markup.GetLastErrorLocation(&location[0], 2);
  EXPECT_EQ(location, L"b>######");
  markup.GetLastErrorLocation(&location[0], 4);
  // The length 8 has to be given because the literal holds nulls; without it the string would end
  // after "b>".
  EXPECT_EQ(location, std::wstring(L"b>\0\0####", 8));
}

// ---------------------------------------------------------------- white space

struct WhitespaceCase {
  // The same text with its expected dump under each setting: white space preserved, and runs
  // collapsed.
  const wchar_t* xml;
  const wchar_t* preserved;
  const wchar_t* collapsed;
};

TEST(MarkupWhitespace, RunsStartingWithASpaceCollapseOnlyWhenAsked) {
  // A run is shortened to one blank if it begins with a space, whatever white space follows. In
  // "x\t  y" the tab is kept and the two spaces after it become one, and "\t\t" stays as it is.
  // Leading white space is shortened but not removed.
  const WhitespaceCase cases[] = {
      {L"<a>x   y</a>", L"a(x   y)", L"a(x y)"},
      {L"<a>x\t\ty</a>", L"a(x\t\ty)", L"a(x\t\ty)"},
      {L"<a>x \t\r\n y</a>", L"a(x \t\r\n y)", L"a(x y)"},
      {L"<a>x\t  y</a>", L"a(x\t  y)", L"a(x\t y)"},
      {L"<a>   x</a>", L"a(   x)", L"a( x)"},
      {L"<a>&amp;   &lt;</a>", L"a(&   <)", L"a(& <)"},
      {L"<a x=\"p   q\" y=\"r\"/>", L"a{x=p   q,y=r}", L"a{x=p q,y=r}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    CMarkup markup;
    // This load runs before the setting is touched, so it also shows that preserving white space
    // is the default.
    ASSERT_TRUE(markup.Load(c.xml));
    EXPECT_EQ(DumpDocument(markup), c.preserved);
    // The text is loaded again because white space is handled while parsing; the second dump must
    // come from a load made under the new setting.
    markup.SetPreserveWhitespace(false);
    ASSERT_TRUE(markup.Load(c.xml));
    EXPECT_EQ(DumpDocument(markup), c.collapsed);
  }
}

// ---------------------------------------------------------------- nodes

TEST(MarkupNode, AttributesAreFoundByExactNameAndIndex) {
  // The name k1 occurs twice and K3 differs from k3 only in case, which the lookups below tell
  // apart. The repeated name is no error and keeps its own index.
  CMarkup markup(L"<a k1=\"v1\" k2=\"v2\" k1=\"dup\" K3=\"v3\"/>");
  CMarkupNode node = markup.GetRoot();
  ASSERT_TRUE(node.IsValid());
  EXPECT_TRUE(node.HasAttributes());
  EXPECT_EQ(node.GetAttributeCount(), 4);
  EXPECT_STREQ(node.GetAttributeValue(L"k1"), L"v1");  // the first of a name wins
  // The second k1 can be reached by index only, since a lookup by name stops at the first.
  EXPECT_STREQ(node.GetAttributeValue(2), L"dup");
  EXPECT_TRUE(node.HasAttribute(L"K3"));
  EXPECT_FALSE(node.HasAttribute(L"k3"));
  // On a valid node an absent attribute gives an empty string, not null, so the result can be used
  // directly. HasAttribute is needed to tell an absent attribute from an empty one.
  EXPECT_STREQ(node.GetAttributeValue(L"k3"), L"");
  // The indexes just outside the range, -1 and the count itself, also give empty strings.
  EXPECT_STREQ(node.GetAttributeName(-1), L"");
  EXPECT_STREQ(node.GetAttributeName(4), L"");
  EXPECT_STREQ(node.GetAttributeValue(4), L"");

  // An element without attributes must not take its own name or its text for one, so both are used
  // here as names to look up.
  CMarkup bare(L"<a>text</a>");
  CMarkupNode plain = bare.GetRoot();
  EXPECT_FALSE(plain.HasAttributes());
  EXPECT_EQ(plain.GetAttributeCount(), 0);
  EXPECT_FALSE(plain.HasAttribute(L"a"));
  EXPECT_STREQ(plain.GetAttributeValue(L"text"), L"");
}

TEST(MarkupNode, BoundedAttributeCopies) {
  CMarkup markup(L"<a k=\"value\"/>");
  CMarkupNode node = markup.GetRoot();
  std::wstring buffer(10, L'#');
  // A size of 3 cuts "value" to "val" and adds no terminator, yet the call returns true. The
  // result tells that the attribute exists, not that its value fitted.
  EXPECT_TRUE(node.GetAttributeValue(L"k", &buffer[0], 3));
  EXPECT_EQ(buffer, L"val#######");
  // With a size of 8 the five letters are followed by three nulls, and the last two characters of
  // the buffer keep their marks.
  EXPECT_TRUE(node.GetAttributeValue(0, &buffer[0], 8));
  EXPECT_EQ(buffer, std::wstring(L"value\0\0\0##", 10));

  buffer.assign(10, L'#');
  // A wrong case and the indexes on either side of the valid range fail, and the buffer must stay
  // untouched, so a caller can put a default in it beforehand.
  EXPECT_FALSE(node.GetAttributeValue(L"K", &buffer[0], 10));
  EXPECT_FALSE(node.GetAttributeValue(1, &buffer[0], 10));
  EXPECT_FALSE(node.GetAttributeValue(-1, &buffer[0], 10));
  EXPECT_EQ(buffer, std::wstring(10, L'#'));
}

TEST(MarkupNode, OnlyTheFirst64AttributesAreSeen) {
  std::wstring xml = L"<a";
  // The names count from 1 and the indexes from 0, so the last attribute seen, at index 63, is
  // n64.
  for (int i = 1; i <= 70; ++i) xml += L" n" + std::to_wstring(i) + L"=\"v" + std::to_wstring(i) + L"\"";
  xml += L"/>";
  CMarkup markup;
  // More than 64 attributes do not make the load fail. The later ones are simply not found, like
  // names that were never written.
  ASSERT_TRUE(markup.Load(xml.c_str()));
  CMarkupNode node = markup.GetRoot();
  EXPECT_EQ(node.GetAttributeCount(), 64);
  EXPECT_STREQ(node.GetAttributeName(63), L"n64");
  EXPECT_STREQ(node.GetAttributeValue(L"n64"), L"v64");
  EXPECT_STREQ(node.GetAttributeValue(L"n65"), L"");
  EXPECT_FALSE(node.HasAttribute(L"n70"));
}

TEST(MarkupNode, ChildrenAreFoundByExactName) {
  // The lower-case element comes first, so a lookup that ignored case would return it for "Window"
  // and its value would not be "second".
  CMarkup markup(L"<r><window/><Window>second</Window><Window>third</Window></r>");
  CMarkupNode root = markup.GetRoot();
  EXPECT_STREQ(root.GetChild(L"Window").GetValue(), L"second");
  EXPECT_STREQ(root.GetChild(L"window").GetName(), L"window");
  EXPECT_FALSE(root.GetChild(L"WINDOW").IsValid());
  // The inner element has no children, and the lookup in it must give an invalid node rather than
  // find the element itself again.
  EXPECT_FALSE(root.GetChild(L"window").GetChild(L"window").IsValid());
}

TEST(MarkupNode, AnInvalidNodeAnswersNothing) {
  CMarkup markup;
  CMarkupNode node = markup.GetRoot();
  EXPECT_FALSE(markup.IsValid());
  EXPECT_FALSE(node.IsValid());
  // Navigating from an invalid node gives another invalid node, so a chain of GetChild and
  // GetParent calls can be checked once at its end.
  EXPECT_FALSE(node.GetParent().IsValid());
  EXPECT_FALSE(node.GetSibling().IsValid());
  EXPECT_FALSE(node.GetChild().IsValid());
  EXPECT_FALSE(node.GetChild(L"a").IsValid());
  EXPECT_FALSE(node.HasSiblings());
  EXPECT_FALSE(node.HasChildren());
  // Names and values are null here, unlike the empty strings of a valid node without content. A
  // caller must check IsValid before using the text.
  EXPECT_EQ(node.GetName(), nullptr);
  EXPECT_EQ(node.GetValue(), nullptr);
  EXPECT_FALSE(node.HasAttributes());
  EXPECT_FALSE(node.HasAttribute(L"a"));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetAttributeName(0), nullptr);
  EXPECT_EQ(node.GetAttributeValue(0), nullptr);
  EXPECT_EQ(node.GetAttributeValue(L"a"), nullptr);
  // The bounded copies must fail without writing, so the first character keeps its mark.
  WCHAR buffer[4] = {L'#', L'#', L'#', L'#'};
  EXPECT_FALSE(node.GetAttributeValue(0, buffer, 4));
  EXPECT_FALSE(node.GetAttributeValue(L"a", buffer, 4));
  EXPECT_EQ(buffer[0], L'#');
}

// ---------------------------------------------------------------- the document

TEST(MarkupDocument, ReleaseAndReloadDiscardWhatWasHeld) {
  CMarkup markup(L"<a><b/></a>");
  ASSERT_TRUE(markup.GetRoot().IsValid());
  markup.Release();
  EXPECT_FALSE(markup.IsValid());
  EXPECT_FALSE(markup.GetRoot().IsValid());
  markup.Release();  // twice is harmless

  // The second document is loaded over the first without a Release between them. The dump must be
  // "p" alone, with no sibling or child left from the larger table.
  ASSERT_TRUE(markup.Load(L"<x><y/><z/></x>"));
  ASSERT_TRUE(markup.Load(L"<p/>"));
  EXPECT_EQ(DumpDocument(markup), L"p");
}

TEST(MarkupDocument, LoadCopiesTheCallersText) {
  std::wstring text = L"<a>x&amp;y</a>";
  // This is a separate copy. Decoding "&amp;" shortens the text, so a parser that worked in the
  // caller's storage would make the two differ.
  const std::wstring original = text;
  CMarkup markup(text.c_str());
  EXPECT_EQ(text, original);
  EXPECT_STREQ(markup.GetRoot().GetValue(), L"x&y");
}

// The table grows in steps of 500, 1250, 2375, 4062 entries; the links must survive
// every move.
TEST(MarkupDocument, ManyElementsKeepTheirLinks) {
  // Every child holds one element of its own, so with the root the table gets 1 + 2 * 4100 = 8201
  // entries, well past the last of the steps listed above.
  const int kChildren = 4100;
  std::wstring xml = L"<r>";
  for (int i = 0; i < kChildren; ++i) {
    xml += L"<c i=\"" + std::to_wstring(i) + L"\"><g>" + std::to_wstring(i) + L"</g></c>";
  }
  xml += L"</r>";
  CMarkup markup;
  ASSERT_TRUE(markup.Load(xml.c_str()));
  CMarkupNode root = markup.GetRoot();
  int count = 0;
  for (CMarkupNode c = root.GetChild(); c.IsValid(); c = c.GetSibling(), ++count) {
    const std::wstring number = std::to_wstring(count);
    // These are ASSERTs so that the first broken link ends the test instead of reporting thousands
    // of failures that follow from it.
    ASSERT_STREQ(c.GetAttributeValue(L"i"), number.c_str());
    ASSERT_STREQ(c.GetChild().GetValue(), number.c_str());
    // The path goes from g up to c and from there to r, which checks parent links at two levels.
    ASSERT_STREQ(c.GetChild().GetParent().GetParent().GetName(), L"r");
  }
  // A sibling link cut short would end the loop early without a failed check inside it, so the
  // number of children reached has to be compared as well.
  EXPECT_EQ(count, kChildren);
}

// Elements nest at most kMaxNesting levels deep. A deeper document, such as one nested
// 30,000 deep in 90 KB (which once ran the parser off its stack), fails with a message.
TEST(MarkupDocument, NestingIsLimited) {
  const int kMax = CMarkup::kMaxNesting;
  // The first two rows stand on either side of the limit. The unclosed document must fail with the
  // nesting message and not with one about a missing closing tag, which shows that the depth is
  // checked on the way down.
  const struct {
    int depth;
    bool closed;
    const wchar_t* message;
  } cases[] = {
      {kMax, true, L""},
      {kMax + 1, true, L"Elements nested too deeply"},
      {30000, true, L"Elements nested too deeply"},
      {30000, false, L"Elements nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << (c.closed ? " closed" : " unclosed"));
    std::wstring xml;
    for (int i = 0; i < c.depth; ++i) xml += L"<a>";
    if (c.closed) {
      for (int i = 0; i < c.depth; ++i) xml += L"</a>";
    }
    CMarkup markup;
    // An empty message in the table stands for a load that has to succeed.
    EXPECT_EQ(c.message[0] == L'\0', markup.Load(xml.c_str()));
    EXPECT_EQ(c.message, ErrorMessage(markup));
    if (markup.IsValid()) {
      int depth = 0;
      // Each element has one child at most, so following first children counts the levels of the
      // whole document.
      for (CMarkupNode node = markup.GetRoot(); node.IsValid(); node = node.GetChild()) ++depth;
      EXPECT_EQ(c.depth, depth);
    }
  }
}

// ---------------------------------------------------------------- encodings

const wchar_t kSampleXml[] = L"<\x914D\x7F6E caption=\"\x63D0\x793A\">a&amp;b \x5FAE\x7AEF</\x914D\x7F6E>";
// Name, value and content each hold characters outside ASCII, and the content holds a reference as
// well, so bytes read in the wrong encoding change the dump.
const wchar_t kSampleDump[] = L"\x914D\x7F6E{caption=\x63D0\x793A}(a&b \x5FAE\x7AEF)";

TEST(MarkupEncoding, Utf8WithOrWithoutByteOrderMark) {
  CMarkup markup;
  ASSERT_TRUE(LoadBytes(markup, Utf8(kSampleXml), SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_EQ(DumpDocument(markup), kSampleDump);
  ASSERT_TRUE(LoadBytes(markup, "\xEF\xBB\xBF" + Utf8(kSampleXml), SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_EQ(DumpDocument(markup), kSampleDump);

  // The mark alone is an empty document; two of its bytes are not a mark.
  ASSERT_TRUE(LoadBytes(markup, "\xEF\xBB\xBF", SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_FALSE(markup.GetRoot().IsValid());
  // The two bytes are taken as text, and as that text does not begin with a tag the load fails in
  // the parser.
  EXPECT_FALSE(LoadBytes(markup, "\xEF\xBB", SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_EQ(ErrorMessage(markup), L"Expected start tag");
  // Utf-8 is the default encoding.
  std::string bytes = Utf8(kSampleXml);
  // The encoding is left out here, while LoadBytes has no default for it.
  ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(DumpDocument(markup), kSampleDump);
}

TEST(MarkupEncoding, Utf16InEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    // Both orders are loaded with the same encoding value, so the mark at the start has to decide
    // between them.
    const std::string bytes = Utf16(kSampleXml, bigEndian);
    CMarkup markup;
    ASSERT_TRUE(LoadBytes(markup, bytes, SkinUI::MARKUP_ENCODING_UNICODE));
    EXPECT_EQ(DumpDocument(markup), kSampleDump);
    // An odd last byte is dropped; any encoding value but the other two means UTF-16.
    ASSERT_TRUE(LoadBytes(markup, bytes + "x", 7));
    EXPECT_EQ(DumpDocument(markup), kSampleDump);
  }
}

// A document saved as UTF-16 says so with its byte-order mark, which no UTF-8 text can
// begin with: read as UTF-8 (as every skin and the configuration are), it is read as UTF-16.
TEST(MarkupEncoding, Utf8ReadsADocumentThatBeginsWithAUtf16ByteOrderMarkAsUtf16) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    CMarkup markup;
    ASSERT_TRUE(LoadBytes(markup, Utf16(kSampleXml, bigEndian), SkinUI::MARKUP_ENCODING_UTF8));
    EXPECT_EQ(DumpDocument(markup), kSampleDump);
    // The mark alone is an empty document, as the UTF-8 one is.
    ASSERT_TRUE(LoadBytes(markup, Utf16(L"", bigEndian), SkinUI::MARKUP_ENCODING_UTF8));
    EXPECT_FALSE(markup.GetRoot().IsValid());
  }
  // One byte of a mark is no mark; ANSI text is never taken for UTF-16.
  CMarkup markup;
  EXPECT_FALSE(LoadBytes(markup, "\xFF<a/>", SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_FALSE(LoadBytes(markup, Utf16(L"<a/>", false), SkinUI::MARKUP_ENCODING_ANSI));
}

TEST(MarkupEncoding, BigEndianBytesAreLeftAsGiven) {
  const std::string original = Utf16(L"<a>b</a>", true);
  // LoadFromMem is called directly, because LoadBytes would pass a copy of its own and a change
  // made to it could not be seen here.
  std::vector<BYTE> bytes(original.begin(), original.end());
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromMem(bytes.data(), static_cast<DWORD>(bytes.size()),
                                 SkinUI::MARKUP_ENCODING_UNICODE));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), original);
}

TEST(MarkupEncoding, Utf16WithoutAByteOrderMarkIsRefused) {
  const std::wstring text = L"<a/>";
  // The count is in bytes, two for each unit, and leaves out the terminator.
  const std::string noMark(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
  // Besides the text without a mark, an empty input and half a mark are tried; both are too short
  // to hold one and must be refused with the same message.
  for (const std::string& bytes : {noMark, std::string(), std::string("\xFF")}) {
    CMarkup markup(L"<loaded/>");
    EXPECT_FALSE(LoadBytes(markup, bytes, SkinUI::MARKUP_ENCODING_UNICODE));
    EXPECT_EQ(ErrorMessage(markup), L"Expected byte-order mark");
    EXPECT_EQ(ErrorLocation(markup), L"");
    EXPECT_FALSE(markup.IsValid());
  }
}

TEST(MarkupEncoding, AnsiUsesTheSystemCodePage) {
  // Two bytes that are one character in UTF-8 and something else in any ANSI code page.
  const std::string bytes = "<a x=\"\xC3\xA9\">\xC3\xA9</a>";
  // The array has 8 zeroed characters and the conversion may write 7, so the result ends in a
  // null.
  WCHAR expected[8] = {};
  ASSERT_GT(::MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9", 2, expected, 7), 0);
  // If the system code page were UTF-8, both encodings would give the same text and the test could
  // not tell them apart. It stops here in that case.
  ASSERT_STRNE(expected, L"\x00E9");
  CMarkup markup;
  // The same bytes read as UTF-8 come first, to show that they do form the single character there.
  ASSERT_TRUE(LoadBytes(markup, "\xEF\xBB\xBF" + bytes, SkinUI::MARKUP_ENCODING_UTF8));
  EXPECT_STREQ(markup.GetRoot().GetValue(), L"\x00E9");
  ASSERT_TRUE(LoadBytes(markup, bytes, SkinUI::MARKUP_ENCODING_ANSI));
  EXPECT_STREQ(markup.GetRoot().GetValue(), expected);
  EXPECT_STREQ(markup.GetRoot().GetAttributeValue(L"x"), expected);
}

// ---------------------------------------------------------------- truncated input

const wchar_t kSkinXml[] =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    L"<!-- skin -->\r\n"
    L"<Window size=\"400,300\" caption=\"0,0,0,30\">\r\n"
    L"  <Font name=\"\x5B8B\x4F53\" size=\"12\" />\r\n"
    L"  <VerticalLayout bkcolor=\"#FF102030\">\r\n"
    L"    <Button name=\"close\" text=\"&lt;x&gt;\"/>\r\n"
    L"    <Label text=\"a&amp;b\">\x63D0\x793A &quot;text&quot;</Label>\r\n"
    L"  </VerticalLayout>\r\n"
    L"</Window>\r\n";

// A load either holds a walkable document or has failed with a message and holds nothing.
void ExpectCleanOutcome(CMarkup& markup, bool loaded) {
  if (loaded) {
    EXPECT_TRUE(markup.IsValid());
    // The returned text is not needed. The walk itself is the check, since it follows every link
    // and runs the expectations inside Dump.
    DumpDocument(markup);
  } else {
    EXPECT_NE(ErrorMessage(markup), L"");
    EXPECT_FALSE(markup.IsValid());
    EXPECT_FALSE(markup.GetRoot().IsValid());
  }
}

TEST(MarkupTruncation, EveryPrefixOfATextParsesOrFailsCleanly) {
  const std::wstring full = kSkinXml;
  for (bool preserve : {true, false}) {
    // One object is used for all prefixes, so each load also starts from what the previous success
    // or failure left behind.
    CMarkup markup;
    markup.SetPreserveWhitespace(preserve);
    for (size_t n = 0; n <= full.size(); ++n) {
      SCOPED_TRACE(n);
      // The prefix lies in a GuardedBuffer of its own instead of in the longer text, where a read
      // past its end would go unnoticed.
      std::unique_ptr<GuardedBuffer> text(GuardedBuffer::Text(full.substr(0, n)));
      ExpectCleanOutcome(markup, markup.Load(text->wtext()));
    }
    // The loop accepts failures, so a parser that refused every prefix would pass it. The complete
    // text must therefore load and give the right content.
    ASSERT_TRUE(markup.Load(full.c_str()));
    EXPECT_STREQ(markup.GetRoot().GetChild(L"VerticalLayout").GetChild(L"Label").GetValue(),
                 L"\x63D0\x793A \"text\"");
  }
}

TEST(MarkupTruncation, EveryPrefixOfTheBytesParsesOrFailsCleanly) {
  // The second form reads UTF-8 bytes in the ANSI code page. Its characters may come out wrong,
  // but only a clean outcome is asked for.
  const struct {
    std::string bytes;
    int encoding;
  } forms[] = {
      {"\xEF\xBB\xBF" + Utf8(kSkinXml), SkinUI::MARKUP_ENCODING_UTF8},
      {Utf8(kSkinXml), SkinUI::MARKUP_ENCODING_ANSI},
      {Utf16(kSkinXml, false), SkinUI::MARKUP_ENCODING_UNICODE},
      {Utf16(kSkinXml, true), SkinUI::MARKUP_ENCODING_UNICODE},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.encoding);
    CMarkup markup;
    // A step is one byte, so UTF-8 characters and UTF-16 units are also cut in the middle, and the
    // first steps cut the byte-order mark.
    for (size_t n = 0; n <= form.bytes.size(); ++n) {
      SCOPED_TRACE(n);
      // The bytes end at an inaccessible page and carry no terminator.
      std::unique_ptr<GuardedBuffer> bytes(GuardedBuffer::Bytes(form.bytes.data(), n));
      ExpectCleanOutcome(markup,
                         markup.LoadFromMem(bytes->data(), static_cast<DWORD>(n), form.encoding));
    }
  }
}

// ---------------------------------------------------------------- skin files

// Reads skin files from a scratch resource folder; the settings are put back afterwards.
class MarkupFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old path is saved before anything can fail: gtest runs TearDown even after a failed
    // ASSERT in SetUp, and it would otherwise set an empty path. The text is copied, so it
    // outlives the change of the setting.
    savedPath_ = CPaintManagerUI::GetResourcePath().GetData();
    // With an archive set, documents would be looked for in it and not in the folder that these
    // tests fill.
    ASSERT_TRUE(CPaintManagerUI::GetResourceZip().IsEmpty());
    folder_ = testpaths::ScratchDir() + L"\\markup-files";
    ::CreateDirectoryW(folder_.c_str(), NULL);
    ::CreateDirectoryW((folder_ + L"\\sub").c_str(), NULL);
    // The tests pass names relative to this folder to LoadFromFile.
    CPaintManagerUI::SetResourcePath(folder_.c_str());
  }
  // SetResourcePath adds a separator only to a path that lacks one, so a path that it stored
  // before comes back unchanged.
  void TearDown() override { CPaintManagerUI::SetResourcePath(savedPath_.c_str()); }

  // The name may contain a folder, but just "sub" is created in SetUp. A failed write is reported
  // by EXPECT, since a function that returns a string cannot use ASSERT.
  std::wstring Write(const wchar_t* name, const std::string& bytes) {
    const std::wstring path = folder_ + L"\\" + name;
    EXPECT_TRUE(testpaths::WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
  }

  // A document of exactly `size` bytes: one element whose text fills the rest.
  static std::string DocumentOfSize(size_t size) {
    // The two tags take 3 + 4 = 7 bytes. The size must be at least 7, because the subtraction is
    // unsigned and would wrap to a huge count.
    return "<a>" + std::string(size - 7, 'x') + "</a>";
  }

  std::wstring savedPath_;
  std::wstring folder_;
};

TEST_F(MarkupFile, ReadsFromTheResourceFolder) {
  Write(L"doc.xml", "\xEF\xBB\xBF" + Utf8(kSampleXml));
  Write(L"sub\\wide.xml", Utf16(kSampleXml, true));
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromFile(L"doc.xml")) << ErrorMessage(markup);
  EXPECT_EQ(DumpDocument(markup), kSampleDump);
  // The encoding has to be named for this file; the first load relies on UTF-8 being the default.
  ASSERT_TRUE(markup.LoadFromFile(L"sub\\wide.xml", SkinUI::MARKUP_ENCODING_UNICODE));
  EXPECT_EQ(DumpDocument(markup), kSampleDump);
  EXPECT_EQ(ErrorMessage(markup), L"");
}

TEST_F(MarkupFile, ExactlyFourMebibytesAreAccepted) {
  // 4 * 1024 * 1024 bytes.
  const size_t kLimit = 4194304;
  Write(L"limit.xml", DocumentOfSize(kLimit));
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromFile(L"limit.xml")) << ErrorMessage(markup);
  // The text is ASCII, so one byte gives one character. Comparing the length shows that the file
  // was read to its end and not cut at the limit.
  EXPECT_EQ(wcslen(markup.GetRoot().GetValue()), kLimit - 7);
}

TEST_F(MarkupFile, ReportsWhyAFileCannotBeRead) {
  Write(L"empty.xml", "");
  // One byte more than the size that the previous test accepts.
  Write(L"large.xml", DocumentOfSize(4194305));
  Write(L"broken.xml", "<a></b>");
  // A file that cannot be read has no location. Only the last row gets as far as the parser and
  // reports where it stopped.
  const ErrorCase cases[] = {
      {L"missing.xml", L"Error opening file", L""},
      {L"sub", L"Error opening file", L""},
      {L"empty.xml", L"File is empty", L""},
      {L"large.xml", L"File too large", L""},
      {L"broken.xml", L"Unmatched closing tag", L"b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    CMarkup markup(L"<loaded/>");
    EXPECT_FALSE(markup.LoadFromFile(c.input));
    EXPECT_EQ(ErrorMessage(markup), c.message);
    EXPECT_EQ(ErrorLocation(markup), c.location);
    EXPECT_FALSE(markup.IsValid());
  }
}

// A file that delivers fewer bytes than its size says. Wine on Linux shows the kernel's
// attribute files as drive Z: files of one page that hold a few bytes of text; where none
// of them is found the test is skipped.
TEST_F(MarkupFile, AShortReadIsReported) {
  // The entries come in pairs, a folder with its final separator and a file name, because the
  // folder is set as resource path and only the name goes to LoadFromFile.
  const wchar_t* const candidates[] = {
      L"Z:\\sys\\kernel\\", L"profiling",
      L"Z:\\sys\\kernel\\mm\\transparent_hugepage\\", L"enabled",
      L"Z:\\sys\\power\\", L"state",
  };
  // The index moves by a whole pair, and the condition makes sure that the second half exists.
  for (size_t i = 0; i + 1 < sizeof(candidates) / sizeof(candidates[0]); i += 2) {
    const std::wstring path = std::wstring(candidates[i]) + candidates[i + 1];
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) continue;
    LARGE_INTEGER size = {};
    std::string bytes(8192, '\0');
    DWORD read = 0;
    // The file counts only if its claimed size is above zero and fits the buffer, the read
    // succeeds, and fewer bytes arrive than claimed. The order matters: the size is checked before
    // it is used as the length of the read.
    const bool shortRead = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
                           size.QuadPart <= 8192 &&
                           ::ReadFile(file, &bytes[0], static_cast<DWORD>(size.QuadPart), &read,
                                      NULL) &&
                           read < size.QuadPart;
    ::CloseHandle(file);
    if (!shortRead) continue;
    // This replaces the scratch folder of the fixture, and TearDown still puts back the path from
    // before the test.
    CPaintManagerUI::SetResourcePath(candidates[i]);
    CMarkup markup(L"<loaded/>");
    EXPECT_FALSE(markup.LoadFromFile(candidates[i + 1]));
    EXPECT_EQ(ErrorMessage(markup), L"Could not read file");
    EXPECT_EQ(ErrorLocation(markup), L"");
    EXPECT_FALSE(markup.IsValid());
    // One suitable file is enough. Returning here keeps the test from reaching the skip below.
    return;
  }
  GTEST_SKIP() << "no file here reads shorter than its size";
}

}  // namespace
