#include "engine/render/DecoderGuards.h"

#include <cstdint>

namespace SkinUI {

namespace {

// Pictures are refused above this side anyway; a BMP claiming more is not scanned.
const int64_t kMaxSide = 16384;

// A BMP with a colour table names each pixel's colour by its index in the table. The
// decoder gives indices past the end of a short table the colours of whatever its memory
// held, so the same file would not load as the same picture twice: such a file is refused.
// The positions are the decoder's own: the table's length follows from where the pixels
// start, the pixels are read from there row by row, and bytes past the end read as 0.
bool BmpIndicesWithinPalette(const BYTE* data, size_t size) {
  if (size < 30 || data[0] != 'B' || data[1] != 'M') return true;
  const auto le16 = [&](size_t at) { return static_cast<int>(data[at] | data[at + 1] << 8); };
  const auto le32 = [&](size_t at) {
    const uint32_t value = static_cast<uint32_t>(le16(at)) | static_cast<uint32_t>(le16(at + 2)) << 16;
    return static_cast<int32_t>(value);
  };
  const int offset = le32(10);
  const int header = le32(14);
  const bool core = header == 12;
  const int64_t width = core ? le16(18) : le32(18);
  const int64_t rawHeight = core ? static_cast<int16_t>(le16(20)) : le32(22);
  const int bpp = le16(core ? 24 : 28);
  if (bpp != 1 && bpp != 4 && bpp != 8) return true;  // no colour table
  const int entries = core ? (offset - 14 - 24) / 3 : (offset - 14 - header) >> 2;
  // A table that starts after the pixels has no entries at all (the decoder reads none).
  if (entries <= 0) return false;
  if (entries > 256 || entries >= (1 << bpp)) return true;
  const int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return true;
  const int64_t rowBytes = bpp == 8 ? width : bpp == 4 ? (width + 1) / 2 : (width + 7) / 8;
  const int64_t stride = rowBytes + ((-rowBytes) & 3);
  const int64_t start = offset >= 14 + header + entries * (core ? 3 : 4) ? offset : int64_t{-1};
  if (start < 0) return true;  // the decoder then reads nothing but zeros
  for (int64_t y = 0; y < height; ++y) {
    const int64_t row = start + y * stride;
    if (row >= static_cast<int64_t>(size)) break;
    for (int64_t x = 0; x < width; ++x) {
      const int64_t at = row + (bpp == 8 ? x : bpp == 4 ? x / 2 : x / 8);
      const int byte = at < static_cast<int64_t>(size) ? data[at] : 0;
      const int index = bpp == 8 ? byte : bpp == 4 ? (x % 2 == 0 ? byte >> 4 : byte & 15)
                                                   : (byte >> (7 - x % 8)) & 1;
      if (index >= entries) return false;
    }
  }
  return true;
}

// The JPEG decoder builds each Huffman table of a DHT segment into arrays of 256 codes
// without checking that the segment's sixteen code counts add up to no more: a damaged or
// hostile table writes past them. Every place where the decoder could read a DHT segment
// (the bytes FF C4) is checked, with the decoder's own reading of the segment's length and
// tables; bytes past the end read as 0, as the decoder reads them.
bool JpegHuffmanTablesFit(const BYTE* data, size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return true;
  const auto at = [&](size_t i) { return i < size ? data[i] : 0; };
  for (size_t marker = 2; marker + 1 < size; ++marker) {
    if (data[marker] != 0xFF || data[marker + 1] != 0xC4) continue;
    int64_t left = ((at(marker + 2) << 8) | at(marker + 3)) - 2;
    size_t table = marker + 4;
    while (left > 0) {
      const int kind = at(table);
      if ((kind >> 4) > 1 || (kind & 15) > 3) break;  // the decoder stops here
      int codes = 0;
      for (size_t i = 1; i <= 16; ++i) codes += at(table + i);
      if (codes > 256) return false;
      table += 17 + codes;
      left -= 17 + codes;
    }
  }
  return true;
}

}  // namespace

bool IsSafeToDecode(const BYTE* data, size_t size) {
  return data != nullptr && BmpIndicesWithinPalette(data, size) && JpegHuffmanTablesFit(data, size);
}

}  // namespace SkinUI
