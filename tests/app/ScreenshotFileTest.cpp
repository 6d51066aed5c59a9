// Where a screenshot goes: the folder named after the client (whatever the name holds, one
// folder inside Pictures), the file named after the local time, and a picture that is there
// never replaced; and the PNG written is the picture.
#include "app/ScreenshotFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PngEncoder.h"
#include "engine/render/RenderEngine.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

namespace {

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

TEST(ScreenshotFile, TheFolderIsOneSafeComponentMadeFromTheClientName) {
  const std::wstring longName(200, L'x');
  struct Case {
    const wchar_t* name;
    std::wstring folder;
  } cases[] = {
      {L"\x661F\x6CB3\x5F81\x9014", L"\x661F\x6CB3\x5F81\x9014"},
      {L"Northwind Online", L"Northwind Online"},
      {L"Global\\Northwind", L"Global_Northwind"},
      {L"a/b:c*d?e\"f<g>h|i", L"a_b_c_d_e_f_g_h_i"},
      {L"tab\there", L"tab_here"},
      {L"..", L"MicroClient"},
      {L".", L"MicroClient"},
      {L"name. . ", L"name"},
      {L"", L"MicroClient"},
      {nullptr, L"MicroClient"},
      {L"   ", L"MicroClient"},
      {L"CON", L"CON_"},
      {L"nul.txt", L"nul_.txt"},
      {L"Aux.game.cn", L"Aux_.game.cn"},
      {L"con .x", L"con _.x"},
      {L"com1", L"com1_"},
      {L"LPT9", L"LPT9_"},
      {L"COM10", L"COM10"},
      {L"CONSOLE", L"CONSOLE"},
      {longName.c_str(), std::wstring(120, L'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? Narrow(c.name) : "null");
    EXPECT_EQ(c.folder, ScreenshotFolderName(c.name));
  }
}

TEST(ScreenshotFile, FilesAreNamedAfterTheLocalTimeAndNumberedWithinASecond) {
  SYSTEMTIME time = {};
  time.wYear = 2027;
  time.wMonth = 1;
  time.wDay = 4;
  time.wHour = 9;
  time.wMinute = 5;
  time.wSecond = 7;
  EXPECT_EQ(std::wstring(L"20270104-090507.png"), ScreenshotFileName(time, 1));
  EXPECT_EQ(std::wstring(L"20270104-090507-2.png"), ScreenshotFileName(time, 2));
  EXPECT_EQ(std::wstring(L"20270104-090507-13.png"), ScreenshotFileName(time, 13));
}

TEST(ScreenshotFile, APictureThatIsThereIsNeverReplaced) {
  const std::wstring folder = testpaths::ScratchDir() + L"\\shots \x661F";
  SYSTEMTIME time = {};
  time.wYear = 2027;
  time.wMonth = 12;
  time.wDay = 31;
  time.wHour = 23;
  time.wMinute = 59;
  time.wSecond = 59;
  DWORD error = 1;
  // The folder is made for the first one.
  const std::wstring first = SaveScreenshotFile(folder, time, "first", error);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), error);
  EXPECT_EQ(folder + L"\\20271231-235959.png", first);
  const std::wstring second = SaveScreenshotFile(folder, time, "second", error);
  EXPECT_EQ(folder + L"\\20271231-235959-2.png", second);
  // A file of the next name, made by someone else, is passed over too.
  ASSERT_TRUE(testpaths::WriteFileBytes(folder + L"\\20271231-235959-3.png", "theirs", 6));
  const std::wstring fourth = SaveScreenshotFile(folder, time, "fourth", error);
  EXPECT_EQ(folder + L"\\20271231-235959-4.png", fourth);
  EXPECT_EQ("first", testpaths::ReadFileBytes(first));
  EXPECT_EQ("second", testpaths::ReadFileBytes(second));
  EXPECT_EQ("theirs", testpaths::ReadFileBytes(folder + L"\\20271231-235959-3.png"));
  EXPECT_EQ("fourth", testpaths::ReadFileBytes(fourth));

  // A folder that cannot be made says why, and writes nothing.
  const std::wstring blocked = folder + L"\\20271231-235959.png\\inside";
  EXPECT_TRUE(SaveScreenshotFile(blocked, time, "none", error).empty());
  EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), error);
  EXPECT_TRUE(SaveScreenshotFile(L"", time, "none", error).empty());
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), error);
}

TEST(ScreenshotFile, ThePngHoldsThePicturesPixels) {
  // Rows of a 32-bit DIB section (the top byte is not written), with a stride wider than the
  // picture, as part of a larger one.
  const int width = 5, height = 3, stride = 7;
  std::vector<DWORD> pixels(stride * height, 0xFFABCDEF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[y * stride + x] =
          0x7F000000u | static_cast<DWORD>((x * 50) << 16 | (y * 90) << 8 | (x ^ y) * 20);
  }
  std::string png;
  ASSERT_TRUE(EncodePng(width, height, pixels.data(), stride, png));
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
  testsupport::ImagePtr image(SkinUI::CRenderEngine::LoadImageFromMemory(png.data(), png.size()));
  ASSERT_NE(nullptr, image.get());
  ASSERT_EQ(width, image->width);
  ASSERT_EQ(height, image->height);
  const std::vector<DWORD> read = testsupport::ImagePixels(image.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(0xFF000000u | (pixels[y * stride + x] & 0x00FFFFFF), read[y * width + x])
          << x << "," << y;
    }
  }
  for (const int size : {0, -1}) {
    EXPECT_FALSE(EncodePng(size, 1, pixels.data(), stride, png));
    EXPECT_TRUE(png.empty());
  }
  EXPECT_FALSE(EncodePng(width, height, nullptr, stride, png));
  EXPECT_FALSE(EncodePng(width, height, pixels.data(), width - 1, png));
}

}  // namespace
