// Files made on the spot for the tests that load pictures and archives: PNG pictures of
// given pixels, a PNG that only claims a size, and ZIP archives of stored entries.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SkinDefs.h"
#include "engine/render/ImageInfo.h"

namespace testsupport {

// PNG pieces: the signature and an IHDR chunk; a chunk with its length and CRC appended to
// `out`; a zlib stream of `raw`.
std::string PngStart(int width, int height, int colourType, int depth, int interlace);
void PutChunk(std::string& out, const char* type, const std::string& data);
std::string Deflate(const std::string& raw);

// Straight (not premultiplied) RGBA pixels, rows top to bottom, as a PNG file.
std::string EncodePng(int width, int height, const std::vector<DWORD>& argb);
// A PNG whose header claims the given size and whose data is a single empty row.
std::string PngWithHeader(int width, int height);

// A ZIP archive of stored (uncompressed) entries: name and bytes of each.
std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

// A picture of solid colours (0xAARRGGBB, straight alpha), loaded through the decoder.
SkinUI::TImageInfo* MakeImage(int width, int height, const std::vector<DWORD>& argb);

// Every pixel of a loaded picture's section, rows top to bottom (empty when it has none).
std::vector<DWORD> ImagePixels(const SkinUI::TImageInfo* image);

// Owns a decoded picture and frees it through the engine.
struct ImageDeleter {
  void operator()(SkinUI::TImageInfo* image) const;
};
typedef std::unique_ptr<SkinUI::TImageInfo, ImageDeleter> ImagePtr;

}  // namespace testsupport
