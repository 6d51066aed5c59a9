// Labels and buttons whose text is markup: a skin document that uses it, built and painted;
// the tags drawn as formatting, not as text; controls painted into bitmaps of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/render/RenderEngine.h"
#include "support/GdiObjectCounter.h"

using SkinUI::CButtonUI;
using SkinUI::CControlUI;
using SkinUI::CLabelUI;
using SkinUI::CRenderEngine;
using controlstest::ManagerWindow;
using controlstest::Rect;
using testsupport::CDibCanvas;
using testsupport::CGdiObjectCounter;

namespace {

const DWORD kPaper = 0xFFFFFF;
const DWORD kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kDark = 0x202020;
const DWORD kSelected = 0xBAE4FF;  // the manager's default selected background

// Braces need no escaping in skin markup, so skins write their tags with them.
const wchar_t kShowcase[] =
    L"<Window size=\"320,100\">"
    L"<Font name=\"Tahoma\" size=\"22\" bold=\"true\"/>"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<Label name=\"headline\" height=\"50\" showhtml=\"true\" textcolor=\"#FF000000\" align=\"left\""
    L" bkcolor=\"#FFFFFFFF\""
    L" text=\"{c #FF0000}Red{/c} and {c #0000FF}{b}blue{/b}{/c} {s}picked{/s}\"/>"
    L"<Button name=\"go\" height=\"50\" showhtml=\"true\" bkcolor=\"#FF202020\""
    L" textcolor=\"#FFFFFFFF\" text=\"{f 0}{c #00FF00}Go{/c}{/f} now\"/>"
    L"</VerticalLayout>"
    L"</Window>";

// The bounding box of the pixels of one colour (0x00RRGGBB); empty when there are none.
RECT ColorBox(const CDibCanvas& canvas, const RECT& area, DWORD color) {
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (canvas.Color(x, y) != color) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

class RichTextControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { CGdiObjectCounter::Install(); }

  CControlUI* Build() {
    SkinUI::CDialogBuilder builder;
    CControlUI* root = builder.Create(kShowcase, nullptr, nullptr, &window.manager());
    EXPECT_NE(root, nullptr);
    if (root == nullptr) return nullptr;
    window.manager().AttachDialog(root);
    root->SetPos(Rect(0, 0, 320, 100));
    return root;
  }

  ManagerWindow window{320, 100};
};

TEST_F(RichTextControlsTest, ShowcaseSkinPaintsItsMarkup) {
  CControlUI* root = Build();
  ASSERT_NE(root, nullptr);
  CDibCanvas canvas(320, 100, kPaper);
  root->DoPaint(canvas.DC(), canvas.Bounds());

  const RECT label = Rect(0, 0, 320, 50), button = Rect(0, 50, 320, 100);
  // The label: red, then blue, then the selected word on its background, left to right.
  const RECT red = ColorBox(canvas, label, kRed);
  const RECT blue = ColorBox(canvas, label, kBlue);
  const RECT picked = ColorBox(canvas, label, kSelected);
  ASSERT_LT(red.left, red.right);
  ASSERT_LT(blue.left, blue.right);
  ASSERT_LT(picked.left, picked.right);
  EXPECT_LT(red.right, blue.left);
  EXPECT_LT(blue.right, picked.left);
  EXPECT_LT(red.left, 10) << "aligned left";
  EXPECT_GT(canvas.Count(label, 0x000000), 0) << "the words between in the label's colour";
  EXPECT_EQ(canvas.Count(button, kRed) + canvas.Count(button, kBlue), 0);
  // The button: its fill, the first word green in the larger font, centred, the rest in
  // the button's own colour.
  const RECT green = ColorBox(canvas, button, kGreen);
  ASSERT_LT(green.left, green.right);
  EXPECT_GT(green.left, 100);
  EXPECT_LT(green.right, 220);
  EXPECT_GT(green.bottom - green.top, 12);
  EXPECT_GT(canvas.Count(Rect(green.right, 50, 240, 100), 0xFFFFFF), 0);
  EXPECT_TRUE(canvas.AllPixels(Rect(0, 50, 60, 100), kDark, 0x00FFFFFF));
  EXPECT_TRUE(canvas.AllPixels(Rect(260, 50, 320, 100), kDark, 0x00FFFFFF));
  EXPECT_EQ(canvas.Count(label, kGreen), 0);
}

TEST_F(RichTextControlsTest, TagsAreDrawnOnlyWhenTheTextIsMarkup) {
  const struct {
    bool button;
    bool html;
    bool red;  // whether the tagged word shows red
  } cases[] = {{false, true, true}, {false, false, false}, {true, true, true}, {true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button ? "button" : "label") + (c.html ? " html" : " plain"));
    CLabelUI* control = c.button ? new CButtonUI : new CLabelUI;
    control->ApplyAttributeList(L"textcolor=\"#FF000000\" text=\"{c #FF0000}HH{/c}\"");
    control->SetShowHtml(c.html);
    window.manager().AttachDialog(control);
    control->SetPos(Rect(0, 0, 300, 40));
    CDibCanvas canvas(300, 40, kPaper);
    control->DoPaint(canvas.DC(), canvas.Bounds());
    EXPECT_EQ(canvas.Count(canvas.Bounds(), kRed) > 0, c.red);
    // As plain text the tags themselves are drawn, wider than the two letters.
    const RECT ink = canvas.InkBounds(0xFFFFFFFF);
    const SIZE letters = CRenderEngine::GetTextSize(canvas.DC(), &window.manager(), L"HH", -1, 0);
    if (c.html) {
      EXPECT_LE(ink.right - ink.left, letters.cx + 1);
    } else {
      EXPECT_GT(ink.right - ink.left, 3 * letters.cx);
    }
  }
}

