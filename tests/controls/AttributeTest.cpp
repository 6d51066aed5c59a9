// The attribute rules shared by every control: case-sensitive names, unknown names ignored,
// booleans, colours, lists of integers, attribute lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/LabelUI.h"
#include "support/DibCanvas.h"
#include "support/GuardedBuffer.h"

using SkinUI::CButtonUI;
using SkinUI::CControlUI;
using SkinUI::CLabelUI;

namespace {

TEST(AttributeTest, NamesAreCaseSensitiveAndUnknownNamesIgnored) {
  CControlUI control;
  control.SetAttribute(L"Width", L"40");
  control.SetAttribute(L"WIDTH", L"40");
  control.SetAttribute(L"widthx", L"40");
  control.SetAttribute(L"no-such-name", L"anything");
  control.SetAttribute(L"normalimage", L"a.png");  // a button's name, not a control's
  // Had one of the five names above been taken for the width, this would be 40.
  EXPECT_EQ(0, control.GetFixedWidth());
  control.SetAttribute(L"width", L"40");
  EXPECT_EQ(40, control.GetFixedWidth());
}

// The comparison is exact, with no trimming and no folding of case: "1", "True" and "true " all
// count as false. Three attributes are tried with each value, so that they are held to the same
// rule.
TEST(AttributeTest, BooleansAreTrueOnlyForTheTextTrue) {
  const struct {
    const wchar_t* value;
    bool expected;
  } cases[] = {{L"true", true},   {L"True", false}, {L"TRUE", false}, {L"1", false},
               {L"yes", false},   {L"true ", false}, {L" true", false}, {L"", false},
               {L"false", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(L"value '") + c.value + L"'");
    CControlUI control;
    control.SetAttribute(L"menu", c.value);
    EXPECT_EQ(c.expected, control.IsContextMenuUsed());
    control.SetAttribute(L"float", c.value);
    EXPECT_EQ(c.expected, control.IsFloat());
    control.SetAttribute(L"mouse", c.value);
    EXPECT_EQ(c.expected, control.IsMouseEnabled());
  }
}

TEST(AttributeTest, ColoursWithAndWithoutHash) {
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    DWORD expected;
  } cases[] = {
      {L"bkcolor", L"#FF112233", 0xFF112233},
      {L"bkcolor", L"FF112233", 0xFF112233},
      {L"bkcolor", L"#ff112233", 0xFF112233},
      {L"bkcolor", L"#FF0000", 0x00FF0000},  // fewer digits, smaller value: alpha 0
      {L"bkcolor", L" #FF000000", 0xFF000000},  // background colours skip blanks first
      {L"bkcolor", L"\t\t#80FFFFFF", 0x80FFFFFF},
      {L"bkcolor1", L"#FF000001", 0xFF000001},
      {L"bordercolor", L" #FF000000", 0},  // other colours do not
      {L"bordercolor", L"#FF445566", 0xFF445566},
      {L"bordercolor", L"#", 0},
      {L"bordercolor", L"", 0},
      {L"bordercolor", L"##FF000000", 0},  // only one "#" is skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.name) + L"='" + c.value + L"'");
    CControlUI control;
    control.SetAttribute(c.name, c.value);
    // The table mixes two getters. "bkcolor1" is read back through GetBkColor as well, being a
    // second name for the same colour. A border colour with a leading blank comes out as 0 because
    // the "#" is then not at the start, where it would be skipped.
    const bool border = std::wstring(c.name) == L"bordercolor";
    EXPECT_EQ(c.expected, border ? control.GetBorderColor() : control.GetBkColor());
  }
  CControlUI control;
  control.SetAttribute(L"bkcolor2", L" #FF000002");
  control.SetAttribute(L"bkcolor3", L"FF000003");
  control.SetAttribute(L"focusbordercolor", L"#FF000004");
  EXPECT_EQ(0xFF000002u, control.GetBkColor2());
  EXPECT_EQ(0xFF000003u, control.GetBkColor3());
  EXPECT_EQ(0xFF000004u, control.GetFocusBorderColor());

  CButtonUI button;
  button.SetAttribute(L"hotbkcolor", L"#FF00FF00");
  button.SetAttribute(L"textcolor", L"00FFFBF0");
  // The leading blank makes this text colour 0, whereas the same blank before "bkcolor2" above
  // does no harm.
  button.SetAttribute(L"hottextcolor", L" #FF000000");
  EXPECT_EQ(0xFF00FF00u, button.GetHotBkColor());
  EXPECT_EQ(0x00FFFBF0u, button.GetTextColor());
  EXPECT_EQ(0u, button.GetHotTextColor());
}

