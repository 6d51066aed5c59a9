// Decoding pictures into premultiplied DIB sections, where their bytes come from, and
// what the decoder does with bytes that are not a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"
#include "support/ResourcePathScope.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

// After the Windows headers it builds on.
#include <psapi.h>

using testsupport::CResourcePathScope;
using testsupport::ImagePtr;
using SkinUI::CPaintManagerUI;
using SkinUI::CRenderEngine;
using SkinUI::STRINGorID;
using SkinUI::TImageInfo;

namespace {

// Encodes small pictures in memory, loads them through the static loaders of CRenderEngine and
// checks the pixels that land in the DIB section. Raw bytes go through Decode, while files,
// archive entries and module resources go through LoadImage. PixelOf then reads the result through
// the section's bits. Which files LoadImage finds depends on the resource folder and archive set
// at that moment, so a scope object has to be alive around each such load. Results are held in
// ImagePtr, and tests assert that a picture exists before reading its fields.
DIBSECTION Section(const TImageInfo* image) {
  DIBSECTION section = {};
  ::GetObjectW(image->bitmap, sizeof(section), &section);
  return section;
}

// Rows are taken to follow each other without padding, which holds at 32 bits per pixel: in a
// picture 3 wide, (0, 1) is index 3. Nothing checks the range, so x and y must lie inside the
// picture.
DWORD PixelOf(const TImageInfo* image, int x, int y) {
  const DIBSECTION section = Section(image);
  return static_cast<const DWORD*>(section.dsBm.bmBits)[y * image->width + x];
}

// The default mask of 0 changes no pixel: it could only match one that is already 0.
ImagePtr Decode(const std::string& bytes, DWORD mask = 0) {
  return ImagePtr(CRenderEngine::LoadImageFromMemory(bytes.data(), bytes.size(), mask));
}

// Returns the full path so that a test can also load the file without the resource folder. The
// check is an EXPECT because gtest's ASSERT macros need a function that returns void.
std::wstring WritePicture(const wchar_t* name, const std::string& bytes) {
  const std::wstring path = testpaths::ScratchDir() + L"\\" + name;
  EXPECT_TRUE(testpaths::WriteFileBytes(path, bytes.data(), bytes.size()));
  return path;
}

// ---------------------------------------------------------------- conversion

struct ConversionCase {
  const char* what;
  DWORD straight;  // 0xAARRGGBB as stored in the file
  DWORD mask;
  // Each colour channel becomes channel * alpha / 255 with the fraction dropped. For 0x4DC8643C
  // alpha is 77, so 200, 100 and 60 become 60, 30 and 18, which is 0x3C1E12.
  DWORD expected;  // premultiplied 0xAARRGGBB in the DIB section
  // True as soon as a pixel is not opaque in the result, whether the file stored it so or the key
  // cleared it.
  bool hasAlpha;
};

// The key has to equal the whole premultiplied value, alpha included. 0x80FF00FF turns into
// 0x80800080 first, so the key 0xFFFF00FF misses it and 0x80800080 hits it.
const ConversionCase kConversions[] = {
    {"opaque pixel kept as is", 0xFFFF0000, 0, 0xFFFF0000, false},
    {"half-transparent red", 0x80FF0000, 0, 0x80800000, true},
    {"channels truncated", 0x4DC8643C, 0, 0x4D3C1E12, true},
    {"transparent pixel", 0x00123456, 0, 0x00000000, true},
    {"opaque magenta removed by the key", 0xFFFF00FF, 0xFFFF00FF, 0x00000000, true},
    {"half magenta does not match", 0x80FF00FF, 0xFFFF00FF, 0x80800080, true},
    {"key compared after premultiplying", 0x80FF00FF, 0x80800080, 0x00000000, true},
    {"opaque pixel near the key", 0xFFFF00FE, 0xFFFF00FF, 0xFFFF00FE, false},
};

TEST(ImageDecoding, PremultipliesAndAppliesColourKey) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(c.what);
    ImagePtr keyed = Decode(testsupport::EncodePng(1, 1, {c.straight}), c.mask);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(PixelOf(keyed.get(), 0, 0), c.expected);
    EXPECT_EQ(keyed->hasAlpha, c.hasAlpha);
  }
}

