#include "engine/markup/ResourceArchive.h"

#include "engine/core/SkinString.h"
#include "engine/markup/ResourceSource.h"

namespace SkinUI {

CResourceArchive::CResourceArchive() : m_handle(nullptr), m_owned(false) {
  if (CResourceSource::IsCachedResourceZip()) {
    m_handle = CResourceSource::GetResourceZipHandle();
  } else {
    CSkinString path = CResourceSource::GetResourcePath();
    path += CResourceSource::GetResourceZip();
    m_handle = ZipArchiveOpen(const_cast<LPWSTR>(path.GetData()), 0, ZIP_SOURCE_FILE);
    m_owned = true;
  }
}

CResourceArchive::~CResourceArchive() {
  if (m_owned && m_handle != nullptr) ZipArchiveClose(m_handle);
}

}  // namespace SkinUI
