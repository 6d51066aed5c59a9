/*
 * Chooses between the two sources once, at construction, and records in one flag whether the
 * destructor has a handle to close.
 */
#include "engine/markup/ResourceArchive.h"

#include "engine/core/SkinString.h"
#include "engine/markup/ResourceSource.h"

namespace SkinUI {

CResourceArchive::CResourceArchive() : handle(nullptr), owned(false) {
  if (CResourceSource::IsCachedResourceZip()) {
    handle = CResourceSource::GetResourceZipHandle();
  } else {
    CSkinString path = CResourceSource::GetResourcePath();
    path += CResourceSource::GetResourceZip();
    handle = ZipArchiveOpen(const_cast<LPWSTR>(path.GetData()), 0, ZIP_SOURCE_FILE);
    // Set even when the open failed; the destructor's null test covers that.
    owned = true;
  }
}

CResourceArchive::~CResourceArchive() {
  if (owned && handle != nullptr) ZipArchiveClose(handle);
}

}  // namespace SkinUI