TEST(ImageDecoding, MakesTopDownThirtyTwoBitSection) {
  // Two rows, the top one red, the bottom one blue.
  ImagePtr image(testsupport::MakeImage(
      3, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_FALSE(image->hasAlpha);
  EXPECT_TRUE(image->resourceType.IsEmpty());
  EXPECT_EQ(image->mask, 0u);
  const DIBSECTION section = Section(image.get());
  // PixelOf relies on this depth: three pixels take 12 bytes, so rows need no padding.
  EXPECT_EQ(section.dsBmih.biBitCount, 32);
  // Top-down: the first row in memory is the picture's top row.
  EXPECT_EQ(PixelOf(image.get(), 2, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(image.get(), 0, 1), 0xFF0000FFu);
}

TEST(ImageDecoding, OneKeyedPixelMakesAnOpaquePictureBlended) {
  std::vector<DWORD> pixels(16, 0xFF102030);
  // Index 5 in rows of four is x = 1, y = 1, the position read back below; its right-hand
  // neighbour must stay untouched.
  pixels[5] = 0xFFFF00FF;
  ImagePtr image = Decode(testsupport::EncodePng(4, 4, pixels), 0xFFFF00FF);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(PixelOf(image.get(), 1, 1), 0u);
  EXPECT_EQ(PixelOf(image.get(), 2, 1), 0xFF102030u);
}

// ---------------------------------------------------------------- malformed input

std::string NoisePng() {
  // A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run. Noise hardly
  // compresses, so the file is long and cutting it at half its size lands well inside the pixel
  // data.
  std::vector<DWORD> pixels(64 * 64);
  DWORD seed = 12345;
  for (DWORD& p : pixels) {
    seed = seed * 1103515245 + 12345;
    p = seed;
  }
  return testsupport::EncodePng(64, 64, pixels);
}

TEST(ImageDecoding, TruncatedPicturesGiveNothing) {
  const std::string png = NoisePng();
  // The cuts fall inside the signature (1), right after it (8), after the header chunk's length
  // and type (16), after the whole header chunk (33) and later in the data. The last cut takes the
  // 12-byte end chunk and 8 bytes before it.
  for (size_t length : {size_t(1), size_t(8), size_t(16), size_t(33), size_t(60), png.size() / 2,
                        png.size() - 20}) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(Decode(png.substr(0, length)));
  }
}

TEST(ImageDecoding, CorruptOrForeignBytesGiveNothing) {
  std::string png = NoisePng();
  // The compressed pixel data, after the signature, the header chunk and the IDAT length
  // and type, overwritten with an invalid deflate block type.
  std::string corrupt = png;
  // The start is 41: 8 signature bytes, 25 for the header chunk (length 4, type 4, data 13, CRC 4)
  // and 8 for the IDAT length and type. Stopping 12 bytes early keeps the IEND chunk whole, so the
  // damage lies in the data and not in a missing end.
  for (size_t i = 8 + 25 + 8; i < corrupt.size() - 12; ++i) corrupt[i] = '\xFF';
  const std::string cases[] = {
      corrupt,
      std::string(1000, '\0'),
      std::string(1000, '\x5A'),
      "BM" + std::string(60, '\x7F'),
      "GIF89a" + std::string(40, '\xFF'),
      // A header that only resembles a TGA file is not taken for one.
      std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x20\0", 18) + std::string(1024, 'x'),
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(Decode(bytes));
  // Either half of an empty input is enough for a refusal: no pointer with a size, or a pointer
  // with no size.
  EXPECT_EQ(CRenderEngine::LoadImageFromMemory(nullptr, 100), nullptr);
  EXPECT_EQ(CRenderEngine::LoadImageFromMemory(png.data(), 0), nullptr);
}

SIZE_T PeakPrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
  // The peak of committed memory never falls, so it also catches a buffer that was allocated and
  // freed again inside the decoder.
  return counters.PeakPagefileUsage;
}

TEST(ImageDecoding, HugeDimensionsAreRefusedBeforeAnythingIsAllocated) {
  const SIZE_T before = PeakPrivateBytes();
  // 16385 breaks the limit on one side. 4097 x 4097 keeps both sides well below 16384 and can only
  // be refused for its area of 16,785,409 pixels. With the largest pair, a byte count worked out
  // in 32 bits would wrap.
  for (const std::pair<int, int>& size :
       {std::make_pair(100000, 100000), std::make_pair(16385, 1), std::make_pair(1, 16385),
        std::make_pair(4097, 4097), std::make_pair(0x7FFFFFFF, 0x7FFFFFFF)}) {
    SCOPED_TRACE(size.first);
    EXPECT_FALSE(Decode(testsupport::PngWithHeader(size.first, size.second)));
  }
  // The bound is 16 MiB, room for small allocations along the way. The pixels of the 4097 x 4097
  // picture alone would take about 64 MiB at 4 bytes each.
  EXPECT_LT(PeakPrivateBytes() - before, SIZE_T(16) << 20);
}

TEST(ImageDecoding, LargestAllowedStripStillLoads) {
  // 16384 is the last side length accepted, one below the 16385 refused above; reading pixel 16383
  // shows that the row is filled to its end.
  ImagePtr image = Decode(testsupport::EncodePng(16384, 1, std::vector<DWORD>(16384, 0xFF00FF00)));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16384);
  EXPECT_EQ(PixelOf(image.get(), 16383, 0), 0xFF00FF00u);
}

// ---------------------------------------------------------------- where the bytes come from

TEST(ImageLoading, ReadsFromTheResourceFolderThenTheNameAsAPath) {
  const std::string red = testsupport::EncodePng(1, 1, {0xFFFF0000});
  const std::wstring path = WritePicture(L"folder.png", red);
  {
    CResourcePathScope scope(testpaths::ScratchDir());
    ImagePtr image(CRenderEngine::LoadImage(L"folder.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelOf(image.get(), 0, 0), 0xFFFF0000u);
  }
  {
    // Not in this folder: the name is tried as a path of its own.
    CResourcePathScope scope(testpaths::ScratchDir() + L"\\nowhere");
    ImagePtr image(CRenderEngine::LoadImage(path.c_str()));
    EXPECT_TRUE(image);
    // The bare name fails both ways: it is not in this folder, and as a path it is relative to the
    // working directory, which must not hold a folder.png.
    EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"folder.png")));
  }
}

