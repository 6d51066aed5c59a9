#include "app/TrailerLayout.h"

#include <cstring>

#include "engine/core/LittleEndian.h"

namespace {

// PE layout: the DOS header's pointer to the PE header, the signature and the file header
// that follows it, and one section-table entry.
constexpr size_t kPeHeaderPointer = 0x3C;
constexpr size_t kSignatureSize = 4;
constexpr size_t kSectionCountField = kSignatureSize + 2;
constexpr size_t kOptionalHeaderSizeField = kSignatureSize + 16;
constexpr size_t kFileHeaderEnd = kSignatureSize + 20;
constexpr size_t kSectionEntrySize = 40;
constexpr size_t kSizeOfRawDataField = 16;
constexpr size_t kPointerToRawDataField = 20;
// Optional header: its magic, and where the count of data directories and the directories
// themselves sit in PE32 and PE32+; the security directory is the fifth entry.
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kPe32DirectoryCount = 92;
constexpr size_t kPe32PlusDirectoryCount = 108;
constexpr size_t kDirectoryEntrySize = 8;
constexpr unsigned kSecurityDirectory = 4;

using SkinUI::ReadLe16;
using SkinUI::ReadLe32;

}  // namespace

bool FindTrailerOffset(const void* headers, size_t size, uint32_t& offset,
                       const wchar_t** problem) {
  const wchar_t* unused = nullptr;
  const wchar_t*& why = problem ? *problem : unused;
  const unsigned char* bytes = static_cast<const unsigned char*>(headers);
  if (bytes == nullptr || size < kPeHeaderPointer + 4 || bytes[0] != 'M' || bytes[1] != 'Z') {
    why = L"it has no \"MZ\" header";
    return false;
  }
  const uint64_t pe = ReadLe32(bytes + kPeHeaderPointer);
  if (pe + kFileHeaderEnd > size || memcmp(bytes + pe, "PE\0\0", kSignatureSize) != 0) {
    why = L"it has no PE signature";
    return false;
  }
  const unsigned count = ReadLe16(bytes + pe + kSectionCountField);
  // The optional header is 224 bytes in PE32 and 240 in PE32+; the file header says which.
  const uint64_t table = pe + kFileHeaderEnd + ReadLe16(bytes + pe + kOptionalHeaderSizeField);
  if (count == 0) {
    why = L"it has no sections";
    return false;
  }
  if (table + uint64_t(count) * kSectionEntrySize > size) {
    why = L"its section table lies outside the file";
    return false;
  }

  // The trailer begins where the raw data the section table covers ends. Linkers put the
  // last section's data last, so this is the end of the last entry's data; taking the
  // largest end also holds when the last entry has no raw data.
  uint64_t end = 0;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* entry = bytes + table + uint64_t(i) * kSectionEntrySize;
    const uint32_t rawSize = ReadLe32(entry + kSizeOfRawDataField);
    if (rawSize == 0) continue;
    const uint64_t sectionEnd = uint64_t(ReadLe32(entry + kPointerToRawDataField)) + rawSize;
    if (sectionEnd > end) end = sectionEnd;
  }
  if (end == 0) {
    why = L"none of its sections has data in the file";
    return false;
  }
  if (end > UINT32_MAX) {
    why = L"its sections end beyond 4 GiB";
    return false;
  }
  offset = static_cast<uint32_t>(end);
  return true;
}

bool FindCertificateTable(const void* headers, size_t size, uint32_t& offset, uint32_t& length) {
  uint32_t sectionsEnd = 0;
  if (!FindTrailerOffset(headers, size, sectionsEnd)) return false;
  const unsigned char* bytes = static_cast<const unsigned char*>(headers);
  // FindTrailerOffset has checked that the headers up to the section table lie inside `size`.
  const uint64_t pe = ReadLe32(bytes + kPeHeaderPointer);
  const uint64_t optional = pe + kFileHeaderEnd;
  const uint64_t optionalSize = ReadLe16(bytes + pe + kOptionalHeaderSizeField);
  if (optional + 2 > size || optionalSize < 2) return false;
  const uint16_t magic = ReadLe16(bytes + optional);
  size_t countField = 0;
  if (magic == kPe32Magic) {
    countField = kPe32DirectoryCount;
  } else if (magic == kPe32PlusMagic) {
    countField = kPe32PlusDirectoryCount;
  } else {
    return false;
  }
  const uint64_t directories = countField + 4;
  const uint64_t entry = directories + kSecurityDirectory * kDirectoryEntrySize;
  // The entry must lie inside the optional header, inside the bytes, and be counted.
  if (entry + kDirectoryEntrySize > optionalSize || optional + entry + kDirectoryEntrySize > size) {
    return false;
  }
  if (ReadLe32(bytes + optional + countField) <= kSecurityDirectory) return false;
  // Unlike every other directory, this one holds a file offset, not an address.
  const uint32_t tableOffset = ReadLe32(bytes + optional + entry);
  const uint32_t tableSize = ReadLe32(bytes + optional + entry + 4);
  if (tableOffset == 0 || tableSize == 0) return false;
  offset = tableOffset;
  length = tableSize;
  return true;
}
