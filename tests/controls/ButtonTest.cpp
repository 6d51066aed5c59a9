// A button driven through its paint manager's window messages: its states, the picture
// part it draws in each, and when it says "click".
#include <gtest/gtest.h>

#include <string>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/window/FontInfo.h"
#include "support/NotifyRecorder.h"

using SkinUI::CButtonUI;
using controlstest::ManagerWindow;
using controlstest::Rect;
using testsupport::CDibCanvas;
using testsupport::CNotifyRecorder;

namespace {

// Each picture has a colour of its own, so a single pixel tells which one was drawn. The values
// carry no alpha byte, matching what the canvas returns; one that is used as a fill colour needs
// 0xFF added on top.
const DWORD kNormal = 0xFF0000;    // red part of the strip
const DWORD kHot = 0x00FF00;       // green part
const DWORD kPushed = 0x0000FF;    // blue part
const DWORD kDisabled = 0xFFFF00;  // a picture of its own
const DWORD kFocused = 0x00FFFF;
const DWORD kHotFill = 0x808080;
const DWORD kPaper = 0xFFFFFF;

// A 30x30 button at (50, 50) in a 200x200 window, its state pictures cut from one strip.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controlstest::AddStripImage(window.manager(), L"strip", {kNormal, kHot, kPushed}, 30, 30);
    controlstest::AddStripImage(window.manager(), L"disabled", {kDisabled}, 30, 30);
    controlstest::AddStripImage(window.manager(), L"focused", {kFocused}, 30, 30);
    root = new SkinUI::CContainerUI;
    // The inset leaves the button 200 - 50 - 120 = 30 pixels in both directions, which puts it at
    // (50, 50) to (80, 80). The mouse positions in the tests rely on this: (60, 60) is inside,
    // (150, 150) and (10, 10) are outside.
    root->SetInset(Rect(50, 50, 120, 120));
    button = new CButtonUI;
    button->ApplyAttributeList(
        L"name=\"ok\" normalimage=\"file='strip' source='0,0,30,30'\" "
        L"hotimage=\"file='strip' source='30,0,60,30'\" "
        L"pushedimage=\"file='strip' source='60,0,90,30'\"");
    root->Add(button);
    window.manager().AttachDialog(root);
    window.manager().AddNotifier(&recorder);
    // Positions are worked out here, so the button has to be in the tree and the tree attached by
    // now.
    root->SetPos(Rect(0, 0, 200, 200));
  }

  // The colour the button shows in the middle of its picture.
  DWORD Shown() {
    // Each call paints the tree afresh on white paper and reads the centre of the button. Painting
    // is not a mere look: it also brings the button's disabled bit up to date, as the test of the
    // disabled button shows.
    CDibCanvas canvas(200, 200, kPaper);
    root->DoPaint(canvas.DC(), canvas.Bounds());
    return canvas.Color(65, 65);
  }

  ManagerWindow window{200, 200};
  CNotifyRecorder recorder;
  SkinUI::CContainerUI* root = nullptr;
  CButtonUI* button = nullptr;
};