TEST(ImageLoading, EmptyOrMissingFilesGiveNothing) {
  CResourcePathScope scope(testpaths::ScratchDir());
  WritePicture(L"empty.png", std::string());
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"empty.png")));
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"missing.png")));
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"")));
  // An integer id names no file.
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(STRINGorID(104u))));
}

// Uses the archive named `zip` in the scratch folder for the length of a scope.
class ArchiveScope {
 public:
  // The folder is set by the member initialiser, before the body names the archive, so the archive
  // is set with the scratch folder already in place.
  explicit ArchiveScope(const wchar_t* zip) : m_folder(testpaths::ScratchDir()) {
    CPaintManagerUI::SetResourceZip(zip, false);
  }
  // The body runs before m_folder is destroyed, so the two settings are undone in the reverse
  // order of the constructor.
  ~ArchiveScope() { CPaintManagerUI::SetResourceZip(L"", false); }

 private:
  CResourcePathScope m_folder;
};

TEST(ImageLoading, ReadsArchiveEntriesIgnoringCase) {
  const std::string green = testsupport::EncodePng(1, 1, {0xFF00FF00});
  const std::string zip = testsupport::MakeStoredZip(
      {{"img/close_n.png", green}, {"empty.png", ""}, {"broken.png", "not a picture"}});
  WritePicture(L"skin.zip", zip);
  // A file of the same name beside the archive is not looked at while an archive is in use.
  WritePicture(L"beside.png", green);
  ArchiveScope archive(L"skin.zip");
  // Differs from the stored name in case and in the slash, so both have to be evened out before
  // the lookup.
  ImagePtr image(CRenderEngine::LoadImage(L"IMG\\Close_N.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelOf(image.get(), 0, 0), 0xFF00FF00u);
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"empty.png")));
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"broken.png")));
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(L"beside.png")));
  // Two keys, one entry: the table holds two pictures.
  CPaintManagerUI manager;
  // Archive lookup ignores case but the table's keys do not, so these names reach the same bytes
  // and still get an entry each.
  TImageInfo* lower = manager.AddImage(L"img/close_n.png");
  TImageInfo* upper = manager.AddImage(L"img/Close_n.png");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  manager.RemoveAllImages();
}

