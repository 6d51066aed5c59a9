// Layouts at a display scale: every length of the skin (sizes, places, paddings, insets,
// child paddings, limits, borders) becomes device pixels by the one rule of DpiScale.h,
// while the controls keep the skin's 96-DPI values.
#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/core/DpiScale.h"

using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using SkinUI::CDpiScale;
using controlstest::ExpectRect;
using controlstest::ManagerWindow;
using controlstest::Rect;

namespace {

struct ScaledChild {
  const wchar_t* attributes;
  RECT expected;
};

struct ScaledLayoutCase {
  const char* name;
  UINT percent;
  bool vertical;
  const wchar_t* attributes;
  RECT pos;  // device pixels, as the parent gives them
  std::vector<ScaledChild> children;
};

const ScaledLayoutCase kCases[] = {
    // Inset 2,4,6,8 -> 3,6,9,12; child padding 4 -> 6; padding 2 -> 3; height 20 -> 30; the
    // flexible child gets what the fixed ones and the paddings leave; the float is placed
    // at 15,30 with 60 x 30.
    {"vertical at 150 %", 150, true, L"inset=\"2,4,6,8\" childpadding=\"4\"", Rect(0, 0, 300, 300),
     {{L"height=\"20\" padding=\"2,2,2,2\"", Rect(6, 9, 288, 42)},
      {L"", Rect(3, 48, 291, 255)},
      {L"float=\"true\" pos=\"10,20,50,40\"", Rect(15, 30, 75, 60)},
      {L"width=\"40\" height=\"10\"", Rect(3, 261, 63, 276)}}},
    // Width 27 -> 33 (33.75); a minimum of 100 -> 125 and a maximum of 40 -> 50; height 30
    // -> 37 (37.5); the right-anchored float 12 from the right edge (12.5), 62 x 37.
    {"horizontal at 125 %", 125, false, L"", Rect(0, 0, 400, 100),
     {{L"width=\"27\"", Rect(0, 0, 33, 100)},
      {L"minwidth=\"100\"", Rect(33, 0, 216, 100)},
      {L"maxwidth=\"40\" height=\"30\"", Rect(216, 0, 266, 37)},
      {L"float=\"true\" pos=\"-60,10,-10,40\"", Rect(326, 12, 388, 49)}}},
    // The game window's button group: five 27-wide buttons, 40 each at 150 %, inside the
    // group's 202 pixels.
    {"title-bar buttons at 150 %", 150, false, L"", Rect(100, 0, 302, 48),
     {{L"width=\"27\" height=\"27\"", Rect(100, 0, 140, 40)},
      {L"width=\"27\" height=\"27\"", Rect(140, 0, 180, 40)},
      {L"width=\"27\" height=\"27\"", Rect(180, 0, 220, 40)},
      {L"width=\"27\" height=\"27\"", Rect(220, 0, 260, 40)},
      {L"width=\"27\" height=\"27\"", Rect(260, 0, 300, 40)}}},
    // 200 %: every length doubles.
    {"vertical at 200 %", 200, true, L"inset=\"1,1,1,1\" childpadding=\"3\"", Rect(0, 0, 200, 200),
     {{L"height=\"10\" padding=\"0,2,0,2\"", Rect(2, 6, 198, 30)},
      {L"height=\"5\"", Rect(2, 36, 198, 46)}}},
};

class ScaledLayoutTest : public ::testing::Test {
 protected:
  ManagerWindow window;
};

TEST_F(ScaledLayoutTest, ChildrenGetTheirScaledRectangles) {
  for (const ScaledLayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    window.manager().SetScale(CDpiScale::FromPercent(c.percent));
    CContainerUI* layout = c.vertical ? static_cast<CContainerUI*>(new SkinUI::CVerticalLayoutUI)
                                      : new SkinUI::CHorizontalLayoutUI;
    layout->ApplyAttributeList(c.attributes);
    std::vector<CControlUI*> children;
    for (const ScaledChild& child : c.children) {
      children.push_back(new CControlUI);
      children.back()->ApplyAttributeList(child.attributes);
      ASSERT_TRUE(layout->Add(children.back()));
    }
    ASSERT_TRUE(window.manager().AttachDialog(layout));
    layout->SetPos(c.pos);
    for (size_t i = 0; i < children.size(); ++i) {
      ExpectRect(c.children[i].expected, children[i]->GetPos(), "child " + std::to_string(i));
      // Laid out, a control still holds the skin's values.
      CControlUI unplaced;
      unplaced.ApplyAttributeList(c.children[i].attributes);
      EXPECT_EQ(unplaced.GetFixedWidth(), children[i]->GetFixedWidth()) << i;
      EXPECT_EQ(unplaced.GetFixedHeight(), children[i]->GetFixedHeight()) << i;
      EXPECT_EQ(unplaced.GetFixedXY().cx, children[i]->GetFixedXY().cx) << i;
    }
  }
}

TEST_F(ScaledLayoutTest, AFloatKeepsItsSkinValuesAcrossLayoutsAndANewScale) {
  auto* layout = new CContainerUI;
  auto* floating = new CControlUI;
  floating->ApplyAttributeList(L"float=\"true\" pos=\"27,10,54,37\"");
  layout->Add(floating);
  ASSERT_TRUE(window.manager().AttachDialog(layout));
  for (UINT percent : {150u, 125u, 175u, 100u}) {
    SCOPED_TRACE(percent);
    const CDpiScale scale = CDpiScale::FromPercent(percent);
    window.manager().SetScale(scale);
    layout->SetPos(Rect(0, 0, 400, 300));
    layout->SetPos(Rect(0, 0, 400, 300));
    ExpectRect(scale.ScaleRect(Rect(27, 10, 54, 37)), floating->GetPos(), "placed by the rule");
    EXPECT_EQ(27, floating->GetFixedXY().cx);
    EXPECT_EQ(10, floating->GetFixedXY().cy);
    EXPECT_EQ(27, floating->GetFixedWidth());
    EXPECT_EQ(27, floating->GetFixedHeight());
  }
  // Moved by code to device pixels the scale cannot give, it keeps the shortest length that
  // reaches them.
  window.manager().SetScale(CDpiScale::FromPercent(150));
  floating->SetPos(Rect(41, 15, 82, 56));
  EXPECT_EQ(28, floating->GetFixedXY().cx);
  EXPECT_EQ(10, floating->GetFixedXY().cy);
  EXPECT_EQ(28, floating->GetFixedWidth());
}

TEST_F(ScaledLayoutTest, LabelsAndButtonsAreAsTallAsTheirScaledFontAndScaledMargin) {
  window.manager().SetScale(CDpiScale::FromPercent(150));
  window.manager().AddFont(L"Arial", 15, false, false, false);
  auto* layout = new SkinUI::CVerticalLayoutUI;
  auto* label = new SkinUI::CLabelUI;
  label->ApplyAttributeList(L"font=\"0\" width=\"20\"");
  auto* button = new SkinUI::CButtonUI;
  button->ApplyAttributeList(L"font=\"0\"");
  layout->Add(label);
  layout->Add(button);
  ASSERT_TRUE(window.manager().AttachDialog(layout));
  const int fontHeight = window.manager().GetFontInfo(0)->metrics.tmHeight;
  EXPECT_GE(fontHeight, 22) << "a font of 15 is made 22 pixels high at 150 %";
  const SIZE labelSize = label->EstimateSize(SIZE{300, 300});
  EXPECT_EQ(30, labelSize.cx);
  EXPECT_EQ(fontHeight + 6, labelSize.cy);
  EXPECT_EQ(fontHeight + 12, button->EstimateSize(SIZE{300, 300}).cy);
}

}  // namespace