// The four numbers are left, top, right and bottom, and the size is their difference: 110 - 10 =
// 100 wide and 50 - 20 = 30 high. For a control anchored to the right, "-60,10,-10,40", the offset
// kept is the right one, -10, and the width is -10 - (-60) = 50. With "10,20" the missing numbers
// count as 0, giving sizes of -10 and -20, which leave the fixed size at 0.
TEST(AttributeTest, PositionSetsFixedOffsetAndSize) {
  const struct {
    const wchar_t* value;
    SIZE xy;
    int width;
    int height;
  } cases[] = {
      {L"10,20,110,50", {10, 20}, 100, 30},
      {L"-60,10,-10,40", {-10, 10}, 50, 30},  // anchored to the right edge
      {L"10,-40,60,-10", {10, -10}, 50, 30},  // anchored to the bottom edge
      {L"10;20 110|50", {10, 20}, 100, 30},   // any one separator character
      {L"10,20", {10, 20}, 0, 0},             // negative sizes are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(L"pos='") + c.value + L"'");
    CControlUI control;
    control.SetAttribute(L"pos", c.value);
    EXPECT_EQ(c.xy.cx, control.GetFixedXY().cx);
    EXPECT_EQ(c.xy.cy, control.GetFixedXY().cy);
    EXPECT_EQ(c.width, control.GetFixedWidth());
    EXPECT_EQ(c.height, control.GetFixedHeight());
  }
}

// Each value sits at the very end of a readable page: reading one character past its
// terminator would fault.
TEST(AttributeTest, ShortNumberListsReadZerosWithoutReadingPastTheText) {
  // After each number one character is skipped, whatever it is, and a place without digits reads
  // as 0. So "-3,x,5" gives -3, then 0 at the "x", which is skipped as if it were a separator,
  // then 0 at the second comma, and then 5 as the fourth number. In "1,,3" the second comma
  // likewise yields the 0.
  const struct {
    const wchar_t* value;
    RECT expected;
  } cases[] = {
      {L"1,2,3,4", {1, 2, 3, 4}}, {L"1,2", {1, 2, 0, 0}},   {L"1,2,", {1, 2, 0, 0}},
      {L"7", {7, 0, 0, 0}},       {L"", {0, 0, 0, 0}},      {L"-3,x,5", {-3, 0, 0, 5}},
      {L"1,,3", {1, 0, 3, 0}},    {L" 4, 5,6,7", {4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(L"'") + c.value + L"'");
    std::unique_ptr<GuardedBuffer> text(GuardedBuffer::Text(c.value));
    CControlUI control;
    control.SetAttribute(L"padding", text->wtext());
    const RECT padding = control.GetPadding();
    EXPECT_EQ(c.expected.left, padding.left);
    EXPECT_EQ(c.expected.top, padding.top);
    EXPECT_EQ(c.expected.right, padding.right);
    EXPECT_EQ(c.expected.bottom, padding.bottom);

    // The same text goes through the list attributes of other classes too. Different members are
    // compared, so that between them the checks cover second, third and fourth numbers.
    SkinUI::CContainerUI container;
    container.SetAttribute(L"inset", text->wtext());
    EXPECT_EQ(c.expected.bottom, container.GetInset().bottom);
    CLabelUI label;
    label.SetAttribute(L"textpadding", text->wtext());
    EXPECT_EQ(c.expected.right, label.GetTextPadding().right);
    control.SetAttribute(L"borderround", text->wtext());
    EXPECT_EQ(c.expected.top, control.GetBorderRound().cy);
    // This call and the "shadowoffset" one below have no expectation of their own; they are made
    // for the page end behind the text, which would fault if the reading went too far.
    control.SetAttribute(L"pos", text->wtext());
    control.SetAttribute(L"relativepos", text->wtext());
    EXPECT_EQ(c.expected.bottom, control.GetRelativePos().nZoomYPercent);
    label.SetAttribute(L"shadowoffset", text->wtext());
  }
}

// A border wider than its control draws as one exactly as wide as the control: a side
// border of a million pixels once brought the system's line drawing down.
TEST(AttributeTest, ABorderWiderThanItsControlDrawsAsWideAsTheControl) {
  // Returns the pixels of the whole canvas, so that two border sizes can be compared without
  // knowing how the border is drawn.
  const auto paint = [](LPCWSTR attribute, LPCWSTR size) {
    CControlUI control;
    control.SetAttribute(L"bordercolor", L"#FF0000FF");
    control.SetAttribute(attribute, size);
    // The control is 40 pixels wide and 30 high, and the canvas leaves margins of 10 and 5 around
    // it, where a border drawn outside the control would show up as a difference.
    control.SetPos(RECT{10, 5, 50, 35});
    testsupport::CDibCanvas canvas(60, 40, 0xFFFFFFFF);
    control.DoPaint(canvas.DC(), canvas.Bounds());
    std::vector<DWORD> pixels;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Color(x, y));
    }
    return pixels;
  };
  for (LPCWSTR attribute : {L"rightbordersize", L"bordersize"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(attribute)));
    const std::vector<DWORD> asWide = paint(attribute, L"40");
    // Without this check the two equalities below would also hold if no border were drawn at all.
    EXPECT_NE(asWide, paint(attribute, L"3"));
    EXPECT_EQ(asWide, paint(attribute, L"1000000"));
    // The largest int: adding to it or doubling it before it is cut to the control's width would
    // overflow.
    EXPECT_EQ(asWide, paint(attribute, L"2147483647"));
  }
}

