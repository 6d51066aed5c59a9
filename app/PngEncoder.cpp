#include "app/PngEncoder.h"

#include <zlib.h>

#include <new>
#include <vector>

namespace {

void PutBigEndian(std::string& out, unsigned long value) {
  out.push_back(static_cast<char>((value >> 24) & 0xFF));
  out.push_back(static_cast<char>((value >> 16) & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::string& out, const char type[4], const unsigned char* data, size_t size) {
  PutBigEndian(out, static_cast<unsigned long>(size));
  const size_t start = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  const uLong crc =
      crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(size + 4));
  PutBigEndian(out, crc);
}

}  // namespace

bool EncodePng(int width, int height, const DWORD* pixels, int stride, std::string& png) {
  png.clear();
  // zlib takes the whole picture in one call: its length must fit its counters.
  const unsigned long long rowBytes = 1ull + 3ull * static_cast<unsigned>(width);
  if (width <= 0 || height <= 0 || pixels == nullptr || stride < width ||
      rowBytes * static_cast<unsigned>(height) > 0x7FFFFFFFull) {
    return false;
  }
  try {
    // Filter type 1 (Sub): each byte less the same colour's byte of the pixel to its left.
    std::vector<unsigned char> raw(static_cast<size_t>(rowBytes * static_cast<unsigned>(height)));
    unsigned char* at = raw.data();
    for (int y = 0; y < height; ++y) {
      const DWORD* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
      *at++ = 1;
      DWORD left = 0;
      for (int x = 0; x < width; ++x) {
        const DWORD p = row[x];
        *at++ = static_cast<unsigned char>(((p >> 16) - (left >> 16)) & 0xFF);
        *at++ = static_cast<unsigned char>(((p >> 8) - (left >> 8)) & 0xFF);
        *at++ = static_cast<unsigned char>((p - left) & 0xFF);
        left = p;
      }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK)
      return false;

    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    png.assign(kSignature, 8);
    const unsigned long w = static_cast<unsigned long>(width),
                        h = static_cast<unsigned long>(height);
    const unsigned char header[13] = {
        static_cast<unsigned char>(w >> 24),
        static_cast<unsigned char>(w >> 16),
        static_cast<unsigned char>(w >> 8),
        static_cast<unsigned char>(w),
        static_cast<unsigned char>(h >> 24),
        static_cast<unsigned char>(h >> 16),
        static_cast<unsigned char>(h >> 8),
        static_cast<unsigned char>(h),
        8,  // bits per sample
        2,  // colour type: RGB
        0,  // deflate
        0,  // adaptive filtering (each row names its filter)
        0,  // not interlaced
    };
    PutChunk(png, "IHDR", header, sizeof header);
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
  } catch (const std::bad_alloc&) {
    png.clear();
    return false;
  }
}
