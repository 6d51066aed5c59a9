#include "engine/markup/ResourceArchive.h"

#include "engine/core/SkinString.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

CResourceArchive::CResourceArchive() : m_handle(NULL), m_owned(false) {
  if (CPaintManagerUI::IsCachedResourceZip()) {
    m_handle = CPaintManagerUI::GetResourceZipHandle();
  } else {
    CSkinString path = CPaintManagerUI::GetResourcePath();
    path += CPaintManagerUI::GetResourceZip();
    m_handle = ZipArchiveOpen(const_cast<LPWSTR>(path.GetData()), 0, ZIP_SOURCE_FILE);
    m_owned = true;
  }
}

CResourceArchive::~CResourceArchive() {
  if (m_owned && m_handle != NULL) ZipArchiveClose(m_handle);
}

}  // namespace SkinUI
