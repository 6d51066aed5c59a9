// What the skin's declarations and Window element store in the paint manager: the font
// table with its default font, and the window settings that act on the window itself.
#include <gtest/gtest.h>

#include <memory>

#include "engine/controls/ControlUI.h"
#include "engine/window/PaintManagerUI.h"

using namespace SkinUI;

namespace {

// Exercises opacity and initial size on a real window, and the making, lookup, removal and sharing
// of fonts on managers that have none. The fixture creates a hidden 40 by 30 popup and ties a
// manager to it with Init; its tests compare what the manager stores with what Windows reports for
// the window. The manager has to go before the window does. The font tests skip the fixture, build
// their own managers and read the made fonts back from GDI through Describe.
class ManagedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"settings", WS_POPUP, 0, 0, 40, 30,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // A fatal failure here skips the test body, but TearDown still runs, with manager_ still
    // empty.
    ASSERT_NE(nullptr, window_) << ::GetLastError();
    manager_.reset(new CPaintManagerUI);
    manager_->Init(window_);
  }
  void TearDown() override {
    manager_.reset();  // lets go of the window's DC first
    ::DestroyWindow(window_);
  }

  bool IsLayered() const {
    return (::GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  }

  HWND window_ = nullptr;
  std::unique_ptr<CPaintManagerUI> manager_;
};

// The stored value is clamped to 0..255, but the layered style depends on the value given: 300 is
// stored as 255 without layering, while 255 itself layers the window. Both out-of-range cases
// follow a layered one, so they also show that the style is taken off again.
TEST_F(ManagedWindow, TransparentMakesTheWindowLayeredOnlyForAnOpacity) {
  const struct {
    int given;
    int stored;
    bool layered;
  } cases[] = {
      {128, 128, true}, {300, 255, false}, {0, 0, true}, {-1, 0, false}, {255, 255, true},
  };
  for (const auto& c : cases) {
    manager_->SetTransparent(c.given);
    EXPECT_EQ(c.stored, manager_->GetTransparent()) << c.given;
    EXPECT_EQ(c.layered, IsLayered()) << c.given;
  }
  // Without a window only the value is kept.
  CPaintManagerUI windowless;
  EXPECT_EQ(255, windowless.GetTransparent());
  windowless.SetTransparent(1000);
  EXPECT_EQ(255, windowless.GetTransparent());
}

TEST_F(ManagedWindow, InitialSizeResizesTheWindowOnlyBeforeATreeIsAttached) {
  manager_->SetInitSize(120, 90);
  RECT rc = {};
  ::GetWindowRect(window_, &rc);
  EXPECT_EQ(120, rc.right - rc.left);
  EXPECT_EQ(90, rc.bottom - rc.top);

  manager_->AttachDialog(new CControlUI);
  manager_->SetInitSize(200, 150);
  // With a tree attached the new size is still recorded, but the window keeps its earlier width of
  // 120.
  EXPECT_EQ(200, manager_->GetInitSize().cx);
  ::GetWindowRect(window_, &rc);
  EXPECT_EQ(120, rc.right - rc.left);
}

// ---------------------------------------------------------------- fonts

LOGFONTW Describe(HFONT font) {
  // Zeroed first, so a handle that GDI cannot describe gives height 0 and an empty face name.
  LOGFONTW description = {};
  ::GetObjectW(font, sizeof(description), &description);
  return description;
}