TEST(AttributeTest, BorderSizeWithAndWithoutSides) {
  CControlUI control;
  control.SetAttribute(L"bordersize", L"2");
  // Four numbers set the sides in the order left, top, right, bottom and leave the general size at
  // 2.
  control.SetAttribute(L"bordersize", L"1,0,1,0");
  EXPECT_EQ(2, control.GetBorderSize());
  EXPECT_EQ(1, control.GetLeftBorderSize());
  EXPECT_EQ(0, control.GetTopBorderSize());
  EXPECT_EQ(1, control.GetRightBorderSize());
  EXPECT_EQ(0, control.GetBottomBorderSize());
  // A single number sets the general size and also puts the sides back to 0; otherwise the 1s from
  // the list above would outlive it.
  control.SetAttribute(L"bordersize", L"3");
  EXPECT_EQ(3, control.GetBorderSize());
  EXPECT_EQ(0, control.GetLeftBorderSize());
  EXPECT_EQ(0, control.GetRightBorderSize());
  control.SetAttribute(L"bottombordersize", L"4");
  EXPECT_EQ(4, control.GetBottomBorderSize());
}

TEST(AttributeTest, TextValuedAttributes) {
  CControlUI control;
  // Several values are changed on their way in: "<n>" in a tooltip becomes a line break of two
  // characters, a shortcut keeps the first letter of "xyz", and a minimum height of -5 is dropped
  // so that the earlier 0 stays. The maximum height is not in the list and shows its default.
  control.ApplyAttributeList(
      L"name=\"close\" text=\"Close\" tooltip=\"first<n>second\" userdata=\"u\" "
      L"shortcut=\"xyz\" minwidth=\"10\" maxwidth=\"90\" minheight=\"-5\"");
  EXPECT_STREQ(L"close", control.GetName().GetData());
  EXPECT_STREQ(L"Close", control.GetText().GetData());
  EXPECT_STREQ(L"first\r\nsecond", control.GetToolTip().GetData());
  EXPECT_STREQ(L"u", control.GetUserData().GetData());
  EXPECT_EQ(L'x', control.GetShortcut());
  EXPECT_EQ(10, control.GetMinWidth());
  EXPECT_EQ(90, control.GetMaxWidth());
  EXPECT_EQ(0, control.GetMinHeight()) << "a negative limit is ignored";
  EXPECT_EQ(9999, control.GetMaxHeight());
}

TEST(AttributeTest, AttributeListsStopAtTheFirstMalformedPair) {
  CControlUI control;
  // Two spaces: the second name arrives with a leading space, which nobody knows.
  control.ApplyAttributeList(L"width=\"10\"  height=\"20\"");
  EXPECT_EQ(10, control.GetFixedWidth());
  EXPECT_EQ(0, control.GetFixedHeight());

  // Pairs are applied as they are read, so the width of 11 stays in force even when a later pair
  // turns out to be malformed. Nothing is rolled back, and the height keeps its 0.
  const wchar_t* const malformed[] = {
      L"width=\"11\" height=\"2",  // unclosed value
      L"width=\"11\" height=",     // no quote after "="
      L"width=\"11\" height",      // no "="
      L"width=\"11\"",             // the end after a closing quote
      L"width=\"11\"x",            // no space after the closing quote
  };
  for (const wchar_t* list : malformed) {
    SCOPED_TRACE(std::wstring(L"'") + list + L"'");
    std::unique_ptr<GuardedBuffer> text(GuardedBuffer::Text(list));
    CControlUI guarded;
    // The call returns the control itself, also when the list ends badly.
    EXPECT_EQ(&guarded, guarded.ApplyAttributeList(text->wtext()));
    EXPECT_EQ(11, guarded.GetFixedWidth());
    EXPECT_EQ(0, guarded.GetFixedHeight());
  }
}

TEST(AttributeTest, ClassesAnswerTheirNames) {
  CButtonUI button;
  EXPECT_STREQ(L"ButtonUI", button.GetClass());
  EXPECT_EQ(&button, button.GetInterface(L"Button"));
  // The answer has to be the address of the base that was asked for. With several bases that can
  // differ from the address of the object, hence the casts here and for IContainer below.
  EXPECT_EQ(static_cast<CLabelUI*>(&button), button.GetInterface(L"Label"));
  EXPECT_EQ(static_cast<CControlUI*>(&button), button.GetInterface(L"Control"));
  // Interface names are case-sensitive as well, and an unknown one gives null.
  EXPECT_EQ(nullptr, button.GetInterface(L"button"));
  SkinUI::CContainerUI container;
  EXPECT_EQ(static_cast<SkinUI::IContainerUI*>(&container), container.GetInterface(L"IContainer"));
  EXPECT_STREQ(L"ContainerUI", container.GetClass());
}

}  // namespace
