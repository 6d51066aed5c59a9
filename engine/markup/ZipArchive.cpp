/*
 * Puts a handle-based interface over CZipReader. Opening creates a reader, and only one that
 * opened successfully joins a linked list of live archives; later calls look the handle up there
 * before they reach the reader. Closing takes it off the list and deletes it, which ends the
 * handle. The list has no lock, so callers must keep opening and closing apart from other calls.
 */
#include "engine/markup/ZipArchive.h"

#include <new>

#include "engine/markup/ZipReader.h"

namespace SkinUI {

// A handle is a reader on the list of live archives. The list lets a stale or foreign
// handle be refused without touching the memory it points to.
struct ZipArchiveHandle__ {
  CZipReader reader;
  ZipArchiveHandle__* nextLive = nullptr;
};

namespace {

ZipArchiveHandle__* liveArchives = nullptr;

bool IsLive(HZIPARCHIVE archive) {
  for (ZipArchiveHandle__* live = liveArchives; live != nullptr; live = live->nextLive) {
    if (live == archive) return true;
  }
  return false;
}

ZIPRESULT CheckHandle(HZIPARCHIVE archive) {
  if (archive == nullptr) return ZIP_ARGS;
  return IsLive(archive) ? ZIP_OK : ZIP_NOT_ARCHIVE_HANDLE;
}

// Runs an operation on a live archive; running out of memory answers `outOfMemory`.
template <typename Operation>
ZIPRESULT OnArchive(HZIPARCHIVE archive, ZIPRESULT outOfMemory, Operation operation) {
  const ZIPRESULT valid = CheckHandle(archive);
  if (valid != ZIP_OK) return valid;
  try {
    return operation(archive->reader);
  } catch (const std::bad_alloc&) {
    return outOfMemory;
  }
}

}  // namespace

HZIPARCHIVE ZipArchiveOpen(void* source, DWORD length, DWORD kind) {
  ZipArchiveHandle__* archive = new (std::nothrow) ZipArchiveHandle__;
  if (archive == nullptr) return nullptr;
  // The answer that stands when Open throws, since the assignment below is then skipped.
  ZIPRESULT result = ZIP_READ_FAILED;
  try {
    result = archive->reader.Open(source, length, kind);
  } catch (const std::bad_alloc&) {
    archive->reader.Close();
  }
  if (result != ZIP_OK) {
    delete archive;
    return nullptr;
  }
  archive->nextLive = liveArchives;
  liveArchives = archive;
  return archive;
}

ZIPRESULT ZipArchiveFind(HZIPARCHIVE archive, LPCWSTR name, bool ignoreCase, int* index,
                         ZipArchiveEntry* entry) {
  return OnArchive(archive, ZIP_READ_FAILED, [&](CZipReader& reader) {
    return reader.Find(name, ignoreCase, index, entry);
  });
}

int ZipArchiveGetEntryCount(HZIPARCHIVE archive) {
  // A bad handle counts as an empty archive, so a loop over its entries does not run.
  return CheckHandle(archive) == ZIP_OK ? archive->reader.GetEntryCount() : 0;
}

ZIPRESULT ZipArchiveGetEntry(HZIPARCHIVE archive, int index, ZipArchiveEntry* entry) {
  return OnArchive(archive, ZIP_READ_FAILED, [&](CZipReader& reader) {
    return reader.GetEntry(index, entry);
  });
}

ZIPRESULT ZipArchiveExtract(HZIPARCHIVE archive, int index, void* destination, DWORD length,
                            DWORD kind) {
  return OnArchive(archive, ZIP_ENTRY_FAILED, [&](CZipReader& reader) {
    return reader.Extract(index, destination, length, kind);
  });
}

ZIPRESULT ZipArchiveClose(HZIPARCHIVE archive) {
  const ZIPRESULT valid = CheckHandle(archive);
  if (valid != ZIP_OK) return valid;
  // Walks the links rather than the nodes, so the head needs no case of its own: with A, B, C
  // listed, closing B points A's link at C, and closing A points liveArchives at B.
  for (ZipArchiveHandle__** link = &liveArchives; *link != nullptr; link = &(*link)->nextLive) {
    if (*link == archive) {
      *link = archive->nextLive;
      break;
    }
  }
  // Already off the list, which therefore never leads to freed memory; the reader's destructor
  // closes its file handle.
  delete archive;
  return ZIP_OK;
}

}  // namespace SkinUI