TEST(ImageLoading, ReadsAWindowsResourceOfTheGivenType) {
  // Needs the test module to carry a 2 x 2 picture as resource 104 of type PNG.
  ImagePtr image(CRenderEngine::LoadImage(STRINGorID(104u), L"PNG"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 2);
  EXPECT_TRUE(image->hasAlpha);
  EXPECT_EQ(PixelOf(image.get(), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(image.get(), 1, 0), 0x80008000u);
  EXPECT_EQ(PixelOf(image.get(), 0, 1), 0x00000000u);
  // Magenta survives because no mask was passed: a key applies only when asked for.
  EXPECT_EQ(PixelOf(image.get(), 1, 1), 0xFFFF00FFu);
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(STRINGorID(105u), L"PNG")));
  EXPECT_FALSE(ImagePtr(CRenderEngine::LoadImage(STRINGorID(104u), L"GIF")));
}

TEST(ImageLoading, StringOrIdKeepsOnlyTheLowSixteenBits) {
  EXPECT_TRUE(STRINGorID(104u).IsId());
  // 0x10068 loses its upper half and becomes 0x68, which is 104. The string "104" below stays a
  // string and is not turned into a number.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(STRINGorID(0x10068u).value), 0x68u);
  EXPECT_FALSE(STRINGorID(L"104").IsId());
}

TEST(ImageLoading, IconBecomesAnOpaquePicture) {
  // A 16 x 16 icon, opaque green.
  std::vector<DWORD> colour(16 * 16, 0xFF00C000);
  HBITMAP colourBitmap = ::CreateBitmap(16, 16, 1, 32, colour.data());
  // One bit per pixel makes 2 bytes a row and 32 in all; zero bits mean that no pixel lets the
  // background through.
  std::vector<BYTE> andMask(16 * 16 / 8, 0);
  HBITMAP maskBitmap = ::CreateBitmap(16, 16, 1, 1, andMask.data());
  ICONINFO info = {TRUE, 0, 0, maskBitmap, colourBitmap};
  // The icon gets its own copies of both bitmaps, so they can be deleted straight away.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colourBitmap);
  ::DeleteObject(maskBitmap);
  ASSERT_NE(icon, nullptr);
  // The icon is destroyed before the picture is looked at, so the picture must own its bitmap.
  ImagePtr image(CRenderEngine::LoadImageFromHICON(icon));
  ::DestroyIcon(icon);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 16);
  EXPECT_FALSE(image->hasAlpha);
  testsupport::CDibCanvas canvas(16, 16, 0xFF0000FF);
  const RECT all = {0, 0, 16, 16};
  CRenderEngine::DrawImage(canvas.DC(), image->bitmap, all, all, all, RECT(), false);
  // Only the colour is compared, not the top byte. The canvas starts blue, so an undrawn pixel
  // would show as 0x0000FF.
  EXPECT_EQ(canvas.Pixel(8, 8) & 0xFFFFFF, 0x00C000u);
  EXPECT_EQ(CRenderEngine::LoadImageFromHICON(nullptr), nullptr);
}

TEST(ImageLoading, FreeImageDeletesTheBitmap) {
  TImageInfo* image = testsupport::MakeImage(1, 1, {0xFF000000});
  ASSERT_NE(image, nullptr);
  // The handle is copied first because the structure may not be read after FreeImage.
  HBITMAP bitmap = image->bitmap;
  CRenderEngine::FreeImage(image);
  EXPECT_EQ(::GetObjectType(bitmap), 0u);
  CRenderEngine::FreeImage(nullptr);
}

}  // namespace
