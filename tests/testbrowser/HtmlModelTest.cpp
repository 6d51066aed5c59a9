// The test browser's page model without a window: the tokenizer, the page builder, the
// layout's rectangles, address resolution, form encoding and text decoding. These decide
// what a page looks like and where its requests go, so faults here show up as wrong clicks
// and wrong requests in every browser test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/GuardedBuffer.h"
#include "support/RectChecks.h"
#include "tools/test-browser/HtmlTokenizer.h"
#include "tools/test-browser/PageBuilder.h"
#include "tools/test-browser/PageLayout.h"
#include "tools/test-browser/TextDecoder.h"
#include "tools/test-browser/Url.h"

using namespace testbrowser;

namespace {

// Every character 8 pixels wide; body text 16 high, headings 30.
class CFixedMeasure : public ITextMeasure {
 public:
  SIZE Measure(int font, const std::wstring& text) const override {
    // Width depends on length alone, so expected rectangles can be worked out by hand: "aaaa" is 4
    // * 8 = 32 wide in every font. Font 0 is body text and any other number gets the heading
    // height.
    return SIZE{static_cast<LONG>(text.size() * 8), font == 0 ? 16 : 30};
  }
};

// Turns each token into one string so that a whole token list can be compared at once. Text gets
// the prefix "text:", tags are written without their closing bracket, and attributes follow in the
// order the tokenizer gave them.
std::vector<std::wstring> Describe(const std::wstring& html) {
  std::vector<std::wstring> out;
  CHtmlTokenizer tokenizer(html);
  THtmlToken t;
  while (tokenizer.Next(&t)) {
    if (t.kind == THtmlToken::kText) {
      out.push_back(L"text:" + t.text);
      continue;
    }
    std::wstring s = (t.kind == THtmlToken::kStartTag ? L"<" : L"</") + t.name;
    // The equals sign is written even for an attribute without a value, so a bare disabled appears
    // as "disabled=".
    for (const auto& a : t.attributes) s += L" " + a.first + L"=" + a.second;
    // The slash is added without a space: in "<img src=a.png/" it stands for the self-closing flag
    // and is not part of the value.
    if (t.selfClosing) s += L"/";
    out.push_back(s);
  }
  return out;
}

}  // namespace