TEST_F(ButtonTest, PressAndReleaseInsideGoesThroughTheStatesAndClicksOnce) {
  const UINT kHotBit = SkinUI::STATE_HOT;
  const UINT kPressed = SkinUI::STATE_PUSHED | SkinUI::STATE_CAPTURED;
  // The steps build on one another and cannot be reordered: each starts from the state the one
  // before left, and the click count runs on. Moving out while the mouse is held drops the hot and
  // pushed bits but keeps the captured one, which is why moving back shows the button pushed again
  // without a new press.
  const struct {
    const char* step;
    void (*act)(ManagerWindow&);
    UINT state;
    DWORD shown;
    int clicks;
  } steps[] = {
      {"idle", [](ManagerWindow&) {}, 0, kNormal, 0},
      {"enter", [](ManagerWindow& w) { w.MouseMove(60, 60); }, kHotBit, kHot, 0},
      {"press", [](ManagerWindow& w) { w.ButtonDown(60, 60); }, kHotBit | kPressed, kPushed, 0},
      {"move outside", [](ManagerWindow& w) { w.MouseMove(150, 150); },
       SkinUI::STATE_CAPTURED, kNormal, 0},
      {"move back", [](ManagerWindow& w) { w.MouseMove(62, 62); }, kHotBit | kPressed, kPushed,
       0},
      {"release inside", [](ManagerWindow& w) { w.ButtonUp(62, 62); }, kHotBit, kHot, 1},
      {"leave", [](ManagerWindow& w) { w.MouseMove(10, 10); }, 0, kNormal, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.act(window);
    // The focus bit is masked out because the press sets it and it would stay set in the later
    // steps.
    EXPECT_EQ(step.state, button->GetButtonState() & ~SkinUI::STATE_FOCUSED);
    EXPECT_EQ(step.shown, Shown());
    EXPECT_EQ(step.clicks, recorder.Count(L"click"));
  }
  ASSERT_EQ(1, recorder.Count(L"click"));
  for (const auto& heard : recorder.entries) {
    if (heard.type == L"click") {
      EXPECT_EQ(button, heard.sender);
    }
  }
  EXPECT_EQ(button, window.manager().GetFocus()) << "the press gave the button the focus";
}

TEST_F(ButtonTest, ReleaseOutsideSendsNothing) {
  window.MouseMove(60, 60);
  window.ButtonDown(60, 60);
  window.MouseMove(150, 150);
  window.ButtonUp(150, 150);
  EXPECT_EQ(0, recorder.Count(L"click"));
  // The release ends the capture even though it happens outside and brings no click.
  EXPECT_EQ(0u, button->GetButtonState() & (SkinUI::STATE_PUSHED | SkinUI::STATE_CAPTURED));
  EXPECT_EQ(kNormal, Shown());
}

// Space and Return count one click each and "A" none, which makes 2. With the keyboard switched
// off the count must stay there, although the button was focused.
TEST_F(ButtonTest, KeysActivateTheFocusedButton) {
  button->SetFocus();
  ASSERT_EQ(button, window.manager().GetFocus());
  window.Key(VK_SPACE);
  window.Key(VK_RETURN);
  window.Key('A');
  EXPECT_EQ(2, recorder.Count(L"click"));
  button->SetKeyboardEnabled(false);
  window.Key(VK_SPACE);
  EXPECT_EQ(2, recorder.Count(L"click"));
}

TEST_F(ButtonTest, DisabledButtonShowsItsDisabledPictureAndNotifiesNothing) {
  EXPECT_EQ(kNormal, Shown()) << "no disabled picture: the normal one";
  button->SetDisabledImage(L"disabled");
  window.MouseMove(60, 60);
  button->SetEnabled(false);
  // The hot bit from the mouse move is gone, and the disabled bit is not there yet: it appears
  // with the next painting, which is why the same state is checked again after Shown.
  EXPECT_EQ(0u, button->GetButtonState()) << "disabling clears every state bit";
  EXPECT_EQ(kDisabled, Shown());
  EXPECT_EQ(SkinUI::STATE_DISABLED, button->GetButtonState());

  // The mouse leaves first, so that coming back is a real entry and not just a move within the
  // button.
  window.MouseMove(10, 10);
  window.MouseMove(60, 60);
  window.ButtonDown(60, 60);
  window.ButtonUp(60, 60);
  window.Key(VK_SPACE);
  // Asking the button directly is refused too, so a click cannot be had by going round the window
  // messages.
  EXPECT_FALSE(button->Activate());
  EXPECT_EQ(0, recorder.Count(L"click"));
  EXPECT_EQ(nullptr, window.manager().GetFocus()) << "a disabled control takes no focus";
  EXPECT_EQ(kDisabled, Shown());

  // An empty name takes the picture away, and the button falls back to the normal one while still
  // disabled.
  button->SetDisabledImage(L"");
  EXPECT_EQ(kNormal, Shown());
}

TEST_F(ButtonTest, FocusedPictureAndHotFill) {
  button->SetFocusedImage(L"focused");
  button->SetFocus();
  EXPECT_EQ(kFocused, Shown());
  window.MouseMove(60, 60);
  EXPECT_EQ(kHot, Shown()) << "hot goes before focused";
  // From here the hot state loses its means one by one: without a picture the fill colour is used,
  // and when that is 0, which counts as no colour, the button looks as if it were focused only.
  button->SetHotImage(L"");
  button->SetHotBkColor(0xFF000000 | kHotFill);
  EXPECT_EQ(kHotFill, Shown()) << "hot without a hot picture fills with the hot colour";
  button->SetHotBkColor(0);
  EXPECT_EQ(kFocused, Shown()) << "hot without picture or colour shows the next state's";
}

TEST_F(ButtonTest, ForeImageIsDrawnOverTheStatePicture) {
  controlstest::AddStripImage(window.manager(), L"dot", {0x123456}, 10, 10);
  // The destination is counted from the button's own corner, so the dot covers (50, 50) to (60,
  // 60): the pixel at (52, 52) is in it and the one at (70, 70) is not.
  button->SetForeImage(L"file='dot' dest='0,0,10,10'");
  CDibCanvas canvas(200, 200, kPaper);
  root->DoPaint(canvas.DC(), canvas.Bounds());
  EXPECT_EQ(0x123456u, canvas.Color(52, 52));
  EXPECT_EQ(kNormal, canvas.Color(70, 70));
  // The hot dot lies at (70, 70) to (80, 80), away from the first one, so that the old spot shows
  // whether the normal fore picture was left out.
  button->SetHotForeImage(L"file='dot' dest='20,20,30,30'");
  window.MouseMove(60, 60);
  CDibCanvas hot(200, 200, kPaper);
  root->DoPaint(hot.DC(), hot.Bounds());
  EXPECT_EQ(kHot, hot.Color(52, 52)) << "the hot fore picture replaces the fore picture";
  EXPECT_EQ(0x123456u, hot.Color(75, 75));
}

TEST_F(ButtonTest, ControlFlagsFollowInputSettings) {
  EXPECT_EQ(SkinUI::CTRLFLAG_TABSTOP | SkinUI::CTRLFLAG_SETCURSOR, button->GetControlFlags());
  // Without the keyboard the button is no longer a tab stop but still sets the cursor; disabling
  // it takes away that flag as well.
  button->SetKeyboardEnabled(false);
  EXPECT_EQ(static_cast<UINT>(SkinUI::CTRLFLAG_SETCURSOR), button->GetControlFlags());
  button->SetEnabled(false);
  EXPECT_EQ(0u, button->GetControlFlags());
}

TEST_F(ButtonTest, ContextMenuSendsMenuOnlyWhenUsed) {
  SkinUI::TEventUI event = {};
  event.type = SkinUI::EVENT_CONTEXTMENU;
  event.wParam = 7;
  // The event is handed to the button directly, without a window message. Its wParam of 7 has to
  // arrive unchanged in the notification.
  button->Event(event);
  EXPECT_EQ(0, recorder.Count(L"menu"));
  button->SetContextMenuUsed(true);
  button->Event(event);
  ASSERT_EQ(1, recorder.Count(L"menu"));
  EXPECT_EQ(7u, recorder.entries.back().wParam);
}

// Without a fixed height a label is as tall as its font plus 4, a button plus 8.
TEST(ButtonSizeTest, LabelAndButtonHeightsFollowTheFont) {
  ManagerWindow window;
  auto* layout = new SkinUI::CVerticalLayoutUI;
  auto* label = new SkinUI::CLabelUI;
  auto* button = new CButtonUI;
  layout->Add(label);
  layout->Add(button);
  layout->Add(new SkinUI::CControlUI);
  window.manager().AttachDialog(layout);
  // The heights are given out by the layout here, so they can be read only afterwards.
  layout->SetPos(Rect(0, 0, 100, 200));
  // The expected heights are built from the font's measured height, since that can differ from one
  // system to the next.
  const int font = window.manager().GetFontInfo(-1)->metrics.tmHeight;
  ASSERT_GT(font, 0);
  EXPECT_EQ(font + 4, label->GetHeight());
  EXPECT_EQ(font + 8, button->GetHeight());
}

}  // namespace
