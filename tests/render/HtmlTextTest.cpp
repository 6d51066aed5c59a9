// Rich text: each tag shown by the pixels it draws and the size it measures, link and
// picture places, measuring against drawing, wrapping and clipping. Checks compare one
// drawing with another rather than with the installed fonts' exact glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/HtmlTextLayout.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/TestFiles.h"

using testsupport::CDibCanvas;
using SkinUI::CHtmlTextLayout;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::CSkinString;

namespace {

const DWORD kPaper = 0xFFFFFFFF;
const DWORD kInk = 0xFF000000;
const DWORD kPictureColor = 0x00C020;  // the test picture's colour, as 0x00RRGGBB

std::string Describe(const RECT& rc) {
  return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
         std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

class HtmlTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 12 x 8 picture in one colour under the key "dot.png".
    SkinUI::TImageInfo* dot =
        testsupport::MakeImage(12, 8, std::vector<DWORD>(96, 0xFF000000 | kPictureColor));
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(manager.AddImage(L"dot.png", dot->bitmap, 12, 8, false), nullptr);
    dot->bitmap = nullptr;
    CRenderEngine::FreeImage(dot);
  }

  // Draws on fresh paper; answers the reported links.
  std::vector<std::pair<RECT, std::wstring>> Draw(CDibCanvas& canvas, RECT rc, const wchar_t* text,
                                                  UINT style = DT_LEFT | DT_TOP) {
    canvas.Fill(kPaper);
    RECT links[8] = {};
    CSkinString names[8];
    int count = 8;
    CRenderEngine::DrawHtmlText(canvas.DC(), &manager, rc, text, kInk, links, names, count, style);
    std::vector<std::pair<RECT, std::wstring>> reported;
    for (int i = 0; i < count; ++i) reported.emplace_back(links[i], names[i].GetData());
    return reported;
  }
  // The size DT_CALCRECT gives in a rectangle of the given width.
  SIZE Measure(const wchar_t* text, int width = 1000, UINT style = DT_LEFT | DT_TOP) {
    CDibCanvas canvas(1, 1);
    RECT rc = {0, 0, width, 0};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.DC(), &manager, rc, text, kInk, nullptr, nullptr, none,
                                style | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
  }
  // How many pixels of two drawings differ.
  static int Differences(const CDibCanvas& a, const CDibCanvas& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) count += a.Color(x, y) != b.Color(x, y) ? 1 : 0;
    }
    return count;
  }

  CPaintManagerUI manager;
};

enum class Change { kNone, kMore, kLess, kAny };

