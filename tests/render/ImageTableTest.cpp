// The paint manager's image table: keys, ownership, the parent manager and reloading.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/ResourcePathScope.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::TImageInfo;

namespace {

// Fills the image tables of two paint managers and watches what happens to entries and bitmaps.
// Comparing TImageInfo pointers shows whether an entry stayed the same, and asking GDI about a
// saved handle shows whether its bitmap was freed. The fixture writes fresh 2 x 2 files before
// each test and empties both tables afterwards. MakeBitmap supplies bitmaps for the tests that
// hand one over, since ownership then passes to the table only on acceptance.
DWORD FirstPixel(const TImageInfo* image) {
  DIBSECTION section = {};
  ::GetObjectW(image->bitmap, sizeof(section), &section);
  return *static_cast<const DWORD*>(section.dsBm.bmBits);
}

// The caller owns the returned bitmap until a manager accepts it.
HBITMAP MakeBitmap(DWORD colour) {
  TImageInfo* image = testsupport::MakeImage(2, 2, std::vector<DWORD>(4, colour));
  HBITMAP bitmap = image->bitmap;
  // Detaches the bitmap, so that FreeImage releases only the structure and not the handle being
  // returned.
  image->bitmap = nullptr;
  CRenderEngine::FreeImage(image);
  return bitmap;
}

// GetObjectType gives 0 for a handle that no longer exists, so a deleted bitmap fails the
// comparison.
bool IsAlive(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }

// Pictures named by file live in a scratch folder that serves as the resource folder.
class ImageTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePicture(L"red.png", 0xFFFF0000);
    WritePicture(L"magenta.png", 0xFFFF00FF);
  }
  void TearDown() override {
    manager.RemoveAllImages();
    parent.RemoveAllImages();
  }
  // Returns void so that ASSERT_TRUE can be used; a failure leaves only this helper and the
  // calling test runs on.
  static void WritePicture(const wchar_t* name, DWORD colour) {
    const std::string png = testsupport::EncodePng(2, 2, std::vector<DWORD>(4, colour));
    ASSERT_TRUE(
        testpaths::WriteFileBytes(testpaths::ScratchDir() + L"\\" + name, png.data(), png.size()));
  }

  // Declared first and so destroyed last: the folder setting outlives both managers.
  testsupport::CResourcePathScope scratch{testpaths::ScratchDir()};
  CPaintManagerUI manager;
  CPaintManagerUI parent;
};

TEST_F(ImageTableTest, AddImageLoadsAndRecordsTheMask) {
  TImageInfo* image = manager.AddImage(L"magenta.png", nullptr, 0xFFFF00FF);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mask, 0xFFFF00FFu);
  EXPECT_TRUE(image->resourceType.IsEmpty());
  EXPECT_TRUE(image->hasAlpha);  // every pixel matched the key
  EXPECT_EQ(FirstPixel(image), 0u);
  EXPECT_EQ(manager.GetImage(L"magenta.png"), image);
  EXPECT_EQ(manager.AddImage(L"absent.png"), nullptr);
  // A failed load leaves no entry behind, so the name can be tried again later.
  EXPECT_EQ(manager.GetImage(L"absent.png"), nullptr);
}

TEST_F(ImageTableTest, TypedNamesNeedALeadingNumber) {
  // With a resource type the name is read as a numeric id, and this one has no digits to start
  // with.
  EXPECT_EQ(manager.AddImage(L"abc", L"PNG"), nullptr);
  TImageInfo* image = manager.AddImage(L"104", L"PNG");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->resourceType, L"PNG");
  // The key is the name as asked for; the number before the dot is the id.
  ASSERT_NE(manager.AddImage(L"104.png", L"PNG"), nullptr);
  EXPECT_NE(manager.GetImage(L"104.png"), image);
}

TEST_F(ImageTableTest, ADuplicateNameKeepsTheFirstEntryAndFreesTheNewPicture) {
  TImageInfo* first = manager.AddImage(L"red.png");
  ASSERT_NE(first, nullptr);
  HBITMAP firstBitmap = first->bitmap;
  // Loaded again under the same name: the new picture is released, the entry stays.
  EXPECT_EQ(manager.AddImage(L"red.png", nullptr, 0xFFFF0000), first);
  // The second call passed a key that matches every pixel of the file, yet neither the mask nor
  // the pixels of the existing entry change.
  EXPECT_EQ(first->mask, 0u);
  EXPECT_EQ(first->bitmap, firstBitmap);
  // A bitmap handed over under a taken name is released too.
  HBITMAP second = MakeBitmap(0xFF00FF00);
  // The result is not null although the new bitmap was not kept, so a caller must compare
  // image->bitmap with its handle before using that handle again.
  EXPECT_EQ(manager.AddImage(L"red.png", second, 2, 2, false), first);
  EXPECT_FALSE(IsAlive(second));
  EXPECT_TRUE(IsAlive(firstBitmap));
}