TEST(FontTable, FontsAreMadeFromTheStockFont) {
  CPaintManagerUI manager;
  // The expected weight is worked out from this machine's stock font, because its values can
  // differ between systems.
  const LOGFONTW stock = Describe(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  HFONT bold = manager.AddFont(L"Tahoma", 15, true, false, false);
  ASSERT_NE(nullptr, bold);
  const LOGFONTW made = Describe(bold);
  // Bold adds to the stock weight; the record keeps the arguments.
  EXPECT_EQ(stock.lfWeight + FW_BOLD, made.lfWeight);
  // A negative lfHeight asks GDI for a character height, not a cell height, so size 15 becomes
  // -15.
  EXPECT_EQ(-15, made.lfHeight);
  EXPECT_STREQ(L"Tahoma", made.lfFaceName);
  EXPECT_EQ(0, made.lfItalic);
  EXPECT_TRUE(manager.GetFontInfo(0)->bold);
  EXPECT_GT(manager.GetFontInfo(0)->metrics.tmHeight, 0);

  // Face names longer than the structure holds are cut, not overrun.
  HFONT longName = manager.AddFont(L"A face name that is much longer than thirty-one", 10, false,
                                   true, true);
  ASSERT_NE(nullptr, longName);
  // LF_FACESIZE counts the terminating null, which leaves room for 31 characters.
  EXPECT_EQ(static_cast<size_t>(LF_FACESIZE - 1), wcslen(Describe(longName).lfFaceName));
  EXPECT_EQ(1, Describe(longName).lfUnderline);
}

// The limit applies to the magnitude and the sign is then flipped: 1025 gives -1024 and -32768
// gives 1024. The last case is the smallest int, which has no positive counterpart, so negating it
// before limiting would overflow.
TEST(FontTable, HeightsPastTheLimitAreMadeAtTheLimit) {
  // A font 32,768 pixels high cost 700 MiB for one rendered letter.
  const struct {
    int size;
    LONG height;
  } cases[] = {{1024, -1024}, {1025, -1024}, {32768, -1024}, {2147483647, -1024},
               {-32768, 1024}, {-2147483647 - 1, 1024}};
  for (const auto& c : cases) {
    // A new manager for each case keeps the font under test at index 0.
    CPaintManagerUI manager;
    HFONT font = manager.AddFont(L"Tahoma", c.size, false, false, false);
    ASSERT_NE(nullptr, font) << c.size;
    EXPECT_EQ(c.height, Describe(font).lfHeight) << c.size;
    EXPECT_EQ(c.size, manager.GetFontInfo(0)->size) << c.size;  // the record keeps the argument
  }
}

TEST(FontTable, IndicesCloseUpAndFallBackOnTheDefault) {
  CPaintManagerUI manager;
  HFONT defaultFont = manager.GetDefaultFontInfo()->font;
  ASSERT_NE(nullptr, defaultFont);
  HFONT zero = manager.AddFont(L"Tahoma", 11, false, false, false);
  HFONT one = manager.AddFont(L"Arial", 12, false, false, false);
  // Inserting at 0 moves the others up, giving Courier New 0, Tahoma 1, Arial 2. Index 9 lies past
  // the end, so the next call adds nothing and the count stays 3.
  HFONT first = manager.AddFontAt(0, L"Courier New", 13, false, false, false);
  EXPECT_EQ(nullptr, manager.AddFontAt(9, L"Arial", 9, false, false, false));
  ASSERT_EQ(3u, manager.GetCustomFontCount());
  EXPECT_EQ(first, manager.GetFont(0));
  EXPECT_EQ(zero, manager.GetFont(1));
  // An index outside the table, below or above, gives the default font, which is not counted among
  // the custom ones.
  EXPECT_EQ(defaultFont, manager.GetFont(-1));
  EXPECT_EQ(defaultFont, manager.GetFont(3));
  EXPECT_EQ(1, manager.GetFontIndex(L"Tahoma", 11, false, false, false));
  // The face name is compared with regard to case.
  EXPECT_EQ(-1, manager.GetFontIndex(L"tahoma", 11, false, false, false));
  EXPECT_EQ(one, manager.GetFont(L"Arial", 12, false, false, false));

  EXPECT_TRUE(manager.RemoveFontAt(0));
  EXPECT_EQ(zero, manager.GetFont(0));
  EXPECT_TRUE(manager.RemoveFont(zero));
  EXPECT_EQ(one, manager.GetFont(0));
  EXPECT_FALSE(manager.RemoveFont(zero));
  // Only Arial is left, at index 0, so index 1 is already out of range.
  EXPECT_FALSE(manager.RemoveFontAt(1));
  manager.RemoveAllFonts();
  EXPECT_EQ(0u, manager.GetCustomFontCount());
}

TEST(FontTable, DefaultFontAndParentResources) {
  CPaintManagerUI parent;
  // Declared after parent and so destroyed before it, which keeps the parent alive for as long as
  // the child refers to it.
  CPaintManagerUI child;
  parent.SetDefaultFont(L"Arial", 17, false, false, true);
  const TFontInfo* info = parent.GetDefaultFontInfo();
  EXPECT_STREQ(L"Arial", info->faceName.GetData());
  EXPECT_EQ(17, info->size);
  EXPECT_TRUE(info->italic);
  EXPECT_EQ(-17, Describe(info->font).lfHeight);

  HFONT shared = parent.AddFont(L"Tahoma", 11, false, false, false);
  ASSERT_TRUE(child.UseParentResource(&parent));
  // Equal pointers show that the child hands out the parent's own record while it has set no
  // default itself.
  EXPECT_EQ(parent.GetDefaultFontInfo(), child.GetDefaultFontInfo());
  EXPECT_EQ(shared, child.GetFont(L"Tahoma", 11, false, false, false));
  EXPECT_TRUE(child.FindFont(shared));
  // Lookups by description or handle go on to the parent, but an index refers to the child's own
  // table, which is empty.
  EXPECT_EQ(-1, child.GetFontIndex(shared));
  EXPECT_EQ(parent.GetFontInfo(0), child.GetFontInfo(shared));
  // A description found in neither manager gives null; the fallback on the default font belongs to
  // lookups by index.
  EXPECT_EQ(nullptr, child.GetFont(L"Tahoma", 99, false, false, false));
}

}  // namespace
