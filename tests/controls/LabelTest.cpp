// Label drawing, checked by what does not depend on the installed font: where text pixels
// fall, in which colour, and when nothing is drawn; plus the label's settings.
#include <gtest/gtest.h>

#include <string>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/LabelUI.h"

#include <gdiplus.h>

using SkinUI::CLabelUI;
using controlstest::ManagerWindow;
using controlstest::Rect;
using testsupport::CDibCanvas;

namespace {

// Background of each canvas; the tests treat a pixel of another colour as ink.
const DWORD kPaper = 0xFFFFFF;

class LabelTest : public ::testing::Test {
 protected:
  // A label over (10, 10, 290, 60) with the text "HHHH", attached to the window's manager.
  CLabelUI* MakeLabel(const wchar_t* attributes) {
    auto* label = new CLabelUI;
    label->ApplyAttributeList(L"text=\"HHHH\"");
    // Applied after the default text, so a text attribute from the caller replaces "HHHH".
    label->ApplyAttributeList(attributes);
    // The manager owns the label from here on, so tests never delete it. A second call within one
    // test replaces the root attached before.
    window.manager().AttachDialog(label);
    label->SetPos(Rect(10, 10, 290, 60));
    return label;
  }
  void Paint(CLabelUI* label) { label->DoPaint(canvas.DC(), canvas.Bounds()); }