TEST_F(ImageTableTest, AddImageOfABitmapTakesItOverOnlyWhenAccepted) {
  HBITMAP bitmap = MakeBitmap(0xFF0000FF);
  // A missing bitmap and a width or height below 1 are refused, and a refusal leaves the handle
  // untouched.
  EXPECT_EQ(manager.AddImage(L"logo", nullptr, 2, 2, false), nullptr);
  EXPECT_EQ(manager.AddImage(L"logo", bitmap, 0, 2, false), nullptr);
  EXPECT_EQ(manager.AddImage(L"logo", bitmap, 2, -1, false), nullptr);
  EXPECT_TRUE(IsAlive(bitmap));  // refused: still the caller's
  TImageInfo* image = manager.AddImage(L"logo", bitmap, 2, 2, true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->bitmap, bitmap);
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(image->mask, 0u);
  // Once accepted, the bitmap lives as long as its entry: removing the entry deletes it.
  EXPECT_TRUE(manager.RemoveImage(L"logo"));
  EXPECT_FALSE(IsAlive(bitmap));
  EXPECT_FALSE(manager.RemoveImage(L"logo"));
}

TEST_F(ImageTableTest, KeysAreCaseSensitive) {
  TImageInfo* lower = manager.AddImage(L"red.png");
  TImageInfo* upper = manager.AddImage(L"Red.png");  // the same file on this system
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
}

TEST_F(ImageTableTest, GetImageExLoadsOnceAndIgnoresLaterMasks) {
  TImageInfo* image = manager.GetImageEx(L"magenta.png");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->hasAlpha);
  // The first request decides the pixels. The name is already in the table, so the key given here
  // is not applied and the magenta stays.
  EXPECT_EQ(manager.GetImageEx(L"magenta.png", nullptr, 0xFFFF00FF), image);
  EXPECT_EQ(FirstPixel(image), 0xFFFF00FFu);
}

TEST_F(ImageTableTest, ParentPicturesAreFoundButNeverRemovedOrShared) {
  ASSERT_TRUE(manager.UseParentResource(&parent));
  TImageInfo* parents = parent.AddImage(L"red.png");
  ASSERT_NE(parents, nullptr);
  // GetImage falls back to the parent's table when the manager has no entry of its own.
  EXPECT_EQ(manager.GetImage(L"red.png"), parents);
  EXPECT_FALSE(manager.RemoveImage(L"red.png"));
  EXPECT_EQ(parent.GetImage(L"red.png"), parents);
  // GetImageEx does not settle for the parent's picture: it loads a second copy into this manager,
  // which from then on hides the parent's.
  TImageInfo* own = manager.GetImageEx(L"red.png");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, parents);
  EXPECT_EQ(manager.GetImage(L"red.png"), own);
  EXPECT_EQ(parent.GetImage(L"blue.png"), nullptr);
  // The link has to go before the fixture does: parent is declared after manager and is therefore
  // destroyed first.
  manager.UseParentResource(nullptr);
}

TEST_F(ImageTableTest, TransparentWindowsBlendEveryPicture) {
  manager.SetBackgroundTransparent(true);
  EXPECT_TRUE(manager.IsAlphaBackground());
  TImageInfo* image = manager.AddImage(L"red.png");
  ASSERT_NE(image, nullptr);
  // The file itself is opaque; the flag comes from the window's transparent background.
  EXPECT_TRUE(image->hasAlpha);
}

TEST_F(ImageTableTest, ReloadReplacesBitmapsInPlace) {
  WritePicture(L"reload.png", 0xFF00FF00);
  TImageInfo* file = manager.AddImage(L"reload.png");
  ASSERT_NE(file, nullptr);
  TImageInfo* resource = manager.AddImage(L"104", L"PNG");
  ASSERT_NE(resource, nullptr);
  HBITMAP handedOver = MakeBitmap(0xFF123456);
  TImageInfo* unloadable = manager.AddImage(L"made.png", handedOver, 2, 2, false);
  ASSERT_NE(unloadable, nullptr);
  // Reloading swaps the bitmap inside the same structure, so the old handle must be saved
  // beforehand to see that it was deleted.
  HBITMAP oldFileBitmap = file->bitmap;

  WritePicture(L"reload.png", 0xFF0000FF);
  manager.ReloadAllImages();

  // Pointers to the entry stay valid across a reload, but a bitmap handle copied out of it earlier
  // does not.
  EXPECT_EQ(manager.GetImage(L"reload.png"), file);
  EXPECT_FALSE(IsAlive(oldFileBitmap));
  EXPECT_EQ(FirstPixel(file), 0xFF0000FFu);
  EXPECT_EQ(manager.GetImage(L"104"), resource);
  EXPECT_EQ(resource->resourceType, L"PNG");
  EXPECT_TRUE(IsAlive(resource->bitmap));
  // Nothing to reload it from: it keeps its picture.
  EXPECT_EQ(unloadable->bitmap, handedOver);
  EXPECT_TRUE(IsAlive(handedOver));
}

TEST_F(ImageTableTest, RemoveAllImagesFreesEveryPicture) {
  // The handles are copied out because the entries are gone after RemoveAllImages.
  HBITMAP a = manager.AddImage(L"red.png")->bitmap;
  HBITMAP b = manager.AddImage(L"magenta.png")->bitmap;
  HBITMAP c = MakeBitmap(0xFF000000);
  manager.AddImage(L"c", c, 2, 2, false);
  manager.RemoveAllImages();
  EXPECT_FALSE(IsAlive(a));
  EXPECT_FALSE(IsAlive(b));
  EXPECT_FALSE(IsAlive(c));
  EXPECT_EQ(manager.GetImage(L"red.png"), nullptr);
  // Clearing a table that is already empty must do no harm; the fixture's TearDown does it once
  // more.
  manager.RemoveAllImages();
}

}  // namespace
