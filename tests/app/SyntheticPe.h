// Builds the bytes of a minimal PE file for tests of the trailer's offset: a DOS header,
// the PE signature, a file header, an optional header of the given size (filled with 0xEE
// so that a reader looking for the section table in the wrong place finds nonsense), the
// section table and the sections' raw data.
#pragma once

#include <cstdint>
#include <cstring>

#include <string>
#include <vector>

namespace testpe {

struct Section {
  uint32_t pointerToRawData;
  uint32_t sizeOfRawData;
};

constexpr uint32_t kPeOffset = 0x80;
constexpr uint16_t kPe32OptionalHeader = 224;
constexpr uint16_t kPe32PlusOptionalHeader = 240;

inline void PutU16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where the optional header keeps its count of data directories (they follow it).
inline size_t DirectoryCountField(uint16_t optionalHeaderSize) {
  return optionalHeaderSize == kPe32OptionalHeader ? 92 : 108;
}

// Names a certificate table at `offset`, `length` bytes long, in the security directory.
inline void SetCertificateTable(std::string& image, uint16_t optionalHeaderSize, uint32_t offset,
                                uint32_t length) {
  const size_t entry = kPeOffset + 24 + DirectoryCountField(optionalHeaderSize) + 4 + 4 * 8;
  PutU32(image, entry, offset);
  PutU32(image, entry + 4, length);
}

// The headers alone, or, with `withData`, the whole file up to the end of the sections'
// raw data (each section's bytes are 'S').
inline std::string MakeImage(uint16_t optionalHeaderSize, const std::vector<Section>& sections,
                             bool withData = true) {
  const size_t table = kPeOffset + 24 + optionalHeaderSize;
  size_t size = table + sections.size() * 40;
  if (withData) {
    for (const Section& s : sections) {
      if (s.sizeOfRawData && s.pointerToRawData + s.sizeOfRawData > size) {
        size = s.pointerToRawData + s.sizeOfRawData;
      }
    }
  }
  std::string bytes(size, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutU32(bytes, 0x3C, kPeOffset);
  memcpy(&bytes[kPeOffset], "PE\0\0", 4);
  PutU16(bytes, kPeOffset + 4, optionalHeaderSize == kPe32OptionalHeader ? 0x14C : 0x8664);
  PutU16(bytes, kPeOffset + 6, static_cast<uint16_t>(sections.size()));
  PutU16(bytes, kPeOffset + 20, optionalHeaderSize);
  memset(&bytes[kPeOffset + 24], 0xEE, optionalHeaderSize);
  if (optionalHeaderSize >= 2) {
    PutU16(bytes, kPeOffset + 24, optionalHeaderSize == kPe32OptionalHeader ? 0x10B : 0x20B);
  }
  // Sixteen empty data directories, as a linker writes them: nothing is signed.
  const size_t directories = kPeOffset + 24 + DirectoryCountField(optionalHeaderSize);
  if (optionalHeaderSize == kPe32OptionalHeader || optionalHeaderSize == kPe32PlusOptionalHeader) {
    PutU32(bytes, directories, 16);
    memset(&bytes[directories + 4], 0, 16 * 8);
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t entry = table + i * 40;
    memcpy(&bytes[entry], ".sect\0\0\0", 8);
    PutU32(bytes, entry + 16, sections[i].sizeOfRawData);
    PutU32(bytes, entry + 20, sections[i].pointerToRawData);
    if (withData && sections[i].sizeOfRawData) {
      memset(&bytes[sections[i].pointerToRawData], 'S', sections[i].sizeOfRawData);
    }
  }
  return bytes;
}

}  // namespace testpe
