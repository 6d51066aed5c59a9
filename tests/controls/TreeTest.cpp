// The control tree: searches, what visibility and enabling do to the focus, event delivery
// and bubbling, visibility, the separator drag. The paint manager's own notification,
// timer and focus rules are tested with the window (tests/window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "support/NotifyRecorder.h"

using SkinUI::CButtonUI;
using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::TEventUI;
using controlstest::ManagerWindow;
using controlstest::Rect;
using testsupport::CNotifyRecorder;

namespace {

// Records the controls a search is offered, in order; never stops the search.
std::vector<CControlUI*>* g_offered = nullptr;
// Uses g_offered without a check, so it may run only while Search has it pointing at a vector.
// Returning nullptr makes FindControl go on to the next control.
CControlUI* CALLBACK Offer(CControlUI* control, LPVOID) {
  g_offered->push_back(control);
  return nullptr;
}
// Accepts the first control offered, so the result of a search with it shows which control comes
// first in the search order.
CControlUI* CALLBACK HitAny(CControlUI* control, LPVOID) { return control; }

// A container with two overlapping children and a hidden and a disabled one.
class TreeTest : public ::testing::Test {
 protected:
  // The order of the Add calls is the order every search below relies on: later children lie above
  // earlier ones. The final SetPos gives the root its 100 by 100 area, and its children share that
  // area, so one point can hit several of them.
  void SetUp() override {
    root = new CContainerUI;
    under = new CControlUI;
    over = new CControlUI;
    hidden = new CControlUI;
    disabled = new CControlUI;
    hidden->SetVisible(false);
    disabled->SetEnabled(false);
    for (CControlUI* c : {under, over, hidden, disabled}) root->Add(c);
    window.manager().AttachDialog(root);
    window.manager().AddNotifier(&recorder);
    root->SetPos(Rect(0, 0, 100, 100));
  }

  // Runs a whole search with Offer and returns the controls in the order they were offered. The
  // vector is local, so g_offered is cleared before returning and is not left pointing at a dead
  // object. Without a point, the origin is passed, so the search still gets a valid address.
  std::vector<CControlUI*> Search(UINT flags, POINT* pt = nullptr) {
    std::vector<CControlUI*> offered;
    g_offered = &offered;
    POINT origin = {0, 0};
    root->FindControl(Offer, pt != nullptr ? pt : &origin, flags);
    g_offered = nullptr;
    return offered;
  }

