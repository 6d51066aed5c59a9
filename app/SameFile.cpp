#include "app/SameFile.h"

#include <windows.h>

#include "engine/core/FileHandle.h"

std::wstring CanonicalPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  full.resize(::GetFullPathNameW(path.c_str(), needed, &full[0], nullptr));
  const auto longName = [](const std::wstring& name, std::wstring& out) {
    const DWORD size = ::GetLongPathNameW(name.c_str(), nullptr, 0);
    if (size == 0) return false;
    out.assign(size, L'\0');
    out.resize(::GetLongPathNameW(name.c_str(), &out[0], size));
    return !out.empty();
  };
  std::wstring result;
  if (longName(full, result)) return result;
  const size_t slash = full.find_last_of(L"\\/");
  if (slash != std::wstring::npos && longName(full.substr(0, slash), result)) {
    return result + full.substr(slash);
  }
  return full;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  std::wstring ca = CanonicalPath(a), cb = CanonicalPath(b);
  // A folder named with a closing separator is the same folder.
  for (std::wstring* path : {&ca, &cb}) {
    while (path->size() > 3 && (path->back() == L'\\' || path->back() == L'/')) path->pop_back();
  }
  if (::CompareStringOrdinal(ca.c_str(), -1, cb.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  const auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    SkinUI::CFileHandle file(::CreateFileW(path.c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.IsValid() && ::GetFileInformationByHandle(file.Get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
  return identity(a, ia) && identity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}