TEST_F(HtmlTextTest, EachTagShowsInPixelsAndSize) {
  // Font 0: a face, larger than the default font.
  ASSERT_NE(manager.AddFont(L"Tahoma", 30, false, false, false), nullptr);
  const struct {
    const wchar_t* markup;
    const wchar_t* reference;  // the same text without the tag
    Change width;              // of the measured size, against the reference's
    Change height;
    bool differs;              // the pixels differ from the reference's
    DWORD color;               // a colour (0x00RRGGBB) that must be drawn, or kPaper's
  } cases[] = {
      {L"<b>Hello world</b>", L"Hello world", Change::kMore, Change::kNone, true, 0xFFFFFF},
      {L"<u>Hello world</u>", L"Hello world", Change::kNone, Change::kNone, true, 0xFFFFFF},
      {L"<i>Hello world</i>", L"Hello world", Change::kAny, Change::kNone, true, 0xFFFFFF},
      {L"<c #FF0000>Hello world</c>", L"Hello world", Change::kNone, Change::kNone, true, 0xFF0000},
      {L"<c #800000FF>Hello world</c>", L"Hello world", Change::kNone, Change::kNone, true, 0x0000FF},
      {L"<f 0>Hello world</f>", L"Hello world", Change::kMore, Change::kMore, true, 0xFFFFFF},
      {L"<f Tahoma 30 bold>Hello world</f>", L"<f 0>Hello world</f>", Change::kMore, Change::kNone,
       true, 0xFFFFFF},
      {L"<f Tahoma 30 underline>Hello world</f>", L"<f 0>Hello world</f>", Change::kNone,
       Change::kNone, true, 0xFFFFFF},
      {L"<f Tahoma 30 italic>Hello world</f>", L"<f 0>Hello world</f>", Change::kAny,
       Change::kNone, true, 0xFFFFFF},
      {L"<s>Hello world</s>", L"Hello world", Change::kNone, Change::kNone, true, 0xBAE4FF},
      {L"<a>Hello world</a>", L"Hello world", Change::kNone, Change::kNone, true, 0x0000FF},
      {L"<x 40>Hello world", L"Hello world", Change::kMore, Change::kNone, true, 0xFFFFFF},
      {L"Hello<n>world", L"Hello world", Change::kLess, Change::kMore, true, 0xFFFFFF},
      {L"Hello<p>world", L"Hello<n>world", Change::kNone, Change::kMore, true, 0xFFFFFF},
      {L"<y 60>Hello world</y>", L"Hello world", Change::kNone, Change::kMore, true, 0xFFFFFF},
      {L"<r><b>Hello</b></r>", L"Hello", Change::kMore, Change::kNone, true, 0xFFFFFF},
      {L"Hello<i dot.png>world", L"Helloworld", Change::kMore, Change::kNone, true, kPictureColor},
      {L"Hello<i file='dot.png' source='0,0,6,8'>world", L"Hello<i dot.png>world", Change::kLess,
       Change::kNone, true, kPictureColor},
      // Braces are tags as well; a tag written in either form draws the same.
      {L"{b}Hello world{/b}", L"<b>Hello world</b>", Change::kNone, Change::kNone, false, 0xFFFFFF},
      {L"{c #FF0000}Hello{/c} <u>world</u>", L"<c #FF0000>Hello</c> {u}world{/u}", Change::kNone,
       Change::kNone, false, 0xFF0000},
      // After a closing tag the text is as before: only the first word is bold.
      {L"<b>Hello</b> world", L"<b>Hello world</b>", Change::kLess, Change::kNone, true, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    CDibCanvas tagged(400, 140), plain(400, 140);
    const RECT rc = {5, 5, 395, 135};
    Draw(tagged, rc, c.markup);
    Draw(plain, rc, c.reference);
    const SIZE size = Measure(c.markup), reference = Measure(c.reference);
    ASSERT_GT(reference.cx, 0);
    switch (c.width) {
      case Change::kNone: EXPECT_EQ(size.cx, reference.cx); break;
      case Change::kMore: EXPECT_GT(size.cx, reference.cx); break;
      case Change::kLess: EXPECT_LT(size.cx, reference.cx); break;
      case Change::kAny: break;
    }
    switch (c.height) {
      case Change::kNone: EXPECT_EQ(size.cy, reference.cy); break;
      case Change::kMore: EXPECT_GT(size.cy, reference.cy); break;
      case Change::kLess: EXPECT_LT(size.cy, reference.cy); break;
      case Change::kAny: break;
    }
    if (c.differs) {
      EXPECT_GT(Differences(tagged, plain), 0);
    } else {
      EXPECT_EQ(Differences(tagged, plain), 0);
    }
    EXPECT_GT(tagged.Count(tagged.Bounds(), c.color), 0);
    // Nothing of the tags themselves is drawn: the ink stays within the measured size.
    const RECT ink = tagged.InkBounds(kPaper);
    EXPECT_LE(ink.right, rc.left + size.cx + 4);  // an italic overhang at most
    EXPECT_LE(ink.bottom, rc.top + size.cy);
  }
}

TEST_F(HtmlTextTest, UnderlineDrawsBelowTheTextAndBoldDrawsMoreInk) {
  CDibCanvas plain(300, 60), bold(300, 60), underlined(300, 60);
  const RECT rc = {0, 0, 300, 60};
  Draw(plain, rc, L"Hello");
  Draw(bold, rc, L"<b>Hello</b>");
  Draw(underlined, rc, L"<u>Hello</u>");
  const RECT plainInk = plain.InkBounds(kPaper), lineInk = underlined.InkBounds(kPaper);
  EXPECT_GT(lineInk.bottom, plainInk.bottom);
  EXPECT_GT(bold.CountOther(rc, 0xFFFFFF), plain.CountOther(rc, 0xFFFFFF));
}

TEST_F(HtmlTextTest, LinkRectanglesCoverTheLinkTextAndNameTheLink) {
  CDibCanvas canvas(400, 120);
  const RECT rc = {10, 10, 390, 110};
  const auto links = Draw(canvas, rc, L"Go <a home>there</a> or <a>here</a> now.");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].second, L"home");
  EXPECT_EQ(links[1].second, L"here");  // no argument: the link's own text
  // The link colour is drawn inside the rectangles only (give or take a glyph's overhang
  // of a pixel past its advance), and the rest of the text outside.
  int linkPixels = 0;
  for (const auto& link : links) {
    SCOPED_TRACE(Describe(link.first));
    RECT area = link.first;
    ::InflateRect(&area, 1, 0);
    const int inside = canvas.Count(area, 0x0000FF);
    EXPECT_GT(inside, 0);
    linkPixels += inside;
  }
  EXPECT_EQ(canvas.Count(canvas.Bounds(), 0x0000FF), linkPixels);
  // The two rectangles lie on one line, in the order of the text, and the text between
  // them is drawn between them.
  EXPECT_EQ(links[0].first.top, links[1].first.top);
  EXPECT_LT(links[0].first.right, links[1].first.left);
  const RECT between = {links[0].first.right, links[0].first.top, links[1].first.left,
                        links[0].first.bottom};
  EXPECT_GT(canvas.Count(between, 0x000000), 0);

  // A link that wraps is reported once per line; the count is limited by the slots given.
  canvas.Fill(kPaper);
  RECT narrow = {0, 0, 60, 120};
  RECT slots[2] = {};
  int count = 2;
  CRenderEngine::DrawHtmlText(canvas.DC(), &manager, narrow,
                              L"<a>one two three four five six</a>", kInk, slots, nullptr, count,
                              DT_LEFT | DT_TOP);
  EXPECT_EQ(count, 2);
  EXPECT_LT(slots[0].bottom, slots[1].bottom);
  EXPECT_LE(slots[0].right, 60);
  count = 0;
  CRenderEngine::DrawHtmlText(canvas.DC(), &manager, narrow, L"<a>x</a>", kInk, slots, nullptr,
                              count, DT_LEFT | DT_TOP);
  EXPECT_EQ(count, 0);
}

