/*
 * Converts between the layout of an icon file and the group directory of icon resources.
 * ReadIconFile validates the file's directory and copies each image out, MakeIconGroup writes a
 * directory for such images, and IconGroupIds reads the identifiers back from one. A group entry
 * ends in a 16-bit identifier where a file entry has a 32-bit offset, hence 14 bytes against 16.
 */
#include "app/IconFile.h"

#include <cstring>

#include "engine/core/LittleEndian.h"

namespace {

using SkinUI::ReadLe16;
using SkinUI::ReadLe32;

constexpr size_t kHeaderSize = 6;      // reserved, type (1 = icon), count
constexpr size_t kFileEntrySize = 16;  // ... bytes in resource, offset in the file
constexpr size_t kGroupEntrySize = 14; // ... bytes in resource, resource identifier
constexpr size_t kDibHeaderSize = 40;

void PutLe16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutLe32(std::string& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace

bool ReadIconFile(const std::string& file, std::vector<IconFileImage>& images,
                  std::wstring& error) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(file.data());
  if (file.size() < kHeaderSize || ReadLe16(bytes) != 0 || ReadLe16(bytes + 2) != 1) {
    error = L"not an icon file (no icon header)";
    return false;
  }
  const unsigned count = ReadLe16(bytes + 4);
  if (count == 0) {
    error = L"the icon file holds no images";
    return false;
  }
  // Checked once so that the loop can read every entry: three images need 6 + 3 * 16 = 54 bytes.
  if (kHeaderSize + uint64_t(count) * kFileEntrySize > file.size()) {
    error = L"the icon file is cut short in its directory";
    return false;
  }
  std::vector<IconFileImage> found;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* entry = bytes + kHeaderSize + i * kFileEntrySize;
    const uint32_t size = ReadLe32(entry + 8);
    const uint32_t offset = ReadLe32(entry + 12);
    const std::wstring which = L"image " + std::to_wstring(i + 1) + L" of the icon file ";
    // The sum is taken in 64 bits; in 32 bits an offset of 0xFFFFFFF0 with a size of 0x20 would
    // wrap to 0x10 and pass.
    if (size == 0 || uint64_t(offset) + size > file.size()) {
      error = which + L"lies outside the file";
      return false;
    }
    const unsigned char* data = bytes + offset;
    const bool png = size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool dib = size >= kDibHeaderSize && ReadLe32(data) == kDibHeaderSize;
    if (!png && !dib) {
      error = which + L"is neither a bitmap nor a PNG picture";
      return false;
    }
    IconFileImage image;
    image.width = entry[0] ? entry[0] : 256;
    image.height = entry[1] ? entry[1] : 256;
    image.bitCount = ReadLe16(entry + 6);
    // When the directory gives no bit count, a bitmap's own header supplies it; a PNG picture
    // keeps 0.
    if (image.bitCount == 0 && dib) image.bitCount = ReadLe16(data + 14);
    image.bytes.assign(file, offset, size);
    found.push_back(image);
  }
  // The caller's list changes only here, so a failure at any image leaves it as it was.
  images.swap(found);
  return true;
}

std::string MakeIconGroup(const std::vector<IconFileImage>& images,
                          const std::vector<uint16_t>& ids) {
  std::string group;
  PutLe16(group, 0);
  PutLe16(group, 1);
  PutLe16(group, static_cast<unsigned>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconFileImage& image = images[i];
    // The size fields are single bytes, so 256 is stored as 0, the reverse of what ReadIconFile
    // does.
    group.push_back(static_cast<char>(image.width >= 256 ? 0 : image.width));
    group.push_back(static_cast<char>(image.height >= 256 ? 0 : image.height));
    group.push_back(0);  // colour count: 0 for 8 bits and more
    group.push_back(0);
    PutLe16(group, 1);   // planes
    PutLe16(group, image.bitCount);
    PutLe32(group, static_cast<uint32_t>(image.bytes.size()));
    // Images beyond the end of the identifier list get 0, which keeps the entry count true to the
    // header.
    PutLe16(group, i < ids.size() ? ids[i] : 0);
  }
  return group;
}

std::vector<uint16_t> IconGroupIds(const void* group, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(group);
  std::vector<uint16_t> ids;
  if (bytes == nullptr || size < kHeaderSize || ReadLe16(bytes + 2) != 1) return ids;
  const unsigned count = ReadLe16(bytes + 4);
  // A directory cut short gives no identifiers at all, not just those that fit.
  if (kHeaderSize + uint64_t(count) * kGroupEntrySize > size) return ids;
  for (unsigned i = 0; i < count; ++i) {
    // The identifier is the last two bytes of an entry: at byte 18 for the first image, at 32 for
    // the second.
    ids.push_back(ReadLe16(bytes + kHeaderSize + i * kGroupEntrySize + 12));
  }
  return ids;
}
