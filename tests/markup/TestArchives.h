// The archives that tests/markup/make_test_archives.py writes into the build tree, and a
// handle that closes itself.
#pragma once

#include <string>

#include "engine/markup/ZipArchive.h"
#include "support/TestPaths.h"

namespace testarchives {

inline std::wstring Folder() { return testpaths::BinaryDir() + L"\\tests\\markup-archives\\"; }

inline std::wstring Path(const std::wstring& name) { return Folder() + name; }

inline std::string Bytes(const std::wstring& name) { return testpaths::ReadFileBytes(Path(name)); }

// The original bytes of an entry ("images/close_n.png" and so on).
inline std::string Payload(std::wstring entry) {
  for (wchar_t& c : entry) {
    if (c == L'/') c = L'\\';
  }
  return testpaths::ReadFileBytes(Folder() + L"payload\\" + entry);
}

class Archive {
 public:
  explicit Archive(SkinUI::HZIPARCHIVE handle = NULL) : handle_(handle) {}
  ~Archive() {
    if (handle_ != NULL) SkinUI::ZipArchiveClose(handle_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  SkinUI::HZIPARCHIVE get() const { return handle_; }

 private:
  SkinUI::HZIPARCHIVE handle_;
};

inline SkinUI::HZIPARCHIVE OpenFile(const std::wstring& name) {
  std::wstring path = Path(name);
  return SkinUI::ZipArchiveOpen(&path[0], 0, SkinUI::ZIP_SOURCE_FILE);
}

}  // namespace testarchives