TEST_F(HtmlTextTest, InlinePictureIsDrawnWhereItsRunIs) {
  CDibCanvas canvas(300, 60);
  const RECT rc = {20, 5, 300, 55};
  Draw(canvas, rc, L"ab<i dot.png>cd");
  const SIZE before = Measure(L"ab");
  // Its pixels form a 12 x 10 box right after "ab", resting on the baseline.
  int left = 300, top = 60, right = 0, bottom = 0, count = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (canvas.Color(x, y) != kPictureColor) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
      ++count;
    }
  }
  EXPECT_EQ(count, 96);
  EXPECT_EQ(right - left, 12);
  EXPECT_EQ(bottom - top, 8);
  EXPECT_EQ(left, rc.left + before.cx);
  EXPECT_GE(top, rc.top);
  // Text follows it.
  const RECT after = {right, rc.top, 300, 55};
  EXPECT_GT(canvas.Count(after, 0x000000), 0);
}

TEST_F(HtmlTextTest, MeasuredRectangleIsFilledExactlyByTheDrawing) {
  const struct {
    const wchar_t* markup;
    UINT style;
  } cases[] = {
      {L"Short", DT_LEFT | DT_SINGLELINE},
      {L"The quick <b>brown fox</b> jumps over the <u>lazy dog</u> again and again", DT_LEFT},
      {L"<f Tahoma 24>Big</f> and small<n>and <i dot.png> a picture<p>new paragraph", DT_LEFT},
      {L"centred lines of <c #FF0000>different</c> lengths wrap here", DT_CENTER},
      {L"right aligned text that wraps onto more than one line", DT_RIGHT | DT_BOTTOM},
      {L"<a>link</a> <s>selected text</s> and <y 30>tall lines</y> at the end", DT_LEFT | DT_VCENTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    CDibCanvas canvas(400, 300);
    RECT measured = {30, 20, 230, 20};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.DC(), &manager, measured, c.markup, kInk, nullptr, nullptr,
                                none, c.style | DT_CALCRECT);
    EXPECT_EQ(measured.left, 30);
    EXPECT_EQ(measured.top, 20);
    ASSERT_GT(measured.right, measured.left);
    EXPECT_LE(measured.right, 230);
    ASSERT_GT(measured.bottom, measured.top);
    EXPECT_TRUE(canvas.AllPixels(canvas.Bounds(), 0, 0x00FFFFFF)) << "measuring draws nothing";

    // The same layout, lines and all, in the measured rectangle: ink reaches its four
    // sides closely and never leaves it.
    CHtmlTextLayout wide(canvas.DC(), &manager, kInk, c.style);
    const RECT first = {30, 20, 230, 20};
    wide.Layout(c.markup, static_cast<int>(wcslen(c.markup)), first);
    CHtmlTextLayout exact(canvas.DC(), &manager, kInk, c.style);
    exact.Layout(c.markup, static_cast<int>(wcslen(c.markup)), measured);
    EXPECT_EQ(wide.LineCount(), exact.LineCount());
    ASSERT_EQ(wide.Runs().size(), exact.Runs().size());
    for (size_t i = 0; i < wide.Runs().size(); ++i) {
      EXPECT_EQ(wide.Runs()[i].length, exact.Runs()[i].length) << i;
    }
    Draw(canvas, measured, c.markup, c.style);
    const RECT ink = canvas.InkBounds(kPaper);
    EXPECT_GE(ink.left, measured.left);
    EXPECT_GE(ink.top, measured.top);
    EXPECT_LE(ink.right, measured.right + 1);
    EXPECT_LE(ink.bottom, measured.bottom);
    EXPECT_LE(ink.left - measured.left + measured.right - ink.right, 30);
    EXPECT_LE(measured.bottom - ink.bottom, 16);
  }
}