  ManagerWindow window;
  CDibCanvas canvas{300, 80, kPaper};
};

TEST_F(LabelTest, TextIsDrawnInItsColourInsideThePaddedRectangle) {
  // The padding shrinks the label's (10, 10, 290, 60) to (30, 15, 270, 55). The four strips
  // checked below cover everything outside that rectangle, so one stray pixel fails the test.
  CLabelUI* label = MakeLabel(L"textcolor=\"#FF0000FF\" textpadding=\"20,5,20,5\"");
  Paint(label);
  EXPECT_GT(canvas.Count(Rect(30, 15, 270, 55), 0x0000FF), 0);
  EXPECT_EQ(0, canvas.CountOther(Rect(0, 0, 300, 15), kPaper));
  EXPECT_EQ(0, canvas.CountOther(Rect(0, 55, 300, 80), kPaper));
  EXPECT_EQ(0, canvas.CountOther(Rect(0, 0, 30, 80), kPaper));
  EXPECT_EQ(0, canvas.CountOther(Rect(270, 0, 300, 80), kPaper));
}

TEST_F(LabelTest, AlignmentPlacesTheText) {
  // Left and right are told apart at x = 150, the middle of the label (10 to 290). Centred text
  // must leave ink in 100 to 200, and only the part left of x = 80 is checked for being blank.
  const struct {
    const wchar_t* align;
    RECT inked;   // where text pixels must appear
    RECT clean;   // where none may
  } cases[] = {
      {L"left", Rect(10, 10, 150, 60), Rect(150, 0, 300, 80)},
      {L"right", Rect(150, 10, 290, 60), Rect(0, 0, 150, 80)},
      {L"center", Rect(100, 10, 200, 60), Rect(0, 0, 80, 80)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(L"align ") + c.align);
    // A new canvas for each row, because ink left by the previous alignment would fall into this
    // row's clean area.
    CDibCanvas fresh(300, 80, kPaper);
    CLabelUI* label = MakeLabel((std::wstring(L"textcolor=\"#FF000000\" align=\"") + c.align +
                                 L"\"").c_str());
    label->DoPaint(fresh.DC(), fresh.Bounds());
    EXPECT_GT(fresh.CountOther(c.inked, kPaper), 0);
    EXPECT_EQ(0, fresh.CountOther(c.clean, kPaper));
  }
}

TEST_F(LabelTest, AlignWordsMatchAsSubstrings) {
  // Each word found in the value changes the style on its own. "right vcenter" also gets DT_CENTER
  // because "vcenter" contains "center". DT_LEFT and DT_TOP are 0, so those rows really check that
  // the default DT_VCENTER is removed. "Left" matches nothing, as case counts, and keeps the
  // default.
  const struct {
    const wchar_t* value;
    UINT style;
  } cases[] = {
      {L"center", DT_VCENTER | DT_CENTER},
      {L"right vcenter", DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
      {L"left", DT_LEFT},
      {L"top", DT_TOP | DT_SINGLELINE},
      {L"bottom", DT_BOTTOM | DT_SINGLELINE},
      {L"Left", DT_VCENTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(L"align ") + c.value);
    // A new label per row, since the words modify the current style and would otherwise build on
    // the previous row.
    CLabelUI label;
    label.SetAttribute(L"align", c.value);
    EXPECT_EQ(c.style, label.GetTextStyle());
  }
  CLabelUI label;
  label.SetAttribute(L"endellipsis", L"true");
  EXPECT_EQ(static_cast<UINT>(DT_VCENTER | DT_END_ELLIPSIS), label.GetTextStyle());
  // Turning the ellipsis off must remove only its own flag and leave DT_VCENTER standing.
  label.SetAttribute(L"endellipsis", L"false");
  EXPECT_EQ(static_cast<UINT>(DT_VCENTER), label.GetTextStyle());
  EXPECT_EQ(static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE),
            SkinUI::CButtonUI().GetTextStyle());
}

TEST_F(LabelTest, ColourRules) {
  // Alpha 0 in the attribute: the red, green and blue still draw.
  CLabelUI* label = MakeLabel(L"textcolor=\"#00FFFBF0\" disabledtextcolor=\"#FF00FF00\"");
  Paint(label);
  EXPECT_GT(canvas.Count(Rect(10, 10, 290, 60), 0xFFFBF0), 0);

  // The disabled state gets its own canvas; on the first one the enabled colour is already present
  // and the zero count below would fail.
  CDibCanvas disabled(300, 80, kPaper);
  label->SetEnabled(false);
  label->DoPaint(disabled.DC(), disabled.Bounds());
  EXPECT_GT(disabled.Count(Rect(10, 10, 290, 60), 0x00FF00), 0);
  EXPECT_EQ(0, disabled.Count(Rect(10, 10, 290, 60), 0xFFFBF0));
}

TEST_F(LabelTest, DefaultColoursComeFromTheManagerAndStay) {
  // Set before the label is made and painted, so the label has no colour of its own and must take
  // this one. The alpha byte is not part of the pixel compared: 0xFF123456 is looked for as
  // 0x123456.
  window.manager().SetDefaultFontColor(0xFF123456);
  CLabelUI* label = MakeLabel(L"");
  Paint(label);
  EXPECT_GT(canvas.Count(Rect(10, 10, 290, 60), 0x123456), 0);
  EXPECT_EQ(0xFF123456u, label->GetTextColor());
  EXPECT_EQ(0xFFA7A6AAu, label->GetDisabledTextColor());
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
  CLabelUI* label = MakeLabel(L"textcolor=\"#FF000000\" text=\"\"");
  Paint(label);
  EXPECT_EQ(0, canvas.CountOther(canvas.Bounds(), kPaper));
  // The button is never given a text, whereas the label had its text replaced by an empty one. It
  // paints onto the same canvas, which must still be blank after both.
  auto* button = new SkinUI::CButtonUI;
  button->ApplyAttributeList(L"textcolor=\"#FF000000\" hottextcolor=\"#FFFF0000\"");
  window.manager().AttachDialog(button);
  button->SetPos(Rect(10, 10, 290, 60));
  button->DoPaint(canvas.DC(), canvas.Bounds());
  EXPECT_EQ(0, canvas.CountOther(canvas.Bounds(), kPaper));
}

TEST_F(LabelTest, EffectsDrawTheEffectText) {
  // MakeLabel sets "HHHH" before this attribute turns effects on, so the text lands in the plain
  // text. From then on GetText and SetText work on the separate effect text, which starts empty.
  CLabelUI* label = MakeLabel(L"enabledeffect=\"true\" textcolor=\"#FF000000\"");
  EXPECT_STREQ(L"", label->GetText().GetData()) << "the plain text is not the effect text";
  label->SetText(L"HHHH");
  EXPECT_STREQ(L"HHHH", label->GetText().GetData());
  label->SetAttribute(L"transtext", L"255");
  label->SetAttribute(L"transtext1", L"255");
  Paint(label);
  EXPECT_GT(canvas.CountOther(Rect(10, 10, 290, 60), kPaper), 0);
  // Only the top five rows must stay blank; rows 5 to 9, just above the label, are left unchecked.
  EXPECT_EQ(0, canvas.CountOther(Rect(0, 0, 300, 5), kPaper));
}

// GDI+ reads a layout rectangle of no width or height as no limit at all, so the effect
// text of a label whose padding leaves no room would be drawn beside it.
TEST_F(LabelTest, EffectTextWithNoRoomDrawsNothing) {
  // The label is 280 wide and 50 high. Paddings of 140 + 140 leave a width of 0 and 200 + 200
  // leave -120; 25 + 25 leave a height of 0 and 40 + 40 leave -30.
  const wchar_t* const paddings[] = {
      L"140,5,140,5",  // no width
      L"200,5,200,5",  // less than none
      L"20,25,20,25",  // no height
      L"20,40,20,40",  // less than none
  };
  for (const wchar_t* padding : paddings) {
    SCOPED_TRACE(padding);
    // The canvas is shared by the rows, so it is wiped to keep a failure in one from showing up in
    // the next.
    canvas.Fill(kPaper);
    CLabelUI* label = MakeLabel(L"enabledeffect=\"true\" textcolor=\"#FF000000\" "
                                L"transtext=\"255\" transtext1=\"255\"");
    // Must follow the enabling of effects, or the words would go to the plain text and the blank
    // canvas would prove nothing.
    label->SetText(L"HHHH HHHH");
    label->SetAttribute(L"textpadding", padding);
    Paint(label);
    EXPECT_EQ(0, canvas.CountOther(canvas.Bounds(), kPaper));
  }
}

TEST_F(LabelTest, EffectSettings) {
  CLabelUI label;
  const struct {
    const wchar_t* value;
    // An unsupported hint is stored as 0 and does not keep the previous value: "7" comes right
    // after 5 was stored.
    int stored;
  } hints[] = {{L"3", 3}, {L"5", 5}, {L"7", 0}, {L"-1", 0}};
  for (const auto& h : hints) {
    label.SetAttribute(L"rhaa", h.value);
    EXPECT_EQ(h.stored, label.GetTextRenderingHintAntiAlias()) << h.value;
  }
  // The value is a distance and an angle in degrees. Each axis moves by the whole distance or not
  // at all, with no sine or cosine: "2,45" gives (-2, -2), not (-1.41, -1.41). The sign of the
  // angle chooses the side, and its size, below or above 90, chooses up or down.
  const struct {
    const wchar_t* value;
    float x;
    float y;
  } offsets[] = {
      {L"2,45", -2, -2}, {L"2,-45", 2, -2}, {L"2,135", -2, 2}, {L"2,-135", 2, 2},
      {L"2,-180", 0, 2},  // neither up nor down: the top stays where the item is
  };
  for (const auto& o : offsets) {
    label.SetAttribute(L"shadowoffset", o.value);
    EXPECT_FLOAT_EQ(o.x, label.GetShadowOffset().X) << o.value;
    EXPECT_FLOAT_EQ(o.y, label.GetShadowOffset().Y) << o.value;
  }
  // The 2 expected next is left over from the "2,-180" row; had this value been taken, the
  // distance would show as 9.
  label.SetAttribute(L"shadowoffset", L"9,181");
  EXPECT_FLOAT_EQ(2, label.GetShadowOffset().Y) << "an angle beyond 180 is ignored";
  // Each number differs from the others, so a value stored in the wrong setting shows up. Colours
  // are read as hexadecimal even when short: "#A" becomes 10.
  label.ApplyAttributeList(
      L"transshadow=\"1\" transshadow1=\"2\" transtext=\"3\" transtext1=\"4\" "
      L"transstroke=\"5\" gradientangle=\"6\" gradientlength=\"7\" enabledstroke=\"true\" "
      L"enabledshadow=\"true\" textcolor1=\"#8\" textshadowcolora=\"#9\" "
      L"textshadowcolorb=\"#A\" strokecolor=\"#B\" font=\"2\" showhtml=\"true\"");
  EXPECT_EQ(1, label.GetTransShadow());
  EXPECT_EQ(2, label.GetTransShadow1());
  EXPECT_EQ(3, label.GetTransText());
  EXPECT_EQ(4, label.GetTransText1());
  EXPECT_EQ(5, label.GetTransStroke());
  EXPECT_EQ(6, label.GetGradientAngle());
  EXPECT_EQ(7, label.GetGradientLength());
  EXPECT_TRUE(label.GetEnabledStroke());
  EXPECT_TRUE(label.GetEnabledShadow());
  EXPECT_EQ(8u, label.GetTextColor1());
  EXPECT_EQ(9u, label.GetTextShadowColorA());
  EXPECT_EQ(10u, label.GetTextShadowColorB());
  EXPECT_EQ(11u, label.GetStrokeColor());
  EXPECT_EQ(2, label.GetFont());
  EXPECT_TRUE(label.IsShowHtml());
}

}  // namespace
