// Box layouts and the plain container: the exact rectangle each child gets.
#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlsFixture.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/VerticalLayoutUI.h"

using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using controlstest::ExpectRect;
using controlstest::ManagerWindow;
using controlstest::Rect;

namespace {

enum class Kind { kVertical, kHorizontal, kPlain };

struct ChildCase {
  const wchar_t* attributes;
  // In window coordinates. A hidden child expects (0, 0, 0, 0), the rectangle it had before any
  // layout.
  RECT expected;
};

struct LayoutCase {
  const char* name;
  Kind kind;
  const wchar_t* attributes;
  // Some cases start away from the origin to show that the parent's offset is added. Floats count
  // from the parent's own corner and ignore its inset: "10,10,60,40" in a parent at (10, 20) gives
  // (20, 30, 70, 60). Negative values count from the right edge: -60 in a width of 400 gives 340.
  RECT pos;
  std::vector<ChildCase> children;
};

// The caller owns the result until AttachDialog hands it to the manager.
CContainerUI* MakeContainer(Kind kind) {
  switch (kind) {
    case Kind::kVertical: return new SkinUI::CVerticalLayoutUI;
    case Kind::kHorizontal: return new SkinUI::CHorizontalLayoutUI;
    default: return new CContainerUI;
  }
}

// Flexible children split what fixed sizes and paddings leave: (300 - 50) / 2 = 125. The last one
// takes the rest, less all paddings counted once more. In the long vertical case the inset leaves
// 26 to 412, and (386 - 40 - 6 - 16) / 4 = 81. The last child starts at 349 with 63 left and gets
// 63 - 16 - 6 = 41. Trailing padding is part of a child's rectangle, so height 40 with bottom
// padding 4 spans 44. Limits apply minimum first, then maximum: 5 becomes 40, then 35.
const LayoutCase kLayoutCases[] = {
    {"vertical: fixed 50, two flexible share 250",
     Kind::kVertical, L"", Rect(0, 0, 100, 300),
     {{L"height=\"50\"", Rect(0, 0, 100, 50)},
      {L"", Rect(0, 50, 100, 175)},
      {L"", Rect(0, 175, 100, 300)}}},
    {"vertical: the last flexible child takes the rounding remainder",
     Kind::kVertical, L"", Rect(0, 0, 100, 301),
     {{L"height=\"50\"", Rect(0, 0, 100, 50)},
      {L"", Rect(0, 50, 100, 175)},
      {L"", Rect(0, 175, 100, 301)}}},
    {"vertical: child padding stays counted for the last flexible child",
     Kind::kVertical, L"childpadding=\"10\"", Rect(0, 0, 100, 100),
     {{L"", Rect(0, 0, 100, 45)},
      {L"", Rect(0, 55, 100, 90)}}},
    {"vertical: inset, child padding, paddings, limits, hidden and floating children",
     Kind::kVertical, L"inset=\"5,6,7,8\" childpadding=\"4\"", Rect(10, 20, 210, 420),
     {{L"height=\"40\" padding=\"1,2,3,4\"", Rect(16, 28, 200, 72)},
      {L"minheight=\"150\"", Rect(15, 76, 203, 226)},
      {L"visible=\"false\" height=\"1000\"", Rect(0, 0, 0, 0)},
      {L"maxheight=\"30\"", Rect(15, 230, 203, 260)},
      {L"", Rect(15, 264, 203, 345)},
      {L"float=\"true\" pos=\"10,10,60,40\"", Rect(20, 30, 70, 60)},
      {L"width=\"100\"", Rect(15, 349, 115, 390)}}},
    {"vertical: a fixed height outside the limits is clamped, the maximum winning",
     Kind::kVertical, L"", Rect(0, 0, 100, 200),
     {{L"height=\"10\" minheight=\"20\"", Rect(0, 0, 100, 20)},
      {L"height=\"90\" maxheight=\"30\"", Rect(0, 20, 100, 50)},
      {L"height=\"5\" minheight=\"40\" maxheight=\"35\"", Rect(0, 50, 100, 85)},
      {L"width=\"500\" maxwidth=\"60\"", Rect(0, 85, 60, 200)}}},
    {"horizontal: fixed 50, two flexible share 250",
     Kind::kHorizontal, L"", Rect(0, 0, 300, 40),
     {{L"width=\"50\"", Rect(0, 0, 50, 40)},
      {L"", Rect(50, 0, 175, 40)},
      {L"", Rect(175, 0, 300, 40)}}},
    {"horizontal: inset, child padding, paddings, limits, hidden and right-anchored float",
     Kind::kHorizontal, L"inset=\"10,5,10,5\" childpadding=\"6\"", Rect(0, 0, 400, 100),
     {{L"width=\"60\" padding=\"2,3,4,5\"", Rect(12, 8, 76, 90)},
      {L"minwidth=\"120\"", Rect(82, 5, 202, 95)},
      {L"maxwidth=\"40\" height=\"30\"", Rect(208, 5, 248, 35)},
      {L"visible=\"false\"", Rect(0, 0, 0, 0)},
      {L"", Rect(254, 5, 366, 95)},
      {L"float=\"true\" pos=\"-60,10,-10,40\"", Rect(340, 10, 390, 40)}}},
    {"plain container: every child gets the inset rectangle, floats their own",
     Kind::kPlain, L"inset=\"3,4,5,6\" childpadding=\"50\"", Rect(100, 100, 300, 200),
     {{L"height=\"20\" padding=\"7,7,7,7\"", Rect(103, 104, 295, 194)},
      {L"float=\"true\" pos=\"10,10,60,40\"", Rect(110, 110, 160, 140)},
      {L"", Rect(103, 104, 295, 194)}}},
};

class LayoutTest : public ::testing::Test {
 protected:
  ManagerWindow window;
};

TEST_F(LayoutTest, ChildrenGetTheirExactRectangles) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    CContainerUI* layout = MakeContainer(c.kind);
    layout->ApplyAttributeList(c.attributes);
    std::vector<CControlUI*> children;
    // The raw pointers stay valid for the checks below because the layout, and then the manager,
    // keeps the children alive.
    for (const ChildCase& child : c.children) {
      children.push_back(new CControlUI);
      children.back()->ApplyAttributeList(child.attributes);
      ASSERT_TRUE(layout->Add(children.back()));
    }
    ASSERT_TRUE(window.manager().AttachDialog(layout));
    // SetPos lays the children out before it returns, so their rectangles can be read without
    // pumping messages.
    layout->SetPos(c.pos);
    for (size_t i = 0; i < children.size(); ++i) {
      ExpectRect(c.children[i].expected, children[i]->GetPos(), "child " + std::to_string(i));
      // A laid-out child no longer needs an update; a hidden one was never laid out.
      EXPECT_EQ(!children[i]->IsVisible(), children[i]->IsUpdateNeeded()) << i;
    }
  }
}