TEST_F(HtmlTextTest, LongTextWrapsWithinTheRectangleAndIsClippedToIt) {
  CDibCanvas canvas(300, 200);
  const RECT rc = {40, 30, 140, 80};
  const wchar_t* text =
      L"Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
      L"incididunt ut labore et dolore magna aliqua. Supercalifragilisticexpialidocious";
  Draw(canvas, rc, text);
  const RECT ink = canvas.InkBounds(kPaper);
  EXPECT_GE(ink.left, rc.left);
  EXPECT_GE(ink.top, rc.top);
  EXPECT_LE(ink.right, rc.right);
  EXPECT_LE(ink.bottom, rc.bottom);
  EXPECT_GT(ink.bottom - ink.top, Measure(L"Lorem").cy) << "more than one line is drawn";
  // Unclipped, the same text needs more lines than fit, and no line is wider than the
  // rectangle: the long word is broken.
  const SIZE size = Measure(text, rc.right - rc.left);
  EXPECT_GT(size.cy, rc.bottom - rc.top);
  EXPECT_LE(size.cx, rc.right - rc.left);
  // On one line the text is cut at the right edge instead.
  Draw(canvas, rc, text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  const RECT single = canvas.InkBounds(kPaper);
  EXPECT_LE(single.right, rc.right);
  EXPECT_GE(single.right, rc.right - 10);
  EXPECT_LE(single.bottom - single.top, Measure(L"Lorem").cy);
}

TEST_F(HtmlTextTest, AlignmentAndEllipsis) {
  CDibCanvas canvas(300, 100);
  const RECT rc = {10, 10, 290, 90};
  const SIZE size = Measure(L"<b>Skin</b>");
  const struct {
    UINT style;
    LONG left, top;  // where the text's cell begins
  } cases[] = {
      {DT_LEFT | DT_TOP, rc.left, rc.top},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, rc.left + (280 - size.cx) / 2, rc.top + (80 - size.cy) / 2},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, rc.right - size.cx, rc.bottom - size.cy},
      {DT_CENTER | DT_VCENTER, rc.left + (280 - size.cx) / 2, rc.top + (80 - size.cy) / 2},
  };
  Draw(canvas, rc, L"<b>Skin</b>");
  const RECT reference = canvas.InkBounds(kPaper);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Draw(canvas, rc, L"<b>Skin</b>", c.style);
    const RECT ink = canvas.InkBounds(kPaper);
    EXPECT_EQ(ink.left - reference.left, c.left - rc.left);
    EXPECT_EQ(ink.top - reference.top, c.top - rc.top);
  }

  // An ellipsis ends a line that is too long, in the rectangle, after as much text as fits.
  const wchar_t* longText = L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  CHtmlTextLayout layout(canvas.DC(), &manager, kInk, DT_SINGLELINE | DT_END_ELLIPSIS);
  const RECT line = {0, 0, 100, 20};
  layout.Layout(longText, static_cast<int>(wcslen(longText)), line);
  ASSERT_EQ(layout.Runs().size(), 2u);
  EXPECT_EQ(std::wstring(layout.Runs()[1].text, layout.Runs()[1].length), L"...");
  EXPECT_LE(layout.Runs()[1].rc.right, 100);
  EXPECT_GT(layout.Runs()[0].length, 0);
  // On more lines, the last line that fits ends in the ellipsis and nothing follows it.
  CHtmlTextLayout lines(canvas.DC(), &manager, kInk, DT_END_ELLIPSIS);
  const wchar_t* words = L"one two three four five six seven eight nine ten eleven twelve";
  const RECT box = {0, 0, 60, Measure(L"one").cy * 2};
  lines.Layout(words, static_cast<int>(wcslen(words)), box);
  EXPECT_EQ(lines.LineCount(), 2);
  EXPECT_EQ(std::wstring(lines.Runs().back().text, 3), L"...");
  EXPECT_LE(lines.Runs().back().rc.right, 60);
  EXPECT_LE(lines.Runs().back().rc.bottom, box.bottom);
}

