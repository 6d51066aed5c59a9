/*
 * Supplies the paths and whole-file reads and writes that tests use. The source and build folders
 * are fixed at compile time, while the scratch folder is made on first use and then shared by the
 * whole process.
 */
#include "support/TestPaths.h"

#include <windows.h>
#include <shellapi.h>

namespace testpaths {

std::wstring SourceDir() { return MICROCLIENT_SOURCE_DIR; }
std::wstring BinaryDir() { return MICROCLIENT_BINARY_DIR; }

std::wstring SourceFile(const wchar_t* relative) { return SourceDir() + L"\\" + relative; }

namespace {

struct Scratch {
  std::wstring path;
  // Runs when the static in ScratchDir is destroyed at normal exit; a process ended by
  // TerminateProcess keeps its folder.
  ~Scratch() {
    if (path.empty()) return;
    std::wstring from = path;
    from.push_back(L'\0');  // SHFileOperation takes a double-terminated list
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationW(&op);
  }
};

}  // namespace

std::wstring ScratchDir() {
  static Scratch scratch;
  if (scratch.path.empty()) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    wchar_t name[64];
    // The process id keeps programs running at the same time apart, and the tick count helps when
    // an id is used again.
    wsprintfW(name, L"skinui-test-%lu-%lu", ::GetCurrentProcessId(), ::GetTickCount());
    scratch.path = std::wstring(temp) + name;
    ::CreateDirectoryW(scratch.path.c_str(), nullptr);
  }
  return scratch.path;
}

bool WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  ::CloseHandle(file);
  // A short write counts as failure, and so does a size above 32 bits, which the cast cuts down.
  return ok && written == size;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  return bytes;
}

}  // namespace testpaths
