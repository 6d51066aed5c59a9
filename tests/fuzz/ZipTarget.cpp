// The ZIP reader: open from memory, list, read every entry, read one again in small pieces,
// and now and then the same archive from a file. Whatever an entry delivers as a success
// must be exactly the bytes its central directory record describes.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/LittleEndian.h"
#include "engine/markup/ZipArchive.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/GuardedInput.h"

using namespace SkinUI;

namespace fuzz {

namespace {

// Entries larger than this are listed but not read: the engine's own readers refuse
// documents above 4 MiB, and reading more only costs time.
const DWORD kMaxEntryRead = 4 * 1024 * 1024;
const DWORD kPieceSize = 1000;

// An independent reading of the central directory (the format's rules, not the reader's
// code): size and checksum of each entry, for checking what the reader delivers.
struct TRecord {
  DWORD crc;
  DWORD uncompressedSize;
};

std::vector<TRecord> CentralRecords(const uint8_t* data, size_t size) {
  std::vector<TRecord> records;
  if (size < 22) return records;
  const size_t lowest = size > 65535 + 22 ? size - (65535 + 22) : 0;
  size_t end = 0;
  bool found = false;
  for (size_t at = size - 22 + 1; at-- > lowest;) {
    if (ReadLe32(data + at) == 0x06054b50) {
      end = at;
      found = true;
      break;
    }
  }
  if (!found) return records;
  const DWORD directorySize = ReadLe32(data + end + 12);
  const DWORD directoryOffset = ReadLe32(data + end + 16);
  const WORD count = ReadLe16(data + end + 10);
  if (static_cast<uint64_t>(directoryOffset) + directorySize > end) return records;
  size_t at = end - directorySize;
  for (WORD i = 0; i < count; ++i) {
    if (end - at < 46 || ReadLe32(data + at) != 0x02014b50) break;
    const size_t length = 46 + size_t{ReadLe16(data + at + 28)} + ReadLe16(data + at + 30) +
                          ReadLe16(data + at + 32);
    if (end - at < length) break;
    records.push_back(TRecord{ReadLe32(data + at + 16), ReadLe32(data + at + 24)});
    at += length;
  }
  return records;
}


struct TEntryResult {
  bool read = false;
  std::string bytes;
};

std::vector<TEntryResult> ReadArchive(HZIPARCHIVE archive, const std::vector<TRecord>& records,
                                      const char* how) {
  std::vector<TEntryResult> results;
  const int count = ZipArchiveGetEntryCount(archive);
  if (count < 0 || static_cast<size_t>(count) > records.size()) {
    Fault(std::string(how) + ": more entries listed than the central directory holds");
    return results;
  }
  for (int i = 0; i < count; ++i) {
    TEntryResult result;
    ZipArchiveEntry entry;
    if (ZipArchiveGetEntry(archive, i, &entry) != ZIP_OK || entry.index != i) {
      Fault(std::string(how) + ": a listed entry cannot be described");
      results.push_back(result);
      continue;
    }
    if (wcsnlen(entry.name, MAX_PATH) == MAX_PATH) Fault(std::string(how) + ": unterminated name");
    if (entry.uncompressedSize != records[i].uncompressedSize) {
      Fault(std::string(how) + ": described size differs from the central directory");
    }
    // A name found must be that of the entry found.
    int index = -1;
    ZipArchiveEntry same;
    if (entry.name[0] != L'\0' &&
        ZipArchiveFind(archive, entry.name, false, &index, &same) == ZIP_OK &&
        (index < 0 || index > i || wcscmp(same.name, entry.name) != 0)) {
      Fault(std::string(how) + ": finding an entry by its name answers another one");
    }
    const DWORD size = entry.uncompressedSize;
    // The destination ends at an inaccessible page: writing past the length given faults.
    uint8_t* buffer = size <= kMaxEntryRead ? GuardedSpace(kCopySlot, size) : nullptr;
    if (buffer != nullptr) {
      const ZIPRESULT got = ZipArchiveExtract(archive, i, buffer, size, ZIP_SOURCE_MEMORY);
      if (got == ZIP_OK || got == ZIP_MORE) {
        result.read = true;
        result.bytes.assign(reinterpret_cast<const char*>(buffer), size);
        if (crc32(0, buffer, size) != records[i].crc) {
          Fault(std::string(how) + ": an entry read as a success does not match its checksum");
        }
        if (got == ZIP_OK && size != 0) {
          Fault(std::string(how) + ": bytes delivered but reported as the end");
        }
      } else if (got != ZIP_ENTRY_FAILED) {
        Fault(std::string(how) + ": extraction failed with an unexpected code");
      }
    }
    results.push_back(result);
  }
  return results;
}

// The first entry that read whole is read again in small pieces, after finding it anew;
// the pieces must make up the same bytes.
void ReadAgainInPieces(HZIPARCHIVE archive, const std::vector<TEntryResult>& results) {
  for (size_t i = 0; i < results.size(); ++i) {
    if (!results[i].read || results[i].bytes.size() > 64 * 1024) continue;
    ZipArchiveEntry entry;
    if (ZipArchiveGetEntry(archive, static_cast<int>(i), &entry) != ZIP_OK) return;
    int index = -1;
    if (ZipArchiveFind(archive, entry.name, false, &index, &entry) != ZIP_OK ||
        index != static_cast<int>(i)) {
      return;  // a name that does not survive the code page, or an earlier entry of that name
    }
    std::string again;
    for (;;) {
      uint8_t* buffer = GuardedSpace(kCopySlot, kPieceSize);
      const ZIPRESULT got = ZipArchiveExtract(archive, index, buffer, kPieceSize, ZIP_SOURCE_MEMORY);
      if (got == ZIP_MORE) {
        const size_t piece = std::min<size_t>(kPieceSize, results[i].bytes.size() - again.size());
        again.append(reinterpret_cast<const char*>(buffer), piece);
        if (again.size() > results[i].bytes.size()) break;
        continue;
      }
      if (got != ZIP_OK) {
        Fault("an entry that read whole fails when read in pieces");
        return;
      }
      break;
    }
    if (again != results[i].bytes) Fault("an entry read twice gives different bytes");
    return;
  }
}

void Run(const uint8_t* data, size_t size) {
  const std::vector<TRecord> records = CentralRecords(data, size);
  HZIPARCHIVE archive =
      ZipArchiveOpen(const_cast<uint8_t*>(data), static_cast<DWORD>(size), ZIP_SOURCE_MEMORY);
  std::vector<TEntryResult> fromMemory;
  if (archive != nullptr) {
    fromMemory = ReadArchive(archive, records, "memory");
    ReadAgainInPieces(archive, fromMemory);
    if (ZipArchiveClose(archive) != ZIP_OK) Fault("closing an open archive failed");
  }
  // The file reader reads in blocks of its own; it must deliver what the memory one does.
  if (!OneInputIn(data, size, 16)) return;
  const std::wstring path = ScratchFolder() + L"\\archive.zip";
  if (!WriteScratchFile(path, std::string(reinterpret_cast<const char*>(data), size))) return;
  HZIPARCHIVE file = ZipArchiveOpen(const_cast<wchar_t*>(path.c_str()), 0, ZIP_SOURCE_FILE);
  if ((file != nullptr) != (archive != nullptr)) {
    Fault("the archive opens from memory but not from a file, or the other way round");
  }
  if (file == nullptr) return;
  const std::vector<TEntryResult> fromFile = ReadArchive(file, records, "file");
  ZipArchiveClose(file);
  if (fromFile.size() != fromMemory.size()) {
    Fault("a file and memory list different entries");
    return;
  }
  for (size_t i = 0; i < fromFile.size(); ++i) {
    if (fromFile[i].read != fromMemory[i].read || fromFile[i].bytes != fromMemory[i].bytes) {
      Fault("an entry reads differently from a file and from memory");
    }
  }
}

std::vector<TField> ZipFields(const std::string& input) {
  std::vector<TField> fields;
  const auto add = [&](size_t at, int width) {
    if (at + width <= input.size()) fields.push_back(TField{at, width, false});
  };
  for (size_t at = 0; at + 4 <= input.size(); ++at) {
    if (input[at] != 'P' || input[at + 1] != 'K') continue;
    const char a = input[at + 2], b = input[at + 3];
    if (a == 3 && b == 4) {  // local header: flags, method, crc, sizes, name and extra lengths
      for (size_t off : {6, 8}) add(at + off, 2);
      for (size_t off : {14, 18, 22}) add(at + off, 4);
      for (size_t off : {26, 28}) add(at + off, 2);
    } else if (a == 1 && b == 2) {  // central header
      for (size_t off : {8, 10}) add(at + off, 2);
      for (size_t off : {16, 20, 24}) add(at + off, 4);
      for (size_t off : {28, 30, 32, 34}) add(at + off, 2);
      for (size_t off : {38, 42}) add(at + off, 4);
    } else if (a == 5 && b == 6) {  // end record
      for (size_t off : {4, 6, 8, 10}) add(at + off, 2);
      for (size_t off : {12, 16}) add(at + off, 4);
      add(at + 20, 2);
    }
  }
  return fields;
}

}  // namespace

TFuzzTarget ZipTarget() {
  TFuzzTarget target;
  target.name = "zip";
  target.setUp = nullptr;
  target.run = &Run;
  target.seeds = nullptr;
  target.sourceSeeds = {};
  target.buildSeeds = {L"tests\\markup-archives", L"tests\\fuzz-seeds\\zip"};
  target.hints.fields = &ZipFields;
  target.hints.dictionary = {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4),
                             std::string("PK\x05\x06", 4), std::string("UT\x05\x00", 4),
                             std::string("\x00\x00", 2),   std::string("\xFF\xFF\xFF\xFF", 4)};
  return target;
}

}  // namespace fuzz
