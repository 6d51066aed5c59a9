// The smallest size at which a tree's fixed parts fit whole, and the game window's own title
// bar laid out at that size.
#include <gtest/gtest.h>

#include <string>

#include "controls/ControlsFixture.h"
#include "engine/controls/MinimumLayoutSize.h"
#include "engine/markup/DialogBuilder.h"

using SkinUI::CControlUI;
using controlstest::ExpectRect;
using controlstest::ManagerWindow;
using controlstest::Rect;

namespace {

// The game window's tree as its skin builds it (pictures and texts left out): a 32-pixel
// title bar of a 330-pixel group, a flexible gap and five visible 27-pixel buttons in a
// 135-pixel group; the browser between 2-pixel borders; a 2-pixel bottom border.
const wchar_t kGameWindow[] =
    L"<Container><VerticalLayout>"
    L"<HorizontalLayout height=\"32\">"
    L"<HorizontalLayout name=\"left\" width=\"330\"><VerticalLayout width=\"10\"/>"
    L"<VerticalLayout width=\"16\"/><VerticalLayout width=\"4\"/><Label/></HorizontalLayout>"
    L"<VerticalLayout pos=\"0,0,0,0\"/>"
    L"<HorizontalLayout name=\"buttons\" width=\"135\">"
    L"<Button name=\"kefubtn\" width=\"27\" height=\"27\"/>"
    L"<Button name=\"refreshbtn\" width=\"27\" height=\"27\"/>"
    L"<Button name=\"minbtn\" width=\"27\" height=\"27\"/>"
    L"<Button name=\"restorebtn\" width=\"27\" height=\"27\"/>"
    L"<Button name=\"maxbtn\" visible=\"false\" width=\"27\" height=\"27\"/>"
    L"<Button name=\"closebtn\" width=\"27\" height=\"27\"/>"
    L"</HorizontalLayout></HorizontalLayout>"
    L"<HorizontalLayout><VerticalLayout width=\"2\"/><Control/><VerticalLayout width=\"2\"/>"
    L"</HorizontalLayout>"
    L"<VerticalLayout height=\"2\"/>"
    L"</VerticalLayout></Container>";

// One row of the table: the markup is a bare control tree, because Build adds the Window element
// around it.
struct MinimumCase {
  const char* name;
  const wchar_t* markup;
  SIZE expected;
};

// Sizes written as sums show where each part comes from. In the horizontal case the width is 20 of
// inset, 66 for the first child (60 plus 2 and 4 of padding), the minimum of 120, 0 for the
// flexible child, and two gaps of 6 between the three children that count: 218. In the plain
// container the heights compete instead of adding: 20 + 7 + 7 = 34 loses to 40, and the inset's 4
// + 6 makes it 50.
const MinimumCase kCases[] = {
    {"the game window: its title bar's fixed groups side by side, the bars one above another",
     kGameWindow, {465, 34}},
    {"horizontal: inset, child padding, paddings and a minimum add up; hidden and floating "
     "children and a flexible one take no room",
     L"<HorizontalLayout inset=\"10,5,10,5\" childpadding=\"6\">"
     L"<Control width=\"60\" padding=\"2,3,4,5\"/><Control minwidth=\"120\"/>"
     L"<Control visible=\"false\" width=\"1000\"/><Control/>"
     L"<Control float=\"true\" pos=\"0,0,900,900\"/></HorizontalLayout>",
     {20 + 66 + 120 + 0 + 2 * 6, 10 + 8}},
    {"vertical: sizes held to their limits, the maximum winning; across, the widest child",
     L"<VerticalLayout><Control height=\"90\" maxheight=\"30\"/>"
     L"<Control height=\"5\" minheight=\"20\"/><Control width=\"500\" maxwidth=\"60\"/>"
     L"</VerticalLayout>",
     {60, 50}},
    {"plain container: the largest child in each direction, and the inset",
     L"<Container inset=\"3,4,5,6\"><Control width=\"50\" height=\"20\" padding=\"7,7,7,7\"/>"
     L"<Control height=\"40\"/></Container>",
     {8 + 64, 10 + 40}},
    {"a fixed size stands, whatever its children need; a minimum raises what they need",
     L"<VerticalLayout minwidth=\"300\"><HorizontalLayout width=\"100\" height=\"10\">"
     L"<Control width=\"80\"/><Control width=\"80\"/></HorizontalLayout></VerticalLayout>",
     {300, 10}},
    {"a single control without sizes needs nothing", L"<Control/>", {0, 0}},
};

class MinimumLayoutSizeTest : public ::testing::Test {
 protected:
  // Builds the tree and hands it to the window's manager, which owns it from then on. A later call
  // replaces the attached tree, so a pointer from an earlier call must not be kept.
  CControlUI* Build(const wchar_t* markup) {
    const std::wstring document = std::wstring(L"<Window>") + markup + L"</Window>";
    SkinUI::CDialogBuilder builder;
    CControlUI* root = builder.Create(document.c_str(), nullptr, nullptr, &window.manager());
    // EXPECT rather than ASSERT, since a fatal assertion can't return from a function with a
    // result; callers assert on the null themselves.
    EXPECT_NE(root, nullptr) << "markup did not build";
    if (root != nullptr) window.manager().AttachDialog(root);
    return root;
  }

  ManagerWindow window;
};

TEST_F(MinimumLayoutSizeTest, FixedPartsAddUpAlongTheAxisAndTheLargestCountsAcross) {
  for (const MinimumCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CControlUI* root = Build(c.markup);
    ASSERT_NE(root, nullptr);
    // Nothing has called SetPos on the tree, so the result has to come from the sizes in the
    // markup and not from a finished layout.
    const SIZE size = SkinUI::MinimumLayoutSize(*root);
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
}

TEST_F(MinimumLayoutSizeTest, AtItsMinimumTheGameWindowKeepsItsTitleBarWhole) {
  CControlUI* root = Build(kGameWindow);
  ASSERT_NE(root, nullptr);
  const SIZE size = SkinUI::MinimumLayoutSize(*root);
  // At exactly 465 wide the flexible gap gets 465 - 330 - 135 = 0 pixels, so the button group must
  // start where the left group ends.
  root->SetPos(Rect(0, 0, size.cx, size.cy));
  ExpectRect(Rect(0, 0, 330, 32), window.manager().FindControl(L"left")->GetPos(), "left group");
  ExpectRect(Rect(330, 0, 465, 32), window.manager().FindControl(L"buttons")->GetPos(),
             "button group");
  int x = 330;
  // The hidden maxbtn is left out: it takes no room, so closebtn follows restorebtn directly and
  // spans 438 to 465, the right edge of the group.
  for (const wchar_t* name : {L"kefubtn", L"refreshbtn", L"minbtn", L"restorebtn", L"closebtn"}) {
    // Narrowing character by character works only because these names are plain ASCII.
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    ExpectRect(Rect(x, 0, x + 27, 27), window.manager().FindControl(name)->GetPos(), "button");
    x += 27;
  }
}

}  // namespace