TEST_F(HtmlTextTest, AmpersandsAndRawTextAreDrawnAsText) {
  const SIZE plain = CRenderEngine::GetTextSize(CDibCanvas(1, 1).DC(), &manager, L"a&&b<x>", -1, 0);
  EXPECT_EQ(Measure(L"<r>a&&b<x></r>").cx, plain.cx);
  EXPECT_EQ(Measure(L"{r}a&&b<x>{/r}").cx, plain.cx);
  // A bracket that opens no tag is text.
  const SIZE lone = CRenderEngine::GetTextSize(CDibCanvas(1, 1).DC(), &manager, L"1 < 2 {x", -1, 0);
  EXPECT_EQ(Measure(L"1 < 2 {x").cx, lone.cx);
}

TEST_F(HtmlTextTest, NullArgumentsDrawNothing) {
  CDibCanvas canvas(50, 20, kPaper);
  RECT rc = {0, 0, 50, 20};
  RECT links[1];
  int count = 1;
  CRenderEngine::DrawHtmlText(canvas.DC(), nullptr, rc, L"<b>x</b>", kInk, links, nullptr, count, 0);
  EXPECT_EQ(count, 0);
  count = 1;
  CRenderEngine::DrawHtmlText(canvas.DC(), &manager, rc, nullptr, kInk, links, nullptr, count, 0);
  EXPECT_EQ(count, 0);
  CRenderEngine::DrawHtmlText(nullptr, &manager, rc, L"<a>x</a>", kInk, links, nullptr, count, 0);
  RECT empty = {10, 10, 10, 20};
  CRenderEngine::DrawHtmlText(canvas.DC(), &manager, empty, L"x", kInk, nullptr, nullptr, count, 0);
  EXPECT_TRUE(canvas.AllPixels(canvas.Bounds(), kPaper, 0x00FFFFFF));
}

}  // namespace
