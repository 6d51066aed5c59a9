// The dialog builder: skin documents from inline markup, skin files and resources built into
// control trees, with their declarations and Window settings reaching the paint manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/window/PaintManagerUI.h"
#include "support/RectChecks.h"
#include "support/TestPaths.h"

using namespace SkinUI;
using testsupport::ExpectRect;

namespace {

// ---------------------------------------------------------------- test controls

struct Census {
  // Made minus destroyed is the number of probes still alive: 2 and 1 mean that one survives in
  // the tree.
  int made = 0;
  int destroyed = 0;
};

// A control only the callback makes; it counts its own making and destruction.
class CProbeUI : public CControlUI {
 public:
  // The census is borrowed and must outlive the probe, because the destructor still writes to it.
  // Trees are locals of a test body, so they go before the callback that holds the counts.
  explicit CProbeUI(Census* census) : census_(census) { ++census_->made; }
  ~CProbeUI() override { ++census_->destroyed; }
  LPCWSTR GetClass() const override { return L"ProbeUI"; }

 private:
  Census* census_;
};

// A container that refuses buttons.
class CPickyUI : public CContainerUI {
 public:
  LPCWSTR GetClass() const override { return L"PickyUI"; }
  // A refusal neither keeps nor deletes pControl, so whoever called Add still has to dispose of
  // it. Anything that does not answer to the Button interface takes the usual path.
  bool Add(CControlUI* pControl) override {
    if (pControl->GetInterface(L"Button") != nullptr) return false;
    return CContainerUI::Add(pControl);
  }
};

// Answers for tags the builder cannot make itself and logs each question in order. "Both" is known
// here and to PluginFactory, with different classes, so the finished tree shows who was asked
// first: a ProbeUI came from here, a LabelUI from the plug-in.
class TestCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCWSTR pstrClass) override {
    // Logged before the decision, so tags answered with null appear in the list too.
    asked.push_back(pstrClass);
    const std::wstring tag = pstrClass;
    if (tag == L"Probe") return new CProbeUI(&probes);
    if (tag == L"Picky") return new CPickyUI;
    if (tag == L"Both") return new CProbeUI(&probes);
    return nullptr;
  }
  std::vector<std::wstring> asked;
  // One census serves the probes this callback makes. Assigning a fresh Census starts the count
  // again, which is only meaningful while no earlier probe is alive.
  Census probes;
};

// A plug-in factory living in the test program, entered in the plug-in list directly.
std::vector<std::wstring> g_pluginAsked;

// A plain function has no object to log into, hence the global list, which SetUp clears. Null
// means that the tag is not known here and the search may go on to the callback.
CControlUI* PluginFactory(LPCWSTR tag) {
  g_pluginAsked.push_back(tag);
  if (wcscmp(tag, L"Plugged") == 0 || wcscmp(tag, L"Both") == 0) return new CLabelUI;
  return nullptr;
}

// "Class:name(children...)" of a tree; the name only when it has one.
std::wstring Shape(CControlUI* control) {
  // A failed build gives the text "null", so a test can compare it like a tree instead of crashing
  // on it.
  if (control == nullptr) return L"null";
  std::wstring shape = control->GetClass();
  if (!control->GetName().IsEmpty()) shape += L":" + std::wstring(control->GetName().GetData());
  // The container side is obtained by asking for the interface, not by casting the control itself;
  // a control that holds no children answers null and gets no parentheses.
  IContainerUI* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
  if (container != nullptr) {
    // The parentheses are written even around nothing, so an empty container reads
    // "VerticalLayoutUI()" and cannot be mistaken for a leaf.
    shape += L"(";
    for (int i = 0; i < container->GetCount(); ++i) {
      if (i > 0) shape += L",";
      shape += Shape(container->GetItemAt(i));
    }
    shape += L")";
  }
  return shape;
}