TEST_F(RichTextControlsTest, RepaintingMarkupGivesBackItsFonts) {
  auto* label = new CLabelUI;
  label->ApplyAttributeList(
      L"showhtml=\"true\" text=\"{f Arial 22 bold}{u}big{/u}{/f} {i}slanted{/i} {b}bold{/b}\"");
  window.manager().AttachDialog(label);
  label->SetPos(Rect(0, 0, 300, 40));
  CDibCanvas canvas(300, 40, kPaper);
  label->DoPaint(canvas.DC(), canvas.Bounds());
  const size_t before = CGdiObjectCounter::Live();
  for (int i = 0; i < 20; ++i) label->DoPaint(canvas.DC(), canvas.Bounds());
  EXPECT_EQ(CGdiObjectCounter::Live(), before);
}

TEST_F(RichTextControlsTest, ControlsPaintIntoBitmapsOfTheirOwn) {
  CControlUI* root = Build();
  ASSERT_NE(root, nullptr);
  CDibCanvas warm(320, 100, kPaper);
  root->DoPaint(warm.DC(), warm.Bounds());
  const size_t before = CGdiObjectCounter::Live();

  const struct {
    const wchar_t* name;
    DWORD color;       // a colour the text shows
    DWORD background;  // the colour at the bitmap's corners
  } cases[] = {{L"headline", kRed, 0xFFFFFF}, {L"go", kGreen, kDark}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    CControlUI* control = window.manager().FindControl(c.name);
    ASSERT_NE(control, nullptr);
    const RECT pos = control->GetPos();
    HBITMAP bitmap = CRenderEngine::GenerateBitmap(&window.manager(), control, pos);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section = {};
    ASSERT_EQ(::GetObjectW(bitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
    const int width = pos.right - pos.left, height = pos.bottom - pos.top;
    EXPECT_EQ(section.dsBmih.biWidth, width);
    EXPECT_EQ(section.dsBmih.biHeight, height);  // rows bottom to top
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    const DWORD* pixels = static_cast<const DWORD*>(section.dsBm.bmBits);
    ASSERT_NE(pixels, nullptr);
    const auto at = [&](int x, int y) { return pixels[(height - 1 - y) * width + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), c.background);
    EXPECT_EQ(at(width - 1, height - 1), c.background);
    // The bitmap shows what painting the window shows at the control's place.
    int matching = 0, shown = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        shown += at(x, y) == c.color ? 1 : 0;
        matching += at(x, y) == warm.Color(pos.left + x, pos.top + y) ? 1 : 0;
      }
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(matching, width * height);
    ::DeleteObject(bitmap);
  }
  EXPECT_EQ(CGdiObjectCounter::Live(), before);

  // No bitmap for nothing to paint, or for a section larger than can be addressed.
  CControlUI* go = window.manager().FindControl(L"go");
  EXPECT_EQ(CRenderEngine::GenerateBitmap(&window.manager(), go, Rect(10, 10, 10, 40)), nullptr);
  EXPECT_EQ(CRenderEngine::GenerateBitmap(&window.manager(), go, Rect(0, 0, 70000, 70000)), nullptr);
  EXPECT_EQ(CRenderEngine::GenerateBitmap(&window.manager(), nullptr, Rect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(CRenderEngine::GenerateBitmap(nullptr, go, Rect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(CGdiObjectCounter::Live(), before);
}

}  // namespace