// Tag and attribute names come out in lower case while text keeps its case. Comments, the doctype
// and processing instructions give no token, yet a comment still splits the text around it in two.
// Inside script a "</p>" is plain text, and only the matching end tag closes the element. A tag
// cut off by the end of input is still delivered with what was read.
TEST(HtmlTokenizer, ReadsTagsAttributesAndTextAsWritten) {
  struct Case {
    const wchar_t* html;
    std::vector<std::wstring> tokens;
  } cases[] = {
      {L"<P Class=a>Hi</P>", {L"<p class=a", L"text:Hi", L"</p"}},
      {L"<a href=\"x y\" target='_blank' data-x=1 disabled>", {L"<a href=x y target=_blank data-x=1 disabled="}},
      {L"<br/><img src=a.png />", {L"<br/", L"<img src=a.png/"}},
      {L"<a href=x href=y>", {L"<a href=x"}},  // the first of a repeated attribute counts
      {L"a < b <!-- <p> --> c", {L"text:a < b ", L"text: c"}},
      {L"<!DOCTYPE html><?xml x?>t", {L"text:t"}},
      {L"<script>if (a<b) x='</p>';</script>z", {L"<script", L"text:if (a<b) x='</p>';", L"</script", L"text:z"}},
      {L"<title>A &amp; B</title>", {L"<title", L"text:A & B", L"</title"}},
      {L"<STYLE>p{}</style>", {L"<style", L"text:p{}", L"</style"}},
      {L"<p title=\"&lt;&#65;&#x42;&gt;\">", {L"<p title=<AB>"}},
      {L"<p", {L"<p"}},
      {L"<a href=\"open", {L"<a href=open"}},
      {L"</ p>x", {L"text:</ p>x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.html);
    EXPECT_EQ(c.tokens, Describe(c.html));
  }
}

// Numeric references decode even without the semicolon, as "&#X41" shows, but named ones need it,
// so "&amp " stays as written. Zero, a lone surrogate and a number beyond Unicode each become
// U+FFFD. For 128512, which is 0x1F600, subtracting 0x10000 leaves 0xF600, whose upper and lower
// ten bits give D83D and DE00.
TEST(HtmlTokenizer, DecodesTheEntitiesOfTheSubset) {
  struct Case {
    const wchar_t* in;
    // One expected literal is split after \x4E2D because a hex escape takes every hex digit that
    // follows and would swallow the letter A.
    const wchar_t* out;
  } cases[] = {
      {L"&amp;&lt;&gt;&quot;&apos;", L"&<>\"'"},
      {L"&#65;&#x4e2d;&#X41", L"A\x4E2D" L"A"},
      {L"&#128512;", L"\xD83D\xDE00"},        // outside the basic plane: a surrogate pair
      {L"&#0;&#xD800;&#99999999999;", L"\xFFFD\xFFFD\xFFFD"},
      {L"&amp &copy; & &#; &#x;", L"&amp &copy; & &#; &#x;"},
      {L"&nbsp;", L"\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in);
    EXPECT_EQ(c.out, CHtmlTokenizer::DecodeEntities(c.in));
  }
}

TEST(HtmlTokenizer, CutsOversizedNamesValuesAndAttributeListsAndStopsAtTheEnd) {
  // The first tag carries this 100000-character value and then a 500-character attribute name; the
  // second tag carries 500 attributes.
  const std::wstring huge(100000, L'v');
  std::wstring many = L"<p";
  for (int i = 0; i < 500; ++i) many += L" a" + std::to_wstring(i) + L"=1";
  std::unique_ptr<GuardedBuffer> guarded(GuardedBuffer::Text(L"<p a=\"" + huge + L"\" " + std::wstring(500, L'n') +
                                                             L"=1>" + many + L">"));
  CHtmlTokenizer tokenizer(guarded->wtext());
  THtmlToken t;
  ASSERT_TRUE(tokenizer.Next(&t));
  // Oversized parts are cut, not dropped. The second attribute is still found, which shows that
  // the reader skipped the rest of the long value and went on at the right place.
  ASSERT_EQ(2u, t.attributes.size());
  EXPECT_EQ(CHtmlTokenizer::kMaxAttributeLength, t.attributes[0].second.size());
  EXPECT_EQ(CHtmlTokenizer::kMaxNameLength, t.attributes[1].first.size());
  ASSERT_TRUE(tokenizer.Next(&t));
  EXPECT_EQ(CHtmlTokenizer::kMaxAttributes, t.attributes.size());
  // The attributes over the limit were consumed with their tag; if they were left in the input
  // they would come back here as text.
  EXPECT_FALSE(tokenizer.Next(&t));
}

TEST(PageBuilder, CollectsBlocksLinksFieldsFormsFramesAndHeadSettings) {
  // One page holds a sample of each supported element, and the checks below rely on block order:
  // heading 0, paragraph 1, form 2, iframe 3.
  const TPage page = CPageBuilder::Build(
      L"<html><head><title> The  Title </title>"
      L"<meta http-equiv=\"refresh\" content=\"5; url=next.html\"><meta charset=gbk></head>"
      L"<body bgcolor=#ff0000 scroll=no style=\"overflow: hidden; border:none\">"
      L"<h1>Head  line</h1><p>Some <b>bold</b> text <a href=\"/go\" target=_blank>go  there</a>.</p>"
      L"<form action=\"/login\" method=POST><input name=u value=x><input type=password name=p>"
      L"<input type=hidden name=t value=1><input type=checkbox name=c><button name=b value=v>Send <i>it</i></button>"
      L"</form><iframe src=\"f.html\" width=120 height=\"99999\"></iframe><marquee>moving</marquee>"
      L"<script>\nthrow 1;</script></body></html>");
  // The title loses its outer spaces but keeps the double space inside, unlike body text, where
  // "Head  line" below becomes "Head line".
  EXPECT_EQ(L"The  Title", page.title);
  EXPECT_TRUE(page.hasRefresh);
  EXPECT_EQ(5, page.refreshSeconds);
  EXPECT_EQ(L"next.html", page.refreshUrl);
  EXPECT_EQ(L"gbk", page.metaCharset);
  EXPECT_TRUE(page.hasBackground);
  // RGB puts red in the lowest byte, so #ff0000 is the value 0x0000FF; reading the hex digits
  // straight into a number would give blue.
  EXPECT_EQ(RGB(255, 0, 0), page.background);
  EXPECT_TRUE(page.BodyForbidsScrolling());
  EXPECT_TRUE(page.BodyWantsNoBorder());
  EXPECT_TRUE(page.HasMarquee());

  // An assertion that stops the test, since the code below indexes the blocks directly.
  ASSERT_GE(page.blocks.size(), 5u);
  EXPECT_EQ(1, page.blocks[0].heading);
  ASSERT_EQ(1u, page.blocks[0].items.size());
  EXPECT_EQ(L"Head line", page.blocks[0].items[0].text);
  const auto& paragraph = page.blocks[1].items;
  // The bold tag starts no item of its own: its words join the text around it, which leaves text,
  // link and the final full stop. The first run keeps its trailing space so that the link does not
  // stick to the word before it.
  ASSERT_EQ(3u, paragraph.size());
  EXPECT_EQ(TItemKind::kText, paragraph[0].kind);
  EXPECT_EQ(L"Some bold text ", paragraph[0].text);
  EXPECT_EQ(TItemKind::kLink, paragraph[1].kind);
  EXPECT_EQ(L"go there", paragraph[1].text);
  EXPECT_EQ(L"/go", paragraph[1].href);
  EXPECT_EQ(L"_blank", paragraph[1].target);
  EXPECT_EQ(L".", paragraph[2].text);

  ASSERT_EQ(1u, page.forms.size());
  EXPECT_EQ(L"/login", page.forms[0].action);
  // The method is stored in lower case although the markup says POST.
  EXPECT_EQ(L"post", page.forms[0].method);
  const auto& form = page.blocks[2].items;
  ASSERT_EQ(4u, form.size());  // the checkbox is outside the subset
  EXPECT_EQ(TItemKind::kTextField, form[0].kind);
  EXPECT_EQ(L"x", form[0].text);
  EXPECT_EQ(TItemKind::kPasswordField, form[1].kind);
  EXPECT_EQ(TItemKind::kHiddenField, form[2].kind);
  EXPECT_EQ(TItemKind::kSubmit, form[3].kind);
  EXPECT_EQ(L"Send it", form[3].text);
  EXPECT_EQ(L"b", form[3].name);
  // Each field carries the index of its form, and 0 refers to the only entry in page.forms.
  for (const auto& item : form) EXPECT_EQ(0, item.form);

  ASSERT_EQ(1u, page.frameSources.size());
  EXPECT_EQ(L"f.html", page.frameSources[0]);
  const TPageItem& frame = page.blocks[3].items[0];
  EXPECT_EQ(TItemKind::kIframe, frame.kind);
  EXPECT_EQ(120, frame.width);
  EXPECT_EQ(4000, frame.height);  // clamped
  ASSERT_EQ(1u, page.scripts.size());
  // Script text is kept as written, with its leading line break and no collapsing of white space.
  EXPECT_EQ(L"\nthrow 1;", page.scripts[0].text);
}

// The delay must come first, so "url=/a" alone is refused. A comma or semicolon may separate the
// address, which may be quoted and have spaces around its equals sign, and a huge delay is cut to
// 86400 seconds, one day.
TEST(PageBuilder, ReadsMetaRefreshForms) {
  struct Case {
    const wchar_t* content;
    bool ok;
    int seconds;
    const wchar_t* url;
  } cases[] = {
      {L"0;url=/a", true, 0, L"/a"},
      {L"3 ; URL = 'b.html'", true, 3, L"b.html"},
      {L"10", true, 10, L""},
      {L"2,url=\"c\"", true, 2, L"c"},
      {L"999999999; url=x", true, 86400, L"x"},
      {L"url=/a", false, 0, L""},
      {L"", false, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.content);
    // Seeded with a value no case expects, so a parser that reports success without writing the
    // delay cannot pass as zero.
    int seconds = -1;
    std::wstring url;
    EXPECT_EQ(c.ok, CPageBuilder::ParseRefresh(c.content, &seconds, &url));
    if (c.ok) {
      EXPECT_EQ(c.seconds, seconds);
      EXPECT_EQ(c.url, url);
    }
  }
}

TEST(PageBuilder, StaysWithinItsLimitsOnHostileMarkup) {
  std::wstring deep;
  // Makes 90000 opening tags with no closing one, so a builder that recursed once per level would
  // risk running out of stack.
  for (int i = 0; i < 30000; ++i) deep += L"<div><span><a href=x>";
  deep += L"end";
  const TPage nested = CPageBuilder::Build(deep);
  EXPECT_LE(nested.CountItems(), TPage::kMaxItems);
  std::wstring items;
  for (int i = 0; i < 30000; ++i) items += L"<input name=a>";
  // Here the count must equal the limit, because 30000 fields are each an item; the nested page
  // above only has to stay under it.
  EXPECT_EQ(TPage::kMaxItems, CPageBuilder::Build(items).CountItems());
  // Without an end tag the title takes the rest of the input as its text, markup included.
  const TPage unterminated = CPageBuilder::Build(L"<title>never closed <p>x");
  EXPECT_EQ(L"never closed <p>x", unterminated.title);
}

TEST(PageLayout, StacksBlocksAndFlowsItemsIntoLines) {
  const TPage page = CPageBuilder::Build(
      L"<h1>Title</h1><p>aaaa bbbb cccc</p><p><input name=u><input type=password name=p></p>"
      L"<p><input type=submit value=Go><input type=submit value=\"A much longer label\"></p>"
      L"<iframe width=50 height=40></iframe>");
  const CFixedMeasure measure;
  // 8 + 80 + 8: the margins leave room for ten characters a line.
  const TLayout layout = CPageLayout::Lay(page, 96, measure);
  // Each word is a box of its own: one for the heading, three for the paragraph, two fields, two
  // buttons and the frame make nine.
  ASSERT_EQ(9u, layout.boxes.size());
  const auto& b = layout.boxes;
  testsupport::ExpectRect(b[0].rc, 8, 8, 48, 38);  // h1: 30 high
  EXPECT_EQ(L"Title", b[0].text);
  // "aaaa bbbb" fits ten characters with its space; "cccc" goes to the next line.
  testsupport::ExpectRect(b[1].rc, 8, 46, 40, 62);
  // The second word starts at 8 + 32 + 8 = 48 and ends at 80, inside the right edge of 88. The
  // third would run from 88 to 120, so it moves down one line of 16.
  testsupport::ExpectRect(b[2].rc, 48, 46, 80, 62);
  testsupport::ExpectRect(b[3].rc, 8, 62, 40, 78);
  EXPECT_EQ(L"cccc", b[3].text);
  // Fields are 160 x 22 and each takes a line of its own in so narrow a column.
  testsupport::ExpectRect(b[4].rc, 8, 86, 168, 108);
  // A field of 160 is wider than the column of 80 but is neither shrunk nor dropped; it starts at
  // the left margin and runs past the right one.
  testsupport::ExpectRect(b[5].rc, 8, 108, 168, 130);
  // Buttons: at least 64 wide, else the label plus 20; 24 high.
  testsupport::ExpectRect(b[6].rc, 8, 138, 72, 162);
  // The label has 19 characters, so the button is 152 + 20 = 172 wide. "Go" would need only 16 +
  // 20 = 36 and gets the minimum of 64.
  testsupport::ExpectRect(b[7].rc, 8, 162, 8 + 19 * 8 + 20, 186);
  testsupport::ExpectRect(b[8].rc, 8, 194, 58, 234);
  // The frame ends at 194 + 40 = 234, and the bottom margin of 8 is part of the page height.
  EXPECT_EQ(234 + 8, layout.height);

  // Wide enough, the fields share a line, 6 pixels apart, aligned at the line's bottom.
  const TLayout wide = CPageLayout::Lay(page, 600, measure);
  // The paragraph now needs one line, from 46 to 62, and the gap of 8 between blocks puts the
  // fields at 70.
  testsupport::ExpectRect(wide.boxes[4].rc, 8, 70, 168, 92);
  testsupport::ExpectRect(wide.boxes[5].rc, 174, 70, 334, 92);
}

TEST(PageLayout, AnEmptyPageAndAZeroWidthColumnLayOutWithoutTrouble) {
  const CFixedMeasure measure;
  const TLayout empty = CPageLayout::Lay(TPage(), 300, measure);
  EXPECT_TRUE(empty.boxes.empty());
  // Just the top and bottom margins of 8 each.
  EXPECT_EQ(16, empty.height);
  // With no room at all, a word is still placed when its line is empty; otherwise the layout would
  // keep moving to a new line without end.
  const TLayout narrow = CPageLayout::Lay(CPageBuilder::Build(L"<p>one two</p>"), 0, measure);
  ASSERT_EQ(2u, narrow.boxes.size());
  EXPECT_EQ(narrow.boxes[0].rc.bottom, narrow.boxes[1].rc.top);  // a word a line
}

// The page's own fragment never carries over. A bare query keeps the path, a bare fragment keeps
// path and query, and surplus ".." steps stop at the root: /a/b/ has two levels, so the third step
// in "../../../up.html" changes nothing. An address with its own scheme comes back as written,
// capitals included.
TEST(Url, ResolvesReferencesAgainstThePageAddress) {
  const std::wstring base = L"http://h:8080/a/b/page.html?q=1#frag";
  struct Case {
    const wchar_t* reference;
    const wchar_t* expected;
  } cases[] = {
      {L"next.html", L"http://h:8080/a/b/next.html"},
      {L"./x/../y.html", L"http://h:8080/a/b/y.html"},
      {L"../../../up.html", L"http://h:8080/up.html"},
      {L"/root.html?x=2", L"http://h:8080/root.html?x=2"},
      {L"//other/path", L"http://other/path"},
      {L"?only=query", L"http://h:8080/a/b/page.html?only=query"},
      {L"#top", L"http://h:8080/a/b/page.html?q=1#top"},
      {L"", L"http://h:8080/a/b/page.html?q=1"},
      {L"  spaced.html ", L"http://h:8080/a/b/spaced.html"},
      {L"HTTPS://Secure/x", L"HTTPS://Secure/x"},
      {L"about:blank", L"about:blank"},
      {L"dir/", L"http://h:8080/a/b/dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reference);
    EXPECT_EQ(c.expected, CUrl::Resolve(base, c.reference));
  }
  // A base without a path counts as the root, so a slash is put between host and name.
  EXPECT_EQ(L"http://h/x", CUrl::Resolve(L"http://h", L"x"));
  EXPECT_EQ(L"relative.html", CUrl::Resolve(L"", L"relative.html"));
  EXPECT_TRUE(CUrl::IsAboutBlank(L"ABOUT:blank#x"));
  // The match has to end after "blank" or go on with something like a fragment; comparing the
  // prefix alone would accept this one.
  EXPECT_FALSE(CUrl::IsAboutBlank(L"about:blanket"));
  EXPECT_EQ(L"http", CUrl::Scheme(L"HTTP://x"));
  // A colon after a slash belongs to the path and does not mark a scheme.
  EXPECT_EQ(L"", CUrl::Scheme(L"/x:y"));
}

// A space becomes a plus sign, so a real plus has to be escaped as %2B. Escapes are made per UTF-8
// byte, which gives three for U+4E2D, and a field with an empty name is still sent.
TEST(Url, FormEncodesFieldsAsUtf8) {
  EXPECT_EQ("a=1&b=x+y&c=%26%3D%2B%25&d=%E4%B8%AD&e=-_.*&=empty",
            CUrl::FormEncode({{L"a", L"1"}, {L"b", L"x y"}, {L"c", L"&=+%"}, {L"d", L"\x4E2D"}, {L"e", L"-_.*"},
                              {L"", L"empty"}}));
  EXPECT_EQ("", CUrl::FormEncode({}));
}

TEST(TextDecoder, TakesTheCharsetFromTheHeaderThenTheMetaTagElseUtf8) {
  const std::string gbk = "\xD6\xD0";  // 中 in GBK
  const std::string utf8 = "\xE4\xB8\xAD";
  EXPECT_EQ(L"\x4E2D", CTextDecoder::Decode(gbk, L"text/html; charset=GBK"));
  // The header names no charset here, so the one in the markup decides. The tag itself stays in
  // the decoded text.
  EXPECT_EQ(L"<meta charset=\"gb2312\">\x4E2D", CTextDecoder::Decode("<meta charset=\"gb2312\">" + gbk, L"text/html"));
  // The byte order mark is removed and does not show up as a first character.
  EXPECT_EQ(L"\x4E2D", CTextDecoder::Decode("\xEF\xBB\xBF" + utf8, L""));
  EXPECT_EQ(L"caf\xE9", CTextDecoder::Decode("caf\xE9", L"text/html; charset=iso-8859-1"));
  EXPECT_EQ(L"", CTextDecoder::Decode("", L"text/html"));
  // An unknown charset name falls back to UTF-8 and is not an error.
  EXPECT_EQ(static_cast<unsigned>(CP_UTF8), CTextDecoder::CodePage(L"no-such-charset"));
}