// Searches depth first, the root before its children, and gives the first match in document order
// or null. Where a name occurs twice, as "part" does in the resource skin, the earlier control is
// found.
CControlUI* Find(CControlUI* root, LPCWSTR name) {
  if (root == nullptr) return nullptr;
  if (root->GetName() == name) return root;
  IContainerUI* container = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
  // The null test in the loop condition lets a leaf fall through to the final null without a
  // branch of its own.
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) {
    if (CControlUI* found = Find(container->GetItemAt(i), name)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- fixture

// A paint manager attached to a hidden popup window, skin files read from a scratch folder,
// and the process-wide resource settings put back afterwards.
class DialogBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process-wide settings are saved before anything can fail: googletest runs TearDown even
    // after a fatal failure in SetUp, and TearDown writes these copies back.
    resourcePath_ = CPaintManagerUI::m_pStrResourcePath;
    resourceZip_ = CPaintManagerUI::m_pStrResourceZip;
    cachedZip_ = CPaintManagerUI::m_bCachedResourceZip;
    // An archive name or cache flag left by an earlier user of the process must not carry over,
    // since these tests expect their files in the scratch folder.
    CPaintManagerUI::m_pStrResourceZip.Empty();
    CPaintManagerUI::m_bCachedResourceZip = false;
    // The trailing backslash matters, as WriteSkin appends the bare file name. Files stay in the
    // folder after a test, so names used as missing, such as missing.xml or no-such-skin.xml, must
    // not be written by another test.
    folder_ = testpaths::ScratchDir() + L"\\builder\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    CPaintManagerUI::SetResourcePath(folder_.c_str());

    // STATIC is a system class, so nothing has to be registered. The 50 by 50 start differs from
    // the sizes in the skins, which makes a resize by the builder visible.
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"builder", WS_POPUP, 10, 10, 50,
                                50, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, window_) << ::GetLastError();
    manager_.reset(new CPaintManagerUI);
    manager_->Init(window_);
    g_pluginAsked.clear();
  }

  void TearDown() override {
    // The plug-in list outlives the test, so the entry is taken out here and not in the tests,
    // which may stop early at an assertion. Find gives a negative index when the test added none.
    const int plugin = CPaintManagerUI::m_aPlugins.Find(reinterpret_cast<LPVOID>(&PluginFactory));
    if (plugin >= 0) CPaintManagerUI::m_aPlugins.Remove(plugin);
    // The manager goes first, while the window it was initialised with still exists.
    manager_.reset();
    if (window_ != nullptr) ::DestroyWindow(window_);
    CPaintManagerUI::m_pStrResourcePath = resourcePath_;
    CPaintManagerUI::m_pStrResourceZip = resourceZip_;
    CPaintManagerUI::m_bCachedResourceZip = cachedZip_;
  }

  // The bytes are written as given, so a byte order mark has to be part of the text. A failed
  // write marks the test as failed but returns only from this helper; the test body carries on.
  void WriteSkin(const wchar_t* name, const std::string& utf8) {
    ASSERT_TRUE(testpaths::WriteFileBytes(folder_ + name, utf8.data(), utf8.size()));
  }

  // Builds with the test callback and the manager; the tree belongs to the test.
  std::unique_ptr<CControlUI> Build(STRINGorID xml, CPaintManagerUI* manager,
                                    CControlUI* parent = nullptr, LPCWSTR type = nullptr) {
    // The builder ends with this call, so its error text is copied into lastError_ before that.
    // The buffer starts zeroed, and a build without an error leaves lastError_ empty.
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> tree(builder.Create(xml, type, &callback_, manager, parent));
    WCHAR message[100] = {};
    builder.GetLastErrorMessage(message, 100);
    lastError_ = message;
    return tree;
  }
  // Uses the fixture's manager; a test that wants none has to pass nullptr through the longer
  // form.
  std::unique_ptr<CControlUI> Build(STRINGorID xml) { return Build(xml, manager_.get()); }

  SIZE WindowSize() const {
    RECT rc = {};
    ::GetWindowRect(window_, &rc);
    // GetWindowRect gives screen edges, so the size is the difference: a window from 10 to 310 is
    // 300 wide.
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
  }

  HWND window_ = nullptr;
  std::unique_ptr<CPaintManagerUI> manager_;
  TestCallback callback_;
  std::wstring folder_;
  std::wstring lastError_;

 private:
  CSkinString resourcePath_;
  CSkinString resourceZip_;
  bool cachedZip_ = false;
};

// ---------------------------------------------------------------- Window settings

