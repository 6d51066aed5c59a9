/*
 * Builds small icon files in memory and checks how ReadIconFile splits them into images and how
 * MakeIconGroup and IconGroupIds carry those images' resource ids. Le16 and Le32 append
 * little-endian numbers, Dib makes an image body, and IconFile joins header, directory and bodies.
 * One test follows good images from file to group and back to ids; the other feeds damaged files
 * and looks for the reason in the error text.
 */
#include "app/IconFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Le16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Le32(std::string& out, uint32_t v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

// A 40-byte bitmap header of `bits` bits and some bytes after it, or a PNG signature.
std::string Dib(unsigned bits) {
  std::string image;
  Le32(image, 40);
  // Ten zero bytes stand for width, height and planes, which puts the bit count at byte 14 of the
  // header.
  image += std::string(10, '\0');
  Le16(image, bits);
  image += std::string(24 + 16, 'p');
  return image;
}

// An icon file: header, directory of `images` (width byte, height byte, bit count), data.
std::string IconFile(const std::vector<std::pair<unsigned, std::string>>& images) {
  std::string file;
  Le16(file, 0);
  Le16(file, 1);
  Le16(file, static_cast<unsigned>(images.size()));
  // Image data starts right behind the directory: with two images the first lies at 6 + 2 * 16 =
  // 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const auto& image : images) {
    file.push_back(static_cast<char>(image.first));
    file.push_back(static_cast<char>(image.first));
    file.push_back(0);
    file.push_back(0);
    Le16(file, 1);
    Le16(file, 32);
    Le32(file, static_cast<uint32_t>(image.second.size()));
    Le32(file, offset);
    offset += static_cast<uint32_t>(image.second.size());
  }
  for (const auto& image : images) file += image.second;
  return file;
}

TEST(IconFile, ImagesBecomeResourcesAndTheGroupNamesThem) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a png";
  const std::string file = IconFile({{16, Dib(32)}, {0, png}});
  std::vector<IconFileImage> images;
  std::wstring error;
  ASSERT_TRUE(ReadIconFile(file, images, error)) << error.c_str();
  ASSERT_EQ(2u, images.size());
  EXPECT_EQ(16u, images[0].width);
  EXPECT_EQ(Dib(32), images[0].bytes);
  EXPECT_EQ(256u, images[1].width);  // 0 in the directory
  EXPECT_EQ(png, images[1].bytes);

  const std::string group = MakeIconGroup(images, {7, 9});
  // A group entry takes 14 bytes, not the file's 16, because a 2-byte id replaces the 4-byte
  // offset.
  ASSERT_EQ(6u + 2 * 14, group.size());
  EXPECT_EQ(16, group[6]);
  EXPECT_EQ(0, group[6 + 14]);  // 256 is written as 0
  EXPECT_EQ((std::vector<uint16_t>{7, 9}), IconGroupIds(group.data(), group.size()));
  EXPECT_TRUE(IconGroupIds(group.data(), group.size() - 1).empty());
}

TEST(IconFile, RefusesWhatIsNotAnIconFile) {
  std::string outside = IconFile({{16, Dib(32)}});
  // The directory still promises 56 bytes from offset 22, so the image would end at 78 in a
  // 77-byte file.
  outside.resize(outside.size() - 1);
  struct Case {
    const char* name;
    std::string file;
    const wchar_t* says;
  };
  const Case cases[] = {
      {"empty", "", L"not an icon file"},
      {"a cursor", std::string("\0\0\2\0\1\0", 6), L"not an icon file"},
      {"no images", std::string("\0\0\1\0\0\0", 6), L"no images"},
      {"directory cut", std::string("\0\0\1\0\2\0", 6) + std::string(20, '\0'), L"cut short"},
      {"image outside the file", outside, L"outside the file"},
      {"neither bitmap nor PNG", IconFile({{16, std::string(60, 'x')}}), L"neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One element is put in beforehand, so the size check below shows that a refused file leaves
    // the caller's list alone.
    std::vector<IconFileImage> images(1);
    std::wstring error;
    EXPECT_FALSE(ReadIconFile(c.file, images, error));
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
    EXPECT_EQ(1u, images.size());
  }
}

}  // namespace
