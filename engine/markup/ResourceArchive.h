// The skin archive that the resource settings name, for one read: the paint manager's
// cached handle is borrowed, otherwise the archive file (resource folder plus archive
// name) is opened here and closed again when the object goes.
#pragma once

#include "engine/markup/ZipArchive.h"

namespace SkinUI {

class CResourceArchive {
 public:
  CResourceArchive();
  ~CResourceArchive();
  CResourceArchive(const CResourceArchive&) = delete;
  CResourceArchive& operator=(const CResourceArchive&) = delete;

  // Null when the archive could not be opened.
  HZIPARCHIVE Get() const { return handle; }

 private:
  HZIPARCHIVE handle;
  bool owned;
};

}  // namespace SkinUI