TEST_F(DialogBuilderTest, WindowAttributesReachTheManager) {
  // Nearly every setting has a value of its own, so two that were swapped would show. The default
  // font colour is written without '#' and must still be read, and the unknown attribute must not
  // disturb the others.
  auto tree = Build(
      L"<Window size=\"300,200\" sizebox=\"4,5,6,7\" caption=\"0,0,0,30\" roundcorner=\"5,6\""
      L" mininfo=\"100,80\" maxinfo=\"800,600\" showdirty=\"true\" alpha=\"200\""
      L" bktrans=\"true\" disabledfontcolor=\"#FF111111\" defaultfontcolor=\"FF222222\""
      L" linkfontcolor=\"#FF333333\" linkhoverfontcolor=\"#FF444444\""
      L" selectedcolor=\"#FF555555\" shadow=\"true\" shadowimage=\"shadow.png\""
      L" shadowtopleft=\"0,0,10,10\" shadowtopright=\"20,0,10,10\""
      L" shadowbottomleft=\"0,20,10,10\" shadowbottomright=\"20,20,10,10\" unknown=\"1\">"
      L"<Control name=\"body\"/></Window>");
  ASSERT_EQ(L"ControlUI:body", Shape(tree.get()));
  CPaintManagerUI& m = *manager_;
  EXPECT_EQ(300, m.GetInitSize().cx);
  EXPECT_EQ(200, m.GetInitSize().cy);
  // No tree is attached yet, so the window takes the skin's size.
  EXPECT_EQ(300, WindowSize().cx);
  EXPECT_EQ(200, WindowSize().cy);
  ExpectRect(m.GetSizeBox(), 4, 5, 6, 7);
  ExpectRect(m.GetCaptionRect(), 0, 0, 0, 30);
  EXPECT_EQ(5, m.GetRoundCorner().cx);
  EXPECT_EQ(6, m.GetRoundCorner().cy);
  EXPECT_EQ(100, m.GetMinInfo().cx);
  EXPECT_EQ(80, m.GetMinInfo().cy);
  EXPECT_EQ(800, m.GetMaxInfo().cx);
  EXPECT_EQ(600, m.GetMaxInfo().cy);
  EXPECT_TRUE(m.IsShowUpdateRect());
  EXPECT_EQ(200, m.GetTransparent());
  // The window was created with WS_EX_TOOLWINDOW alone, so the layered bit can only have come from
  // applying the settings.
  EXPECT_NE(0, ::GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(m.IsAlphaBackground());
  EXPECT_EQ(0xFF111111u, m.GetDefaultDisabledColor());
  EXPECT_EQ(0xFF222222u, m.GetDefaultFontColor());
  EXPECT_EQ(0xFF333333u, m.GetDefaultLinkFontColor());
  EXPECT_EQ(0xFF444444u, m.GetDefaultLinkHoverFontColor());
  EXPECT_EQ(0xFF555555u, m.GetDefaultSelectedBkColor());
  EXPECT_TRUE(m.HasWindowShadow());
  EXPECT_STREQ(L"shadow.png", m.GetWindowShadowImage());
  ExpectRect(m.GetTopleftShadowRect(), 0, 0, 10, 10);
  // A shadow corner is written as left, top, width and height but kept as edges: "20,0,10,10"
  // becomes 20, 0, 30, 10. The size box and the caption are kept as their four numbers stand.
  ExpectRect(m.GetToprightShadowRect(), 20, 0, 30, 10);
  ExpectRect(m.GetBottomleftShadowRect(), 0, 20, 10, 30);
  ExpectRect(m.GetBottomrightShadowRect(), 20, 20, 30, 30);
  // With a shadow, the edges between the corners are derived after the settings.
  ExpectRect(m.GetTopShadowRect(), 10, 0, 20, 10);
  // The bottom edge fills the gap between its corners: from 10, where the left one ends, to 20,
  // where the right one starts, at their height of 20 to 30.
  ExpectRect(m.GetBottomShadowRect(), 10, 20, 20, 30);
  ExpectRect(m.GetLeftShadowRect(), 0, 10, 10, 20);
  ExpectRect(m.GetRightShadowRect(), 20, 10, 30, 20);
}

TEST_F(DialogBuilderTest, RootAttributesNeedAWindowRootAndAWindow) {
  // Another root name: declarations still count, the root's attributes do not.
  auto tree = Build(
      L"<Skin size=\"300,200\" caption=\"0,0,0,30\"><Font name=\"Tahoma\" size=\"11\"/>"
      L"<Default name=\"Label\" value=\"text=&quot;d&quot;\"/><Label name=\"l\"/></Skin>");
  ASSERT_EQ(L"LabelUI:l", Shape(tree.get()));
  EXPECT_EQ(0, manager_->GetInitSize().cx);
  ExpectRect(manager_->GetCaptionRect(), 0, 0, 0, 0);
  EXPECT_EQ(1u, manager_->GetCustomFontCount());
  // The parser has already turned the &quot; entities into quotes, so the stored list is plain
  // attribute text, ready to be applied to each Label.
  EXPECT_STREQ(L"text=\"d\"", manager_->GetDefaultAttributeList(L"Label"));
  EXPECT_STREQ(L"d", tree->GetText().GetData());

  // A manager without its window takes the declarations but not the Window settings.
  CPaintManagerUI windowless;
  // The manager is declared before this tree, so the tree is destroyed first.
  auto second = Build(L"<Window size=\"300,200\" shadow=\"true\"><Font name=\"Tahoma\"/>"
                      L"<Label/></Window>",
                      &windowless);
  ASSERT_EQ(L"LabelUI", Shape(second.get()));
  EXPECT_EQ(0, windowless.GetInitSize().cx);
  EXPECT_FALSE(windowless.HasWindowShadow());
  EXPECT_EQ(1u, windowless.GetCustomFontCount());
}

TEST_F(DialogBuilderTest, UnreadableNumbersReadAsZero) {
  // Numbers are judged one by one: in "1,x" the 1 is kept and the rest become zero, and a lone "7"
  // sets the width and leaves the height zero. Neither these nor the image that cannot be found
  // stop the build.
  auto tree = Build(
      L"<Window size=\"abc,def\" caption=\"1,x\" roundcorner=\"\" mininfo=\"7\">"
      L"<Font name=\"Tahoma\" size=\"big\"/><Image name=\"nothing.png\" mask=\"#zz\"/>"
      L"<Label name=\"l\" width=\"wide\" height=\"-\" padding=\"1,2\"/></Window>");
  ASSERT_EQ(L"LabelUI:l", Shape(tree.get()));
  EXPECT_EQ(0, manager_->GetInitSize().cx);
  EXPECT_EQ(0, manager_->GetInitSize().cy);
  ExpectRect(manager_->GetCaptionRect(), 1, 0, 0, 0);
  EXPECT_EQ(0, manager_->GetRoundCorner().cx);
  EXPECT_EQ(7, manager_->GetMinInfo().cx);
  EXPECT_EQ(0, manager_->GetMinInfo().cy);
  EXPECT_EQ(0, tree->GetFixedWidth());
  // A size that is present but unreadable gives 0, whereas a font with no size attribute gets 12.
  EXPECT_EQ(0, manager_->GetFontInfo(0)->size);
}

// ---------------------------------------------------------------- declarations

TEST_F(DialogBuilderTest, DefaultsComeBeforeExplicitAttributes) {
  auto tree = Build(
      L"<Window>"
      L"<Default name=\"Button\" value=\"text=&quot;default&quot; tooltip=&quot;tip&quot;\"/>"
      L"<Default name=\"Button\" value=\"text=&quot;second&quot;\"/>"
      L"<VerticalLayout><Button name=\"plain\"/><Button name=\"own\" text=\"own\"/>"
      L"<Label name=\"label\"/></VerticalLayout></Window>");
  ASSERT_EQ(L"VerticalLayoutUI(ButtonUI:plain,ButtonUI:own,LabelUI:label)", Shape(tree.get()));
  // The first list for a tag stays.
  CControlUI* plain = Find(tree.get(), L"plain");
  // Had the later list replaced or extended the first, this would read "second".
  EXPECT_STREQ(L"default", plain->GetText().GetData());
  EXPECT_STREQ(L"tip", plain->GetToolTip().GetData());
  CControlUI* own = Find(tree.get(), L"own");
  // Defaults are merged attribute by attribute: the button's own text wins, while the tooltip it
  // does not mention still comes from the list.
  EXPECT_STREQ(L"own", own->GetText().GetData());
  EXPECT_STREQ(L"tip", own->GetToolTip().GetData());
  EXPECT_TRUE(Find(tree.get(), L"label")->GetText().IsEmpty());
  // The manager is attached only when the frame hands the tree over.
  EXPECT_EQ(nullptr, tree->GetManager());
  EXPECT_EQ(nullptr, plain->GetManager());
}

TEST_F(DialogBuilderTest, WithoutAManagerOnlyExplicitAttributesCount) {
  // The fixture's manager is given a list for the same tag although the build gets no manager. An
  // empty text then shows that neither this list nor the document's Default was used.
  manager_->AddDefaultAttributeList(L"Label", L"text=\"from manager\"");
  auto tree = Build(L"<Window size=\"300,200\">"
                    L"<Default name=\"Label\" value=\"text=&quot;d&quot;\"/>"
                    L"<Font name=\"Tahoma\"/><Label name=\"l\" tooltip=\"t\"/></Window>",
                    nullptr);
  ASSERT_EQ(L"LabelUI:l", Shape(tree.get()));
  EXPECT_TRUE(tree->GetText().IsEmpty());
  EXPECT_STREQ(L"t", tree->GetToolTip().GetData());
  EXPECT_EQ(0u, manager_->GetCustomFontCount());
}

TEST_F(DialogBuilderTest, FontDeclarations) {
  auto tree = Build(
      L"<Window><Font name=\"Tahoma\" size=\"15\" bold=\"true\" italic=\"false\"/>"
      L"<Font size=\"20\" bold=\"true\"/>"
      L"<Font name=\"Arial\" underline=\"true\" italic=\"TRUE\" default=\"true\"/>"
      L"<Control/></Window>");
  ASSERT_NE(nullptr, tree);
  // The one without a name adds nothing.
  ASSERT_EQ(2u, manager_->GetCustomFontCount());
  const TFontInfo* first = manager_->GetFontInfo(0);
  EXPECT_STREQ(L"Tahoma", first->faceName.GetData());
  EXPECT_EQ(15, first->size);
  EXPECT_TRUE(first->bold);
  EXPECT_FALSE(first->underline);
  EXPECT_FALSE(first->italic);
  // The nameless font takes no index, so the third declaration is found at 1.
  const TFontInfo* second = manager_->GetFontInfo(1);
  EXPECT_STREQ(L"Arial", second->faceName.GetData());
  EXPECT_EQ(12, second->size);  // the default size
  EXPECT_TRUE(second->underline);
  EXPECT_FALSE(second->italic);  // only the exact text "true" is true
  // The font marked as default is recorded twice: as the default font and as an ordinary entry in
  // the count of 2 above.
  const TFontInfo* fallback = manager_->GetDefaultFontInfo();
  EXPECT_STREQ(L"Arial", fallback->faceName.GetData());
  EXPECT_EQ(12, fallback->size);
  EXPECT_TRUE(fallback->underline);
}

TEST_F(DialogBuilderTest, ImageDeclarations) {
  // Both files get the same picture, so the two images differ only in how their mask is spelled,
  // with '#' or with "0x".
  const std::string quad =
      testpaths::ReadFileBytes(testpaths::SourceFile(L"tests\\render\\data\\quad.png"));
  ASSERT_FALSE(quad.empty());
  WriteSkin(L"a.png", quad);
  WriteSkin(L"b.png", quad);
  auto tree = Build(
      L"<Window><Image name=\"a.png\" mask=\"#FFFF00FF\"/>"
      L"<Image name=\"b.png\" mask=\"0xFFFF00FF\"/>"
      L"<Image name=\"missing.png\"/><Image mask=\"#FF\"/><Image name=\"301\" restype=\"PNG\"/>"
      L"<Control/></Window>");
  ASSERT_NE(nullptr, tree);
  const TImageInfo* a = manager_->GetImage(L"a.png");
  const TImageInfo* b = manager_->GetImage(L"b.png");
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(0xFFFF00FFu, a->mask);
  EXPECT_EQ(a->mask, b->mask);
  EXPECT_EQ(2, a->width);
  EXPECT_EQ(nullptr, manager_->GetImage(L"missing.png"));
  // An image from a resource is looked up by its id written as text.
  const TImageInfo* resource = manager_->GetImage(L"301");
  ASSERT_NE(nullptr, resource);
  EXPECT_EQ(2, resource->height);
}

// ---------------------------------------------------------------- making controls

TEST_F(DialogBuilderTest, TagsNobodyMakesAreSkippedWithTheirSubtree) {
  auto tree = Build(
      L"<Window><VerticalLayout><Bogus><Probe/><Label name=\"inner\"/></Bogus>"
      L"<TreeNode><Probe/></TreeNode><RichEdit/><Edit/>"
      L"<Label name=\"next\"/><ScrollBar name=\"bar\"/></VerticalLayout></Window>");
  EXPECT_EQ(L"VerticalLayoutUI(LabelUI:next,ScrollBarUI:bar)", Shape(tree.get()));
  // The probes lie below Bogus and TreeNode. Zero made, and no "Probe" among the questions, shows
  // that a skipped element's children are not even looked at.
  EXPECT_EQ(0, callback_.probes.made);
  const std::vector<std::wstring> asked = {L"Bogus", L"TreeNode", L"RichEdit", L"Edit"};
  EXPECT_EQ(asked, callback_.asked);
}

TEST_F(DialogBuilderTest, PluginsComeAfterTheTableAndBeforeTheCallback) {
  CPaintManagerUI::m_aPlugins.Add(reinterpret_cast<LPVOID>(&PluginFactory));
  auto tree = Build(
      L"<Window><HorizontalLayout><Plugged name=\"p\"/><Label name=\"l\"/><Both name=\"b\"/>"
      L"<Probe name=\"c\"/></HorizontalLayout></Window>");
  // "Both" came out as a LabelUI, so the plug-in won; the callback would have made a ProbeUI.
  EXPECT_EQ(L"HorizontalLayoutUI(LabelUI:p,LabelUI:l,LabelUI:b,ProbeUI:c)", Shape(tree.get()));
  // Tags of the table never reach the plug-ins, and what a plug-in makes never reaches the
  // callback.
  const std::vector<std::wstring> unknownTags = {L"Plugged", L"Both", L"Probe"};
  EXPECT_EQ(unknownTags, g_pluginAsked);
  EXPECT_EQ(std::vector<std::wstring>{L"Probe"}, callback_.asked);
}

// A callback that reviews every control: Buttons are built as plain controls, a
// HorizontalLayout is left out with what it holds, everything else is kept.
class ReviewingCallback : public TestCallback {
 public:
  // The answer decides the control's fate: the same pointer keeps it, another one takes its place,
  // null drops the element. The control passed in is not deleted here, so disposing of it is left
  // to the builder. Probe is replaced as well as Button, because its census can show that
  // disposal.
  CControlUI* ReviewControl(LPCWSTR pstrClass, CControlUI* pControl) override {
    // What was reviewed, and whether it had its attributes yet (it must not).
    reviewed.push_back(std::wstring(pstrClass) + L"=" + pControl->GetClass() +
                       (pControl->GetName().IsEmpty() ? L"" : L" named already"));
    const std::wstring tag = pstrClass;
    if (tag == L"Button" || tag == L"Probe") return new CControlUI;
    if (tag == L"HorizontalLayout") return nullptr;
    return pControl;
  }
  std::vector<std::wstring> reviewed;
};

TEST_F(DialogBuilderTest, TheCallbackReviewsEveryControlBeforeItIsBuilt) {
  WriteSkin(L"part.xml", "<Window><Button name=\"included\"/></Window>");
  CPaintManagerUI::m_aPlugins.Add(reinterpret_cast<LPVOID>(&PluginFactory));
  ReviewingCallback callback;
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> tree(builder.Create(
      L"<Window><VerticalLayout name=\"v\"><Button name=\"b\" text=\"x\"/>"
      L"<HorizontalLayout><Label name=\"hidden\"/></HorizontalLayout>"
      L"<Include source=\"part.xml\"/><Plugged name=\"p\"/><Probe name=\"c\"/>"
      L"<Label name=\"l\"/></VerticalLayout></Window>",
      nullptr, &callback, manager_.get()));
  // The stand-ins get the elements' attributes; what was left out took its children along.
  EXPECT_EQ(L"VerticalLayoutUI:v(ControlUI:b,ControlUI:included,LabelUI:p,ControlUI:c,LabelUI:l)",
            Shape(tree.get()));
  // A container is reviewed before its children, in document order. The fourth entry is the button
  // inside part.xml, so included documents are reviewed too. The label "hidden" has no entry,
  // because its layout was dropped before its children were made.
  const std::vector<std::wstring> reviewed = {
      L"VerticalLayout=VerticalLayoutUI", L"Button=ButtonUI", L"HorizontalLayout=HorizontalLayoutUI",
      L"Button=ButtonUI", L"Plugged=LabelUI", L"Probe=ProbeUI", L"Label=LabelUI"};
  EXPECT_EQ(reviewed, callback.reviewed);
  // The control the callback made and then replaced is gone.
  EXPECT_EQ(1, callback.probes.made);
  EXPECT_EQ(1, callback.probes.destroyed);
}

TEST_F(DialogBuilderTest, AControlTheContainerRefusesIsDestroyed) {
  // Refusing the button affects that child alone; the label and the probe after it are still
  // added.
  auto tree = Build(
      L"<Window><Picky><Button name=\"no\"/><Label name=\"yes\"/><Probe/></Picky></Window>");
  EXPECT_EQ(L"PickyUI(LabelUI:yes,ProbeUI)", Shape(tree.get()));
}

// Controls that nothing could own are destroyed: a child of a control that holds none
// (which also ends its level), a second control at the top level, and what an Include at
// the top level makes (it does not count for the result).
TEST_F(DialogBuilderTest, ControlsNothingCanOwnAreDestroyed) {
  // In the first case one probe is made and destroyed and its sibling is never made, yet the label
  // after the parent is still built. In the second, two are made and one survives as the result.
  // In the third, the included probe goes and the label becomes the result.
  const struct {
    const wchar_t* xml;
    const wchar_t* shape;
    int made;
    int destroyed;  // while the result is alive
  } cases[] = {
      {L"<Window><VerticalLayout><Control name=\"c\"><Probe/><Probe/></Control>"
       L"<Label name=\"after\"/></VerticalLayout></Window>",
       L"VerticalLayoutUI(ControlUI:c,LabelUI:after)", 1, 1},
      {L"<Window><Probe name=\"first\"/><Probe name=\"second\"/></Window>", L"ProbeUI:first",
       2, 1},
      {L"<Window><Include source=\"&lt;Window&gt;&lt;Probe/&gt;&lt;/Window&gt;\"/>"
       L"<Label name=\"first\"/></Window>",
       L"LabelUI:first", 1, 1},
  };
  for (const auto& c : cases) {
    // The tree of the previous round ended with its loop pass, so no living probe is left to count
    // into the new census.
    callback_.probes = Census();
    auto tree = Build(c.xml);
    EXPECT_EQ(c.shape, Shape(tree.get()));
    EXPECT_EQ(c.made, callback_.probes.made) << c.shape;
    EXPECT_EQ(c.destroyed, callback_.probes.destroyed) << c.shape;
  }
}

TEST_F(DialogBuilderTest, WithAParentEveryTopLevelControlIsAttached) {
  // The parent owns both labels and the returned pointer only refers to the first. The builder is
  // therefore called directly: the fixture's Build would wrap that pointer in a unique_ptr and
  // delete the label a second time.
  CContainerUI parent;
  CDialogBuilder builder;
  CControlUI* first = builder.Create(L"<Window><Label name=\"a\"/><Label name=\"b\"/></Window>",
                                     nullptr, &callback_, manager_.get(), &parent);
  EXPECT_EQ(L"ContainerUI(LabelUI:a,LabelUI:b)", Shape(&parent));
  EXPECT_EQ(parent.GetItemAt(0), first);
}

// ---------------------------------------------------------------- loading

TEST_F(DialogBuilderTest, LoadingFailuresAnswerNullWithTheReason) {
  // The last case has no element at all: the result is null, but there is no error to report, so
  // the message is empty.
  const struct {
    const wchar_t* xml;
    const wchar_t* message;
  } cases[] = {
      {L"<Window><Label></Window>", L"Unmatched closing tag"},
      {L"<Window x='1'/>", L"Expected attribute value"},
      {L"no-such-skin.xml", L"Error opening file"},
      {L"<!-- nothing -->", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nullptr, Build(c.xml)) << testing::PrintToString(std::wstring(c.xml));
    EXPECT_EQ(c.message, lastError_) << testing::PrintToString(std::wstring(c.xml));
  }
}

TEST_F(DialogBuilderTest, SkinFileFromTheResourceFolder) {
  // The file starts with a UTF-8 byte order mark, which must not reach the parser as text. The
  // label holds two characters of three bytes each; E6 8F 90, for example, is U+63D0.
  WriteSkin(L"skin.xml",
            "\xEF\xBB\xBF<Window size=\"64,48\">"
            "<Label name=\"l\" text=\"\xE6\x8F\x90\xE7\xA4\xBA\"/></Window>");
  auto tree = Build(L"skin.xml");
  ASSERT_EQ(L"LabelUI:l", Shape(tree.get()));
  EXPECT_STREQ(L"\u63D0\u793A", tree->GetText().GetData());
  EXPECT_EQ(64, manager_->GetInitSize().cx);
}

TEST_F(DialogBuilderTest, SkinFromAResource) {
  auto tree = Build(201u, manager_.get(), nullptr, L"xml");
  // Two copies of 202, then 203, whose Include of itself is skipped.
  EXPECT_EQ(L"HorizontalLayoutUI:row(LabelUI:part,LabelUI:part,LabelUI:self,LabelUI:self-end)",
            Shape(tree.get()));
  CControlUI* part = Find(tree.get(), L"part");
  ASSERT_NE(nullptr, part);
  EXPECT_STREQ(L"\u63D0\u793A", part->GetText().GetData());  // read as UTF-8
  EXPECT_EQ(320, manager_->GetInitSize().cx);
  EXPECT_EQ(1u, manager_->GetCustomFontCount());

  // An unknown id, a type the id is not stored under and no type at all each give null.
  EXPECT_EQ(nullptr, Build(299u, manager_.get(), nullptr, L"xml"));
  EXPECT_EQ(nullptr, Build(201u, manager_.get(), nullptr, L"PNG"));
  EXPECT_EQ(nullptr, Build(201u, manager_.get(), nullptr, nullptr));
}

// ---------------------------------------------------------------- Include

TEST_F(DialogBuilderTest, IncludeInsertsItsDocumentCountTimes) {
  WriteSkin(L"part.xml", "<Window><Button name=\"part\"/></Window>");
  // The second Include puts count before source, so attribute order must not matter. Its markup is
  // escaped once for the attribute, and the quotes inside the Default value twice: &amp;quot;
  // becomes &quot; and then a quote. A missing file, a missing source and a count of 0 insert
  // nothing and leave the following siblings alone.
  auto tree = Build(
      L"<Window><VerticalLayout>"
      L"<Include source=\"part.xml\" count=\"3\"/>"
      L"<Include count=\"3\" source=\"&lt;Window&gt;&lt;Default name=&quot;Label&quot; "
      L"value=&quot;text=&amp;quot;x&amp;quot;&quot;/&gt;&lt;Label name=&quot;inline&quot;/&gt;"
      L"&lt;/Window&gt;\"/>"
      L"<Include source=\"missing.xml\"/><Include/><Include count=\"2\"/>"
      L"<Include source=\"part.xml\" count=\"0\"/>"
      L"<Label name=\"after\"/></VerticalLayout></Window>");
  EXPECT_EQ(L"VerticalLayoutUI(ButtonUI:part,ButtonUI:part,ButtonUI:part,LabelUI:inline,"
            L"LabelUI:inline,LabelUI:inline,LabelUI:after)",
            Shape(tree.get()));
  // The included document's declarations went to the same manager.
  EXPECT_STREQ(L"x", Find(tree.get(), L"after")->GetText().GetData());
}

TEST_F(DialogBuilderTest, IncludeCyclesEnd) {
  // The inner Include asks for three copies, but a skipped Include adds none, whatever its count.
  WriteSkin(L"self.xml",
            "<Window><VerticalLayout name=\"self\"><Label name=\"a\"/>"
            "<Include source=\"SELF.xml\" count=\"3\"/><Label name=\"b\"/></VerticalLayout>"
            "</Window>");
  WriteSkin(L"ping.xml",
            "<Window><VerticalLayout name=\"ping\"><Label name=\"ping\"/>"
            "<Include source=\"pong.xml\" count=\"2\"/></VerticalLayout></Window>");
  // The second label shows that only the cyclic Include is skipped: the rest of pong is still
  // built, in both copies.
  WriteSkin(L"pong.xml",
            "<Window><Label name=\"pong\"/><Include source=\"ping.xml\" count=\"2\"/>"
            "<Label name=\"pong-end\"/></Window>");

  // Directly, even when the name is spelled in other letters.
  EXPECT_EQ(L"VerticalLayoutUI:self(LabelUI:a,LabelUI:b)", Shape(Build(L"self.xml").get()));
  // Through another document: pong's Include of ping is skipped.
  EXPECT_EQ(L"VerticalLayoutUI:ping(LabelUI:ping,LabelUI:pong,LabelUI:pong-end,LabelUI:pong,"
            L"LabelUI:pong-end)",
            Shape(Build(L"ping.xml").get()));
  // A document given as markup includes the file once; the file's own Include is skipped.
  EXPECT_EQ(L"HorizontalLayoutUI(VerticalLayoutUI:self(LabelUI:a,LabelUI:b))",
            Shape(Build(L"<Window><HorizontalLayout><Include source=\"self.xml\"/>"
                        L"</HorizontalLayout></Window>")
                      .get()));
}

// ---------------------------------------------------------------- limits

std::string Nested(int levels, const std::string& inner) {
  // The inner text ends up below the given number of layouts; with 0 it is returned bare.
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += "<VerticalLayout>";
  xml += inner;
  for (int i = 0; i < levels; ++i) xml += "</VerticalLayout>";
  return xml;
}

// One build, Includes and all, has limits; a build that reaches one makes nothing, says why,
// and destroys what it had made.
TEST_F(DialogBuilderTest, LimitsEndTheBuildWithTheReason) {
  // The cases below are worked out from these three values, so a changed limit stops the test here
  // rather than in a puzzling case.
  ASSERT_EQ(10000u, CDialogBuilder::kMaxControls);
  ASSERT_EQ(1000u, CDialogBuilder::kMaxIncludes);
  ASSERT_EQ(256, CMarkup::kMaxNesting);
  WriteSkin(L"ten.xml", "<Window><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/>"
                        "<Probe/><Probe/></Window>");
  // This document makes no controls, so repeating it moves only the count of included documents.
  WriteSkin(L"nothing.xml", "<Window/>");
  // 200 levels and a control below them: with what includes it, 1 + 200 + the includer's.
  WriteSkin(L"deep.xml", "<Window>" + Nested(200, "<Probe/>") + "</Window>");
  // The layouts count as controls too. One layout and 999 copies of ten probes make 9,991. With
  // 1,000 copies the total would be 10,001, and the last probe goes over while the include count
  // is still at its permitted 1,000. For depth, 55 layouts, the 200 of deep.xml and its probe make
  // 256.
  const auto includer = [](int levels, const char* source, const char* count) {
    const std::string include =
        std::string("<Include source=\"") + source + "\" count=\"" + count + "\"/>";
    const std::string xml = "<Window>" + Nested(levels, include) + "</Window>";
    // Widening character by character is enough because this markup is plain ASCII.
    return std::wstring(xml.begin(), xml.end());
  };
  const struct {
    const char* what;
    std::wstring xml;
    const wchar_t* message;  // empty: the build succeeds
  } cases[] = {
      {"9,991 controls", includer(1, "ten.xml", "999"), L""},
      {"10,001 controls", includer(1, "ten.xml", "1000"), L"Too many controls"},
      {"a count of two thousand million", includer(1, "ten.xml", "2000000000"), L"Too many controls"},
      {"1,000 empty documents", includer(1, "nothing.xml", "1000"), L""},
      {"1,001 empty documents", includer(1, "nothing.xml", "1001"), L"Too many included documents"},
      {"nested 256 deep through an Include", includer(55, "deep.xml", "1"), L""},
      {"nested 257 deep through an Include", includer(56, "deep.xml", "1"),
       L"Elements nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    callback_.probes = Census();
    {
      // The inner scope destroys a successful tree before the counts are compared, so made must
      // equal destroyed whether the build succeeded or was cut short.
      auto tree = Build(c.xml.c_str());
      EXPECT_EQ(c.message[0] == L'\0', tree != nullptr);
      EXPECT_EQ(c.message, lastError_);
    }
    EXPECT_EQ(callback_.probes.made, callback_.probes.destroyed);
    EXPECT_LE(callback_.probes.made, 10000);
  }
}

// With a parent given, what was attached before a limit ended the build stays with the
// parent, which owns it; nothing is destroyed twice.
TEST_F(DialogBuilderTest, ALimitLeavesTheParentWhatWasAttached) {
  WriteSkin(L"ten.xml", "<Window><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/><Probe/>"
                        "<Probe/><Probe/></Window>");
  callback_.probes = Census();
  {
    // The scope ends the parent before the final comparison, so the probes it owns are destroyed
    // and counted by then.
    CContainerUI parent;
    CDialogBuilder builder;
    EXPECT_EQ(nullptr, builder.Create(L"<Window><Include source=\"ten.xml\" count=\"5000\"/></Window>",
                                      nullptr, &callback_, manager_.get(), &parent));
    // With no layout taking a place, 1,000 copies of ten probes fill the limit exactly. Unlike a
    // build without a parent, what a top-level Include makes is attached here.
    EXPECT_EQ(10000, parent.GetCount());
  }
  // A lower destroyed count would mean a leaked probe, a higher one a probe deleted twice.
  EXPECT_EQ(callback_.probes.made, callback_.probes.destroyed);
}

}  // namespace
