// An icon file (.ico) taken apart into what a program's icon resources hold: one RT_ICON
// resource per image and an RT_GROUP_ICON directory that names them by identifier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconFileImage {
  unsigned width;   // 256 for the directory's 0
  unsigned height;  // likewise
  unsigned bitCount;
  std::string bytes;  // the image as the file holds it (DIB or PNG), an RT_ICON resource
};

// Reads an icon file. False, with `error` saying why, when it is not one: no icon header,
// no images, an image outside the file, or an image that is neither a DIB nor a PNG.
bool ReadIconFile(const std::string& file, std::vector<IconFileImage>& images,
                  std::wstring& error);

// The RT_GROUP_ICON resource for `images`, the i-th named by identifier `ids[i]`.
std::string MakeIconGroup(const std::vector<IconFileImage>& images,
                          const std::vector<uint16_t>& ids);

// The icon identifiers an RT_GROUP_ICON resource names (none when it is malformed).
std::vector<uint16_t> IconGroupIds(const void* group, size_t size);
