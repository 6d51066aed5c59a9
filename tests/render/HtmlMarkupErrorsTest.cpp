// Broken markup draws what it can: no crash, no endless loop, nothing read past the text,
// every font it made given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/HtmlTextLayout.h"
#include "engine/render/HtmlTokenizer.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/GdiObjectCounter.h"
#include "support/GuardedBuffer.h"

using testsupport::CDibCanvas;
using testsupport::CGdiObjectCounter;
using SkinUI::CHtmlTextLayout;
using SkinUI::CHtmlTokenizer;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::THtmlToken;

namespace {

// Drawn pixels are found by comparing with 0xFFFFFF, this colour without its alpha byte. With
// another paper colour an empty canvas would count as drawn.
const DWORD kPaper = 0xFFFFFFFF;

std::wstring Repeat(const std::wstring& part, int times) {
  std::wstring text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// Every case holds some text that must be drawn.
const std::wstring kMalformed[] = {
    L"<b><u><i><c #FF0000><f Tahoma 20 bold><s><a x><y 30>unclosed tags",
    L"</b>closing</u> with nothing open</a></y>",
    L"<q>unknown</q> letters <z 12> {k}here{/k}",
    L"<c #>no digits</c> <c>none</c> <c #xyz>bad</c> <c #123456789AB>long</c>",
    L"<i missing.png>picture <i file='missing.png'> <i res='77' restype='PNG'> <i file='x>gone",
    L"<c {#FF0000>brace inside</c> {b <u>mixed}</u>",
    L"ends inside a tag <c #FF00",
    L"ends after the opener {",
    L"ends after a slash </",
    L"<r>raw without its end <b>",
    L"<r>{/r}<r></r>empty raw",
    L"<x 99999999999>far<n><y 99999999999>tall</y> <p 99999999999>gap",
    L"<x -50>back <y -5>low <f -3>font <f >empty <f 99>past <f bold underline>words",
    L"<a><a><a>nested links</a> <n><n><p><p></p>",
    L"<bold>word tags</bold> <b1>digits</b1> <B>upper</B> </>",
    L"\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00 surrogates \xD83D",
    L"lone high surrogate at the end \xD83D",
    L"line\r\nfeeds\nand\rreturns\n",
    L"<i file='dot.png' source='-5,-5,99999,99999' fade='300'>clamped source",
    Repeat(L"<b>", 3000) + L"deep" + Repeat(L"</u>", 10),
    Repeat(L"<", 500) + L"brackets" + Repeat(L"{/", 500),
};

// gtest builds a new fixture for each test, so fonts cached in the manager do not carry over from
// one test to the next.
class HtmlMarkupErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { CGdiObjectCounter::Install(); }
  CPaintManagerUI manager;
};

TEST_F(HtmlMarkupErrorsTest, MalformedMarkupDrawsWithoutLeaking) {
  const UINT styles[] = {DT_LEFT | DT_TOP, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                         DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS};
  CDibCanvas canvas(200, 60);
  // The manager's own fonts are made at their first use, before counting starts.
  RECT warm = canvas.Bounds();
  // The count goes in as the number of link slots and comes back as the number of links reported.
  // Zero goes with the null arrays here and in the measuring call below.
  int none = 0;
  CRenderEngine::DrawHtmlText(canvas.DC(), &manager, warm, L"<b>x</b>", 0xFF000000, nullptr,
                              nullptr, none, 0);
  for (const std::wstring& text : kMalformed) {
    // The text is cut for the trace because the case of 3000 opening tags is over 9000 characters
    // long.
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 60)));
    for (UINT style : styles) {
      // Taken anew for each text and style, so a failure names the text that left an object behind
      // and one leak does not fail the cases after it.
      const size_t before = CGdiObjectCounter::Live();
      canvas.Fill(kPaper);
      RECT rc = {5, 5, 195, 55};
      RECT links[4];
      SkinUI::CSkinString names[4];
      // Set again before each drawing, since the call overwrites it with the number of links
      // found.
      int count = 4;
      CRenderEngine::DrawHtmlText(canvas.DC(), &manager, rc, text.c_str(), 0xFF000000, links,
                                  names, count, style);
      EXPECT_GT(canvas.CountOther(canvas.Bounds(), 0xFFFFFF), 0) << "something is drawn";
      EXPECT_TRUE(canvas.AllPixels(RECT{0, 0, 200, 5}, kPaper, 0x00FFFFFF));
      EXPECT_LE(count, 4);
      // The height starts at 0 because DT_CALCRECT works it out. The width of 100 is less than the
      // 190 used for drawing, so wrapping text breaks at other places. The object count below
      // covers both calls.
      RECT measured = {0, 0, 100, 0};
      CRenderEngine::DrawHtmlText(canvas.DC(), &manager, measured, text.c_str(), 0xFF000000,
                                  nullptr, nullptr, none, style | DT_CALCRECT);
      EXPECT_EQ(CGdiObjectCounter::Live(), before);
    }
  }
}

