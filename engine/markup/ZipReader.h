// The ZIP archive reader behind the ZipArchive* functions: one archive, read from a file,
// a duplicated OS file handle or a caller's memory block (never copied), with one entry
// open for extraction at a time.
//
// Every offset and length taken from the archive is checked against the size of the
// source before anything is read, so truncated or damaged archives fail with a code
// instead of reading past the source.
//
// States of the current entry (one per reader):
//
//   state         | Extract of the same index          | Extract of another index
//   --------------+------------------------------------+---------------------------------
//   none          | open it, then as "open"            | open it, then as "open"
//   open          | deliver up to the buffer's length: | close, open the other, deliver
//                 | bytes -> ZIP_MORE (stays open);    |
//                 | nothing left -> ZIP_OK, none;      |
//                 | damaged -> ZIP_ENTRY_FAILED, none  |
//
// Finding an entry closes the open one, so that a lookup followed by one extraction always
// delivers the entry from its start.
//
// An entry that cannot be opened (local header disagreeing with the central directory,
// a method other than stored or deflated, encryption, data outside the source) leaves
// the state at "none" and answers ZIP_ENTRY_FAILED.
#pragma once

#include <string>
#include <vector>

#include <zlib.h>

#include "engine/markup/ZipArchive.h"

namespace SkinUI {

class CZipReader {
 public:
  CZipReader();
  ~CZipReader();
  CZipReader(const CZipReader&) = delete;
  CZipReader& operator=(const CZipReader&) = delete;

  // Opens the source; ZIP_OK, or the code of the failure with nothing left open.
  ZIPRESULT Open(void* source, DWORD length, DWORD kind);
  ZIPRESULT Find(LPCWSTR name, bool ignoreCase, int* index, ZipArchiveEntry* entry);
  ZIPRESULT GetEntry(int index, ZipArchiveEntry* entry);
  ZIPRESULT Extract(int index, void* destination, DWORD length, DWORD kind);
  void Close();

  int GetEntryCount() const;

 private:
  // What the central directory says about one entry.
  struct CentralEntry {
    WORD versionMadeBy;
    WORD flags;
    WORD method;
    WORD dosTime;
    WORD dosDate;
    DWORD crc;
    DWORD compressedSize;
    DWORD uncompressedSize;
    DWORD externalAttributes;
    DWORD localHeaderOffset;
    std::string name;  // raw bytes, in the archive's own encoding
  };

  // Where the local header of an entry says its name, extra field and data lie.
  struct LocalHeader {
    WORD flags;
    WORD method;
    DWORD crc;
    DWORD compressedSize;
    DWORD uncompressedSize;
    WORD nameLength;
    WORD extraLength;
    ULONGLONG extraPosition;
    ULONGLONG dataPosition;
  };

  bool ReadAt(ULONGLONG position, void* buffer, DWORD length);
  bool FindEndOfCentralDirectory(ULONGLONG* position);
  ZIPRESULT ReadCentralDirectory();
  bool ReadLocalHeader(const CentralEntry& entry, LocalHeader* header);
  void Describe(int index, ZipArchiveEntry* entry);
  FILETIME ModificationTime(WORD dosDate, WORD dosTime);

  bool OpenEntry(int index);
  void CloseEntry();
  bool ReadStored(BYTE* destination, DWORD length);
  bool ReadDeflated(BYTE* destination, DWORD length);

  // The source.
  DWORD sourceKind;
  HANDLE file;
  const BYTE* memory;
  ULONGLONG sourceSize;

  // The archive.
  ULONGLONG prefixLength;  // bytes in front of the archive that its offsets do not count
  std::vector<CentralEntry> entries;

  // The last description handed out.
  int describedIndex;
  ZipArchiveEntry described;
  // The last DOS time converted (the system's conversion from local time costs more than the
  // rest of a description, and an archive's entries mostly share one time).
  bool convertedValid;
  WORD convertedDate;
  WORD convertedTime;
  FILETIME converted;

  // The entry open for extraction.
  int openIndex;
  ULONGLONG dataPosition;
  DWORD compressedLeft;
  DWORD uncompressedLeft;
  uLong crc;
  bool inflating;
  z_stream stream;
  std::vector<BYTE> input;  // compressed bytes read from a file
};

}  // namespace SkinUI
