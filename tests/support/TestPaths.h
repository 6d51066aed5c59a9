// Where the tests find the source tree, the build tree and a scratch folder, as Windows
// paths (Wine maps the Linux root to drive Z:).
#pragma once

#include <string>

namespace testpaths {

std::wstring SourceDir();             // the repository
std::wstring BinaryDir();             // this build tree
std::wstring SourceFile(const wchar_t* relative);  // e.g. L"resources\\config.xml"
// A fresh, empty folder for this test process, removed at exit.
std::wstring ScratchDir();
// Writes bytes to a file; true on success.
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size);
std::string ReadFileBytes(const std::wstring& path);

}  // namespace testpaths