// Each prefix of each case is laid out from a buffer that ends where the prefix ends,
// without a terminator, right before an inaccessible page: a read past the given length
// faults, and a loop that does not end never returns.
TEST_F(HtmlMarkupErrorsTest, EveryPrefixIsReadWithinItsLength) {
  CDibCanvas canvas(1, 1);
  const UINT styles[] = {DT_LEFT, DT_SINGLELINE | DT_END_ELLIPSIS};
  for (const std::wstring& text : kMalformed) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 60)));
    // Every prefix is laid out from scratch, so the work grows with the square of the length. The
    // cap of 200 keeps the two repeated cases affordable; shorter cases run from the empty prefix
    // to the whole text.
    const size_t limit = std::min<size_t>(text.size(), 200);
    for (size_t length = 0; length <= limit; ++length) {
      // Tokens and runs point into this buffer instead of copying it, so it has to outlive the
      // tokenizer and both layouts.
      std::unique_ptr<GuardedBuffer> buffer(GuardedBuffer::Text(text.substr(0, length), false));
      const int count = static_cast<int>(length);
      // The tokens cover the text exactly once, in order, and stay inside it.
      CHtmlTokenizer tokenizer(buffer->wtext(), count);
      THtmlToken token;
      int tokens = 0;
      while (tokenizer.Next(token)) {
        ASSERT_GE(token.start, buffer->wtext());
        ASSERT_LE(token.start + token.length, buffer->wtext() + count);
        // This also stops a tokenizer that hands out tokens without advancing: the test ends at
        // token count + 1. For the empty prefix the first token already fails.
        ASSERT_LE(++tokens, count) << "every token consumes at least one character";
      }
      for (UINT style : styles) {
        CHtmlTextLayout layout(canvas.DC(), &manager, 0xFF000000, style);
        // Small enough that longer prefixes wrap or get an ellipsis.
        const RECT rc = {0, 0, 40, 30};
        layout.Layout(buffer->wtext(), count, rc);
        for (const CHtmlTextLayout::TRun& run : layout.Runs()) {
          if (run.text == nullptr) continue;
          // The end of the buffer counts as outside, so with an empty prefix any run that has text
          // must be the ellipsis.
          if (run.text < buffer->wtext() || run.text >= buffer->wtext() + count) {
            EXPECT_EQ(run.length, 3) << "only the ellipsis comes from elsewhere";
            continue;
          }
          ASSERT_LE(run.text + run.length, buffer->wtext() + count);
        }
      }
    }
  }
}

TEST_F(HtmlMarkupErrorsTest, TokensOfAWellFormedText) {
  const std::wstring text = L"a<b>b</b>{c #F00}c{/c}<i x.png >< q";
  CHtmlTokenizer tokenizer(text.c_str(), static_cast<int>(text.size()));
  std::wstring shape;
  THtmlToken token;
  while (tokenizer.Next(token)) {
    if (token.kind == THtmlToken::kText) {
      shape += L"[" + std::wstring(token.start, token.length) + L"]";
    } else {
      shape += std::wstring(L"<") + (token.closing ? L"/" : L"") + token.letter + L":" +
               std::wstring(token.start, token.length) + L">";
    }
  }
  EXPECT_EQ(shape, L"[a]<b:>[b]</b:><c:#F00>[c]</c:><i:x.png>[< q]");
}

}  // namespace
