// A reader for the ZIP archives that carry skins: single volume, stored or deflated
// entries, no encryption, no 64-bit extensions. Archives come from a file, an OS file
// handle or a block of memory that the caller keeps alive while the handle is open.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

typedef struct ZipArchiveHandle__* HZIPARCHIVE;
typedef DWORD ZIPRESULT;

// Kinds of source (and of destination for extraction).
enum : DWORD {
  ZIP_SOURCE_HANDLE = 1,
  ZIP_SOURCE_FILE = 2,
  ZIP_SOURCE_MEMORY = 3,
};

// Result codes.
enum : ZIPRESULT {
  ZIP_OK = 0x00000000,
  ZIP_DUPLICATE_FAILED = 0x00000100,  // the OS handle cannot be duplicated
  ZIP_NOFILE = 0x00000200,            // the file cannot be opened
  ZIP_NOT_FOUND = 0x00000500,
  ZIP_MORE = 0x00000600,              // data was delivered and more may remain
  ZIP_CORRUPT = 0x00000700,           // the local header disagrees with the central directory
  ZIP_READ_FAILED = 0x00000800,
  ZIP_ARGS = 0x00010000,              // a null handle, an index out of range
  ZIP_NOT_ARCHIVE_HANDLE = 0x00080000,
  ZIP_ALREADY_OPEN = 0x01000000,
  ZIP_SEEK_FAILED = 0x02000000,       // an OS handle that is not a disk file
  ZIP_ENTRY_FAILED = 0x05000000,      // the entry cannot be opened or inflated
};

struct ZipArchiveEntry {
  int index;                 // position in the central directory, -1 when not found
  WCHAR name[MAX_PATH];      // from the system ANSI code page
  DWORD attributes;          // FILE_ATTRIBUTE_* values
  FILETIME accessTime;
  FILETIME creationTime;
  FILETIME modificationTime;
  DWORD compressedSize;
  DWORD uncompressedSize;
};

HZIPARCHIVE ZipArchiveOpen(void* source, DWORD length, DWORD kind);
ZIPRESULT ZipArchiveFind(HZIPARCHIVE archive, LPCWSTR name, bool ignoreCase, int* index,
                         ZipArchiveEntry* entry);
// The number of entries, and the description of entry `index` (0 to count - 1): a listing
// of the archive. Listing does not change the entry open for extraction.
int ZipArchiveGetEntryCount(HZIPARCHIVE archive);
ZIPRESULT ZipArchiveGetEntry(HZIPARCHIVE archive, int index, ZipArchiveEntry* entry);
ZIPRESULT ZipArchiveExtract(HZIPARCHIVE archive, int index, void* destination, DWORD length,
                            DWORD kind);
ZIPRESULT ZipArchiveClose(HZIPARCHIVE archive);

}  // namespace SkinUI
