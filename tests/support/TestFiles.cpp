/*
 * Builds PNG and ZIP files byte by byte in strings, turns PNGs into engine pictures and reads
 * their pixels back. A PNG grows front to back: PngStart writes the signature and IHDR, then
 * PutChunk appends the Deflate output as IDAT and an empty IEND. MakeImage hands such a PNG to the
 * engine's decoder. The ZIP writer fills two strings side by side, one for the entries and one for
 * the directory, and joins them at the end.
 */
#include "support/TestFiles.h"

#include <zlib.h>

#include "engine/render/RenderEngine.h"

namespace testsupport {

namespace {

// Most significant byte first, as PNG stores its integers: 13 becomes 00 00 00 0D.
void PutBigEndian(std::string& out, uLong value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

// Exactly four characters of `type` are read. The length counts the data alone, while the CRC
// covers type and data: the 13 bytes of an IHDR give length 13 and a CRC over 17 bytes.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uLong>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(
      out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

std::string PngStart(int width, int height, int colourType, int depth, int interlace) {
  std::string ihdr;
  PutBigEndian(ihdr, static_cast<uLong>(width));
  PutBigEndian(ihdr, static_cast<uLong>(height));
  ihdr += static_cast<char>(depth);
  ihdr += static_cast<char>(colourType);
  ihdr += std::string(2, '\0');  // deflate, adaptive filtering
  ihdr += static_cast<char>(interlace);
  // The signature holds no zero byte, so the string made from this literal keeps all eight bytes.
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  return png;
}

std::string Deflate(const std::string& raw) {
  // `size` goes in as the room available, here zlib's worst case, and comes out as the length
  // used, to which the string is then cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  return packed;
}

// `argb` must hold at least width * height values. Each row takes 1 + 4 * width bytes before
// packing, so a 2 x 2 picture gives 18.
std::string EncodePng(int width, int height, const std::vector<DWORD>& argb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const DWORD p = argb[static_cast<size_t>(y) * width + x];
      // The alpha moves from the top byte to the end: 0x80FF0000 is written as FF 00 00 80.
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
      raw += static_cast<char>(p >> 24);
    }
  }
  // Colour type 6 at depth 8 is RGBA, which matches the four bytes written per pixel.
  std::string png = PngStart(width, height, 6, 8, 0);
  PutChunk(png, "IDAT", Deflate(raw));
  PutChunk(png, "IEND", "");
  return png;
}

std::string PngWithHeader(int width, int height) {
  std::string png = PngStart(width, height, 6, 8, 0);
  // One filter byte and one four-byte pixel: a whole row at width 1, and too little for any larger
  // width.
  PutChunk(png, "IDAT", Deflate(std::string(5, '\0')));
  PutChunk(png, "IEND", "");
  return png;
}

namespace {

void PutLittleEndian(std::string& out, uLong value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string archive, directory;
  for (const auto& entry : entries) {
    const std::string& name = entry.first;
    const std::string& data = entry.second;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    // Taken before the local header is written, because the directory points at the header's first
    // byte. After a first entry "a" with 3 bytes of data the next offset is 30 + 1 + 3 = 34.
    const uLong offset = static_cast<uLong>(archive.size());
    PutLittleEndian(archive, 0x04034b50, 4);
    PutLittleEndian(archive, 20, 2);  // version needed
    PutLittleEndian(archive, 0, 2);   // flags
    PutLittleEndian(archive, 0, 2);   // stored
    PutLittleEndian(archive, 0, 4);   // time and date
    PutLittleEndian(archive, crc, 4);
    // The packed and unpacked sizes are equal because the data is stored as it is.
    PutLittleEndian(archive, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(archive, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(archive, static_cast<uLong>(name.size()), 2);
    PutLittleEndian(archive, 0, 2);  // extra field
    archive += name + data;
    PutLittleEndian(directory, 0x02014b50, 4);
    PutLittleEndian(directory, 20, 2);  // version made by
    PutLittleEndian(directory, 20, 2);  // version needed
    PutLittleEndian(directory, 0, 2);
    PutLittleEndian(directory, 0, 2);
    PutLittleEndian(directory, 0, 4);
    PutLittleEndian(directory, crc, 4);
    PutLittleEndian(directory, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(directory, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(directory, static_cast<uLong>(name.size()), 2);
    PutLittleEndian(directory, 0, 2);  // extra field
    PutLittleEndian(directory, 0, 2);  // comment
    PutLittleEndian(directory, 0, 2);  // disk
    PutLittleEndian(directory, 0, 2);  // internal attributes
    PutLittleEndian(directory, 0, 4);  // external attributes
    PutLittleEndian(directory, offset, 4);
    directory += name;
  }
  // Must be read before the directory is appended, or it would point at the archive's end.
  const uLong directoryOffset = static_cast<uLong>(archive.size());
  archive += directory;
  PutLittleEndian(archive, 0x06054b50, 4);
  PutLittleEndian(archive, 0, 2);
  PutLittleEndian(archive, 0, 2);
  // The number of entries on this disk and in total, the same for a single-disk archive.
  PutLittleEndian(archive, static_cast<uLong>(entries.size()), 2);
  PutLittleEndian(archive, static_cast<uLong>(entries.size()), 2);
  PutLittleEndian(archive, static_cast<uLong>(directory.size()), 4);
  PutLittleEndian(archive, directoryOffset, 4);
  PutLittleEndian(archive, 0, 2);
  return archive;
}

SkinUI::TImageInfo* MakeImage(int width, int height, const std::vector<DWORD>& argb) {
  const std::string png = EncodePng(width, height, argb);
  return SkinUI::CRenderEngine::LoadImageFromMemory(png.data(), png.size());
}

std::vector<DWORD> ImagePixels(const SkinUI::TImageInfo* image) {
  DIBSECTION section = {};
  // A bitmap that is not a DIB section leaves bmBits null, so it too gives an empty result.
  if (image == nullptr || ::GetObjectW(image->bitmap, sizeof section, &section) == 0 ||
      section.dsBm.bmBits == nullptr) {
    return {};
  }
  const DWORD* bits = static_cast<const DWORD*>(section.dsBm.bmBits);
  // Reads the memory as 32 bits per pixel, where rows follow each other without padding.
  return std::vector<DWORD>(bits, bits + static_cast<size_t>(image->width) * image->height);
}

void ImageDeleter::operator()(SkinUI::TImageInfo* image) const {
  SkinUI::CRenderEngine::FreeImage(image);
}

}  // namespace testsupport