  ManagerWindow window;
  CNotifyRecorder recorder;
  CContainerUI* root = nullptr;
  CControlUI* under = nullptr;
  CControlUI* over = nullptr;
  CControlUI* hidden = nullptr;
  CControlUI* disabled = nullptr;
};

TEST_F(TreeTest, FindControlHonoursEveryFlag) {
  using V = std::vector<CControlUI*>;
  // By default children come before their container. FIND_ME_FIRST moves only the root to the
  // front, while FIND_TOP_FIRST reverses the children and still leaves the root last.
  EXPECT_EQ((V{under, over, hidden, disabled, root}), Search(SkinUI::FIND_ALL));
  EXPECT_EQ((V{root, under, over, hidden, disabled}), Search(SkinUI::FIND_ME_FIRST));
  EXPECT_EQ((V{disabled, hidden, over, under, root}), Search(SkinUI::FIND_TOP_FIRST));
  EXPECT_EQ((V{under, over, disabled, root}), Search(SkinUI::FIND_VISIBLE));
  EXPECT_EQ((V{under, over, hidden, root}), Search(SkinUI::FIND_ENABLED));
  POINT inside = {50, 50};
  // The hidden child drops out through FIND_VISIBLE. The disabled one stays, because FIND_ENABLED
  // is not among the flags.
  EXPECT_EQ((V{disabled, over, under, root}),
            Search(SkinUI::FIND_VISIBLE | SkinUI::FIND_HITTEST | SkinUI::FIND_TOP_FIRST,
                   &inside));
  POINT outside = {150, 50};
  EXPECT_TRUE(Search(SkinUI::FIND_HITTEST, &outside).empty());

  // A control that takes no mouse is passed over by the hit test, although it is visible and
  // enabled. FIND_ENABLED removes the disabled child as well, which leaves under and the root.
  over->SetMouseEnabled(false);
  EXPECT_EQ((V{under, root}),
            Search(SkinUI::FIND_VISIBLE | SkinUI::FIND_ENABLED | SkinUI::FIND_HITTEST, &inside));
  // With mouse input for its children turned off, a container answers a hit test alone and none of
  // its children is offered.
  root->SetMouseChildEnabled(false);
  EXPECT_EQ((V{root}), Search(SkinUI::FIND_HITTEST, &inside));
  root->SetMouseChildEnabled(true);

  // The manager's point search takes the topmost visible control under the point.
  EXPECT_EQ(disabled, window.manager().FindControl(inside));
  // Hiding the topmost child uncovers the next one. That is over, which must first have its mouse
  // input turned back on, since it was switched off above.
  disabled->SetVisible(false);
  over->SetMouseEnabled(true);
  EXPECT_EQ(over, window.manager().FindControl(inside));
  EXPECT_EQ(nullptr, window.manager().FindControl(outside));
  // Without FIND_TOP_FIRST the bottom child is offered first, so HitAny takes under although over
  // covers the same point.
  EXPECT_EQ(under, root->FindControl(HitAny, &inside, SkinUI::FIND_ALL));
}

// The root is already attached to the manager here, so each Add enters the name at once. Two
// controls share a name on purpose: the manager's map answers with the last one added, the search
// through the tree with the first one it meets.
TEST_F(TreeTest, NamesAreRegisteredWhenControlsJoinTheTree) {
  auto* named = new CControlUI;
  named->SetName(L"Twin");
  auto* twin = new CControlUI;
  twin->SetName(L"Twin");
  root->Add(named);
  root->Add(twin);
  EXPECT_EQ(twin, window.manager().FindControl(L"Twin")) << "the later one wins";
  EXPECT_EQ(nullptr, window.manager().FindControl(L"twin")) << "the map is case-sensitive";
  EXPECT_EQ(named, root->FindSubControl(L"twin")) << "the sub-control search is not";
  // Writing and reading use different spellings and still reach the same control, the first twin
  // in tree order.
  EXPECT_TRUE(root->SetSubControlText(L"TWIN", L"hello"));
  EXPECT_STREQ(L"hello", root->GetSubControlText(L"twin").GetData());
  // For a name that is not found, the getter of the fixed height answers -1 and the setter answers
  // false.
  EXPECT_EQ(-1, root->GetSubControlFixedHeight(L"nobody"));
  EXPECT_FALSE(root->SetSubControlUserData(L"nobody", L"x"));
}

// How focus moves with events and notifications is the paint manager's (tests/window); here
// what the control's own state does to the focus.
TEST_F(TreeTest, HiddenOrDisabledControlsNeitherTakeNorKeepTheFocus) {
  CPaintManagerUI& manager = window.manager();
  under->SetFocus();
  EXPECT_EQ(under, manager.GetFocus());
  EXPECT_TRUE(under->IsFocused());
  over->SetFocus();
  EXPECT_FALSE(under->IsFocused());

  // At this point over holds the focus. It loses it even though neither of these two controls can
  // take it, so the manager ends with no focused control.
  hidden->SetFocus();
  disabled->SetFocus();
  EXPECT_EQ(nullptr, manager.GetFocus()) << "neither takes the focus, the old one lost it";

  over->SetFocus();
  over->SetVisible(true);
  EXPECT_EQ(over, manager.GetFocus()) << "setting the current value changes nothing";
  over->SetVisible(false);
  EXPECT_EQ(nullptr, manager.GetFocus()) << "hiding the focused control clears the focus";
  under->SetFocus();
  // The focused control's own flag is not touched here. Hiding an ancestor is enough to make it
  // lose the focus.
  root->SetVisible(false);
  EXPECT_EQ(nullptr, manager.GetFocus()) << "so does hiding its container";
}

TEST_F(TreeTest, HiddenContainersHideTheirChildren) {
  // Visibility inherited from the container is kept apart from a control's own flag. Showing the
  // root again therefore brings back under and late, but not the child that was hidden by itself.
  root->SetVisible(false);
  EXPECT_FALSE(under->IsVisible());
  auto* late = new CControlUI;
  root->Add(late);
  EXPECT_FALSE(late->IsVisible()) << "added while hidden";
  root->SetVisible(true);
  EXPECT_TRUE(under->IsVisible());
  EXPECT_TRUE(late->IsVisible());
  EXPECT_FALSE(hidden->IsVisible()) << "its own flag still hides it";
}

// A delegate that refuses each event. Returning false stops delivery before the control's own
// handling.
bool Block(void*) { return false; }

int g_parentDelegateCalls = 0;
// Returns true so that, if it were called, it would count the event without blocking it.
bool CountParentEvent(void*) {
  ++g_parentDelegateCalls;
  return true;
}

// Notes the type of each event that reaches its DoEvent, then hands the event to the base class so
// that normal handling still takes place.
class RecordingContainer : public CContainerUI {
 public:
  void DoEvent(TEventUI& event) override {
    seen.push_back(event.type);
    CContainerUI::DoEvent(event);
  }
  std::vector<int> seen;
};

TEST_F(TreeTest, UnhandledEventsBubbleToTheParentsDoEventOnly) {
  auto* parent = new RecordingContainer;
  auto* child = new CControlUI;
  parent->Add(child);
  root->Add(parent);
  g_parentDelegateCalls = 0;
  parent->onEvent += CountParentEvent;

  // A plain control has no use for a hover event, so it passes it up to its parent. The parent's
  // DoEvent is called directly rather than its Event, which is why CountParentEvent stays at zero.
  TEventUI hover = {};
  hover.type = SkinUI::EVENT_MOUSEHOVER;
  hover.sender = child;
  child->Event(hover);
  ASSERT_EQ(1u, parent->seen.size());
  EXPECT_EQ(SkinUI::EVENT_MOUSEHOVER, parent->seen[0]);
  EXPECT_EQ(0, g_parentDelegateCalls) << "bubbled events pass the parent's delegates by";

  // The control handles a timer event itself by sending a "timer" notification that carries wParam
  // along, so nothing reaches the parent.
  TEventUI timer = {};
  timer.type = SkinUI::EVENT_TIMER;
  timer.wParam = 9;
  child->Event(timer);
  ASSERT_EQ(1, recorder.Count(L"timer"));
  EXPECT_EQ(9u, recorder.entries.back().wParam);
  EXPECT_EQ(1u, parent->seen.size()) << "handled by the child itself";

  // With Block attached, the hover no longer bubbles and the timer no longer notifies, so both
  // counts stay at 1. Removing the delegate restores delivery, and the next timer raises the count
  // to 2.
  child->onEvent += Block;
  child->Event(hover);
  child->Event(timer);
  EXPECT_EQ(1u, parent->seen.size()) << "a refusing delegate keeps the event from all";
  EXPECT_EQ(1, recorder.Count(L"timer"));
  child->onEvent -= Block;
  child->Event(timer);
  EXPECT_EQ(2, recorder.Count(L"timer"));
}

TEST_F(TreeTest, SizeAndInitDelegatesSeeTheControl) {
  // The hooks are plain static functions in a local struct and cannot reach automatic variables of
  // the test, so the results go into static ones.
  static CControlUI* sized = nullptr;
  static CControlUI* initialised = nullptr;
  struct Hooks {
    static bool Size(void* p) {
      sized = static_cast<CControlUI*>(p);
      return true;
    }
    static bool Init(void* p) {
      initialised = static_cast<CControlUI*>(p);
      return true;
    }
  };
  auto* child = new CControlUI;
  // The hooks must be in place before Add, because joining the tree is what fires onInit.
  child->onInit += Hooks::Init;
  child->onSize += Hooks::Size;
  root->Add(child);
  EXPECT_EQ(child, initialised) << "joining a tree of a manager initialises";
  // Placing the root again passes a position down to the child, and that fires the child's onSize.
  root->SetPos(Rect(0, 0, 90, 90));
  EXPECT_EQ(child, sized);
}

// A horizontal layout with a 4-pixel separator at its right edge, dragged 20 pixels.
TEST(SeparatorTest, DraggingTheBandResizesTheLayout) {
  ManagerWindow window;
  auto* layout = new SkinUI::CHorizontalLayoutUI;
  layout->ApplyAttributeList(L"sepwidth=\"4\"");
  window.manager().AttachDialog(layout);
  layout->SetPos(Rect(0, 0, 100, 50));
  EXPECT_EQ(static_cast<UINT>(SkinUI::CTRLFLAG_SETCURSOR), layout->GetControlFlags());
  // The band is the last 4 pixels of the 100-pixel width: 100 - 4 = 96.
  controlstest::ExpectRect(Rect(96, 0, 100, 50), layout->GetThumbRect(false), "band");

  TEventUI event = {};
  event.type = SkinUI::EVENT_BUTTONDOWN;
  // The press must fall inside the band, 96 to 100, or no drag starts.
  event.mousePos = POINT{98, 10};
  layout->Event(event);
  EXPECT_EQ(1, window.manager().GetPostPaintCount()) << "the drag feedback paints last";
  event.type = SkinUI::EVENT_MOUSEMOVE;
  // The mouse moves from 98 to 118, so the right edge goes from 100 to 120 and the new band spans
  // 116 to 120. GetThumbRect(true) gives this pending band, while the layout keeps its old
  // position until the button is released.
  event.mousePos = POINT{118, 10};
  layout->Event(event);
  controlstest::ExpectRect(Rect(116, 0, 120, 50), layout->GetThumbRect(true), "new band");
  controlstest::ExpectRect(Rect(0, 0, 100, 50), layout->GetPos(), "not yet applied");
  // The release reuses the last mouse position. It applies the pending width as both position and
  // fixed width, and takes the layout off the post-paint list.
  event.type = SkinUI::EVENT_BUTTONUP;
  layout->Event(event);
  controlstest::ExpectRect(Rect(0, 0, 120, 50), layout->GetPos(), "applied at release");
  EXPECT_EQ(120, layout->GetFixedWidth());
  EXPECT_EQ(0, window.manager().GetPostPaintCount());

  // This layout is never attached to a manager, so the test deletes it itself.
  auto* plain = new SkinUI::CVerticalLayoutUI;
  EXPECT_EQ(0u, plain->GetControlFlags()) << "no separator";
  plain->SetSepHeight(4);
  plain->SetPos(Rect(0, 0, 100, 50));
  controlstest::ExpectRect(Rect(0, 46, 100, 50), plain->GetThumbRect(false), "bottom band");
  // A height of 200 is more than the 50 pixels of the layout, so the band is cut down to the full
  // rectangle.
  plain->SetSepHeight(-200);
  controlstest::ExpectRect(Rect(0, 0, 100, 50), plain->GetThumbRect(false),
                           "held inside the vertical layout");
  delete plain;
}

}  // namespace