// Floating children with relative positions follow their parent's size changes by the
// change since the previous layout, and the changes add up.
TEST_F(LayoutTest, RelativeFloatingChildrenFollowParentResizes) {
  auto* layout = new SkinUI::CVerticalLayoutUI;
  auto* mover = new CControlUI;
  // The first two relativepos numbers are the percentage of the parent's width and height change
  // by which the child moves; the last two, used by the zoomer, are the percentage by which it
  // grows.
  mover->ApplyAttributeList(L"float=\"true\" pos=\"10,10,60,40\" relativepos=\"50,0,0,0\"");
  auto* zoomer = new CControlUI;
  zoomer->ApplyAttributeList(L"float=\"true\" pos=\"20,50,70,80\" relativepos=\"0,0,100,50\"");
  auto* filler = new CControlUI;
  layout->Add(mover);
  layout->Add(zoomer);
  layout->Add(filler);
  ASSERT_TRUE(window.manager().AttachDialog(layout));

  struct Step {
    RECT parent;
    RECT mover;
    RECT zoomer;
  };
  // The first step only records the parent's size. Widening 200 to 300 moves the mover by 50 and
  // the zoomer's right edge by 100. Height 100 to 140 lowers the zoomer's bottom by 20. Narrowing
  // 300 to 250 takes back 25 and 50, giving 35 and 120. The steps depend on each other, so their
  // order matters.
  const Step steps[] = {
      {Rect(0, 0, 200, 100), Rect(10, 10, 60, 40), Rect(20, 50, 70, 80)},
      {Rect(0, 0, 300, 100), Rect(60, 10, 110, 40), Rect(20, 50, 170, 80)},
      {Rect(0, 0, 300, 140), Rect(60, 10, 110, 40), Rect(20, 50, 170, 100)},
      {Rect(0, 0, 250, 140), Rect(35, 10, 85, 40), Rect(20, 50, 120, 100)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(controlstest::Describe(step.parent));
    layout->SetPos(step.parent);
    ExpectRect(step.mover, mover->GetPos(), "moved by half the width change");
    ExpectRect(step.zoomer, zoomer->GetPos(), "grown by the width and half the height change");
    ExpectRect(step.parent, filler->GetPos(), "the laid-out child ignores floats");
  }
  // The size of the last parent is kept as the base for the next change; a stale one would make
  // the same change count twice.
  EXPECT_EQ(250, mover->GetRelativePos().szParent.cx);
  EXPECT_EQ(140, mover->GetRelativePos().szParent.cy);
}

// A floating child anchored to the right edge keeps its anchor when the layout writes its
// position back into its fixed values.
TEST_F(LayoutTest, RightAnchoredFloatStaysAnchoredAcrossResizes) {
  auto* layout = new CContainerUI;
  auto* anchored = new CControlUI;
  // All four values are negative, so each edge counts from the parent's right or bottom: 200 - 60
  // = 140 and 100 - 40 = 60 at first, then 300 - 60 = 240 and 150 - 40 = 110.
  anchored->ApplyAttributeList(L"float=\"true\" pos=\"-60,-40,-10,-10\"");
  layout->Add(anchored);
  ASSERT_TRUE(window.manager().AttachDialog(layout));
  layout->SetPos(Rect(0, 0, 200, 100));
  ExpectRect(Rect(140, 60, 190, 90), anchored->GetPos(), "first layout");
  layout->SetPos(Rect(0, 0, 300, 150));
  ExpectRect(Rect(240, 110, 290, 140), anchored->GetPos(), "after growing");
  // The stored offset belongs to the right and bottom edges, 290 - 300 and 140 - 150. Written back
  // as the positive position 240, it would tie the child to the left edge at the next resize.
  EXPECT_EQ(-10, anchored->GetFixedXY().cx);
  EXPECT_EQ(-10, anchored->GetFixedXY().cy);
}

TEST_F(LayoutTest, ContentTallerThanTheLayoutShowsTheVerticalScrollBar) {
  auto* layout = new SkinUI::CVerticalLayoutUI;
  // The two children of 80 make 160 of content, which fits a height of 200 but not one of 100.
  layout->ApplyAttributeList(L"vscrollbar=\"true\"");
  auto* first = new CControlUI;
  first->SetFixedHeight(80);
  auto* second = new CControlUI;
  second->SetFixedHeight(80);
  layout->Add(first);
  layout->Add(second);
  ASSERT_TRUE(window.manager().AttachDialog(layout));

  layout->SetPos(Rect(0, 0, 100, 200));
  ASSERT_NE(layout->GetVerticalScrollBar(), nullptr);
  EXPECT_FALSE(layout->GetVerticalScrollBar()->IsVisible()) << "everything fits";

  layout->SetPos(Rect(0, 0, 100, 100));
  SkinUI::CScrollBarUI* bar = layout->GetVerticalScrollBar();
  ASSERT_TRUE(bar->IsVisible());
  // Read from the bar, so the expected rectangles hold whatever its default width is.
  const int width = bar->GetFixedWidth();
  ExpectRect(Rect(100 - width, 0, 100, 100), bar->GetPos(), "bar strip");
  ExpectRect(Rect(0, 0, 100 - width, 80), first->GetPos(), "children leave the strip free");
  // Content minus view: 160 - 100 = 60.
  EXPECT_EQ(60, layout->GetScrollRange().cy);

  // Scrolling moves the children themselves: 0 to 80 becomes -25 to 55, and their rectangles are
  // not clipped to the layout.
  layout->SetScrollPos(SIZE{0, 25});
  EXPECT_EQ(25, layout->GetScrollPos().cy);
  ExpectRect(Rect(0, -25, 100 - width, 55), first->GetPos(), "scrolled content");
  layout->SetScrollPos(SIZE{0, 500});
  EXPECT_EQ(60, layout->GetScrollPos().cy) << "held to the range";
  // Starts from the clamped offset of 60, so the second child's return to 80 shows that the offset
  // went back to 0. Its bottom at 160 lies below the layout's 100.
  layout->HomeUp();
  ExpectRect(Rect(0, 80, 100 - width, 160), second->GetPos(), "back home");
}

}  // namespace
