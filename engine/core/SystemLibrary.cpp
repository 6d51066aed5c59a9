#include "engine/core/SystemLibrary.h"

#include <cwchar>

namespace SkinUI {

namespace {

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD);

// Resolved at run time: a static import of it would keep the client from starting at all on
// a Windows 7 without the update.
SetDefaultDllDirectoriesProc SetDefaultDllDirectoriesEntry() {
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<SetDefaultDllDirectoriesProc>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
}

}  // namespace

bool RestrictLibrarySearchToSystem() {
  if (SetDefaultDllDirectoriesProc restrict = SetDefaultDllDirectoriesEntry()) {
    if (restrict(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
  }
  ::SetDllDirectoryW(L"");
  return false;
}

HMODULE LoadSystemLibrary(LPCWSTR name) {
  if (name == nullptr || wcspbrk(name, L"\\/:") != nullptr) return nullptr;
  if (SetDefaultDllDirectoriesEntry() != nullptr) {
    return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  WCHAR path[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 1 + wcslen(name) >= MAX_PATH) return nullptr;
  path[length] = L'\\';
  wcscpy(path + length + 1, name);
  // The libraries it needs in turn are then looked for beside it first, in the system folder.
  return ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace SkinUI
