// Searches of the paint manager below a control and its option groups.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "window/ManagedWindow.h"

using namespace SkinUI;
using windowtest::ManagedWindow;

namespace {

// A full search visits children before their container: x1 (ButtonUI), x2 (ButtonUI),
// y (LabelUI), box, x3 (ButtonUI), root. x3 floats over the top-left corner of the window.
const wchar_t kTree[] =
    L"<VerticalLayout name=\"root\">"
    L"<Button name=\"x1\"/>"
    L"<HorizontalLayout name=\"box\">"
    L"<Button name=\"x2\"/>"
    L"<Label name=\"y\"/>"
    L"</HorizontalLayout>"
    L"<Button name=\"x3\" float=\"true\" pos=\"0,0,40,40\"/>"
    L"</VerticalLayout>";

// Checks how the paint manager finds controls by class, point and name, how it keeps option
// groups, and what client size it reports. SetUp attaches the same tree to a new 200 by 200 window
// before each test, so the expected names and counts follow from that tree and its visiting order.
// Results pass through NameOf, which lets a missing control be compared like any other answer.
// Adding, moving or renaming a control in the tree shifts the indices and list sizes expected
// here.
class PaintManagerSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.Attach(kTree); }

  std::wstring NameOf(CControlUI* control) {
    // Returning std::wstring makes the comparisons work on text, not on pointers. No control in
    // the tree may be called "(none)", since that text stands for null.
    return control != nullptr ? control->GetName().GetData() : L"(none)";
  }
  CPaintManagerUI& manager() { return window_.manager(); }

  ManagedWindow window_{200, 200, false};
};

// The index counts from zero among the matches only. With "*" the order is x1 0, x2 1, y 2, box 3,
// x3 4, root 5, while for ButtonUI the third match, x3, has index 2.
TEST_F(PaintManagerSearchTest, FindsTheMatchNumberOfAClassBelowAControl) {
  struct Case {
    const wchar_t* parent;  // null: the root
    const wchar_t* className;
    int index;
    const wchar_t* expected;
  } cases[] = {
      {nullptr, L"ButtonUI", 0, L"x1"},      {nullptr, L"ButtonUI", 1, L"x2"},
      {nullptr, L"ButtonUI", 2, L"x3"},      {nullptr, L"ButtonUI", 3, L"(none)"},
      {nullptr, L"buttonui", 0, L"(none)"},  {nullptr, L"*", 0, L"x1"},
      {nullptr, L"*", 3, L"box"},            {nullptr, L"*", 5, L"root"},             {L"box", L"ButtonUI", 0, L"x2"},
      {L"box", L"LabelUI", 0, L"y"},         {L"box", L"ButtonUI", 1, L"(none)"},
      {nullptr, L"ButtonUI", -1, L"(none)"}, {nullptr, L"ButtonUI", INT_MAX, L"(none)"},
  };
  for (const Case& c : cases) {
    CControlUI* parent = c.parent != nullptr ? window_.Find(c.parent) : nullptr;
    EXPECT_EQ(NameOf(manager().FindSubControlByClass(parent, c.className, c.index)), c.expected)
        << std::wstring(c.className) << " #" << c.index;
  }
}

TEST_F(PaintManagerSearchTest, ListsEveryControlOfAClassInOneReusedList) {
  // Each search refills the same list, so the entries must be read before the next search replaces
  // them.
  CStdPtrArray* found = manager().FindSubControlsByClass(nullptr, L"ButtonUI");
  ASSERT_EQ(found->GetSize(), 3);
  EXPECT_EQ(NameOf(static_cast<CControlUI*>(found->GetAt(0))), L"x1");
  EXPECT_EQ(NameOf(static_cast<CControlUI*>(found->GetAt(2))), L"x3");
  EXPECT_EQ(manager().GetSubControlsByClass(), found);

  // The three are x2, y and box itself, because a container counts as part of its own search.
  EXPECT_EQ(manager().FindSubControlsByClass(window_.Find(L"box"), L"*")->GetSize(), 3);
  EXPECT_EQ(manager().FindSubControlsByClass(nullptr, L"NoSuchUI")->GetSize(), 0);
  EXPECT_EQ(manager().GetSubControlsByClass()->GetSize(), 0);
}

TEST_F(PaintManagerSearchTest, FindsTheTopmostControlUnderAPoint) {
  EXPECT_EQ(NameOf(manager().FindControl(POINT{10, 10})), L"x3") << "the floating one on top";
  EXPECT_EQ(NameOf(manager().FindSubControlByPoint(nullptr, POINT{10, 10})), L"x3");
  const RECT& y = window_.Find(L"y")->GetPos();
  const POINT inY = {(y.left + y.right) / 2, (y.top + y.bottom) / 2};
  EXPECT_EQ(NameOf(manager().FindSubControlByPoint(window_.Find(L"box"), inY)), L"y");
  // x3 covers this point but is not a child of box, so a search limited to box misses it.
  EXPECT_EQ(NameOf(manager().FindSubControlByPoint(window_.Find(L"box"), POINT{10, 10})),
            L"(none)");
  // Names match without regard to case, unlike the class names above, where "buttonui" finds
  // nothing.
  EXPECT_EQ(NameOf(manager().FindSubControlByName(nullptr, L"X2")), L"x2");

  CPaintManagerUI empty;
  EXPECT_EQ(empty.FindControl(POINT{10, 10}), nullptr);
  EXPECT_EQ(empty.FindSubControlByClass(nullptr, L"*", 0), nullptr);
  EXPECT_EQ(empty.FindSubControlsByClass(nullptr, L"*")->GetSize(), 0);
}

TEST_F(PaintManagerSearchTest, OptionGroupsHoldEachControlOnceAndVanishWhenEmpty) {
  CControlUI* x1 = window_.Find(L"x1");
  CControlUI* x2 = window_.Find(L"x2");
  EXPECT_EQ(manager().GetOptionGroup(L"g"), nullptr);
  EXPECT_TRUE(manager().AddOptionGroup(L"g", x1));
  EXPECT_FALSE(manager().AddOptionGroup(L"g", x1));
  EXPECT_TRUE(manager().AddOptionGroup(L"g", x2));
  // Membership is per group: x2 is now in both g and h, so taking it out of g later must leave h
  // alone.
  EXPECT_TRUE(manager().AddOptionGroup(L"h", x2));
  ASSERT_NE(manager().GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(manager().GetOptionGroup(L"g")->GetSize(), 2);

  manager().RemoveOptionGroup(L"g", x1);
  EXPECT_EQ(manager().GetOptionGroup(L"g")->GetSize(), 1);
  manager().RemoveOptionGroup(L"g", x1);  // not in it any more: nothing changes
  EXPECT_EQ(manager().GetOptionGroup(L"g")->GetSize(), 1);
  // Removing the last member drops the group itself, so the lookup gives null and not an empty
  // list.
  manager().RemoveOptionGroup(L"g", x2);
  EXPECT_EQ(manager().GetOptionGroup(L"g"), nullptr);
  EXPECT_NE(manager().GetOptionGroup(L"h"), nullptr);

  manager().RemoveAllOptionGroups();
  EXPECT_EQ(manager().GetOptionGroup(L"h"), nullptr);
  EXPECT_TRUE(manager().AddOptionGroup(L"h", x1)) << "a new group after the clean-up";
}

TEST_F(PaintManagerSearchTest, ClientSizeIsTheWindowsClientArea) {
  const SIZE size = manager().GetClientSize();
  EXPECT_EQ(size.cx, 200);
  EXPECT_EQ(size.cy, 200);
}

}  // namespace
