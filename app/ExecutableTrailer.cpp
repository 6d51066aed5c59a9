#include "app/ExecutableTrailer.h"

#include <cstring>

#include "engine/core/FileHandle.h"

namespace {

TrailerMessageBoxFunction g_messageBox = ::MessageBoxW;

}  // namespace

void GetModulePath(SkinUI::CSkinString& path) {
  // MAX_PATH is enough for nearly every path; a longer one would come back cut, so the
  // buffer grows until the whole path fits.
  std::vector<WCHAR> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      path.Empty();
      return;
    }
    if (length < size) {
      path.Assign(buffer.data(), static_cast<int>(length));
      return;
    }
    if (buffer.size() >= 32768) {  // the longest path Windows has
      path.Empty();
      return;
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// The running executable's headers as mapped, and how many bytes of them may be read.
const void* MappedHeaders(size_t& mapped) {
  HMODULE image = ::GetModuleHandleW(nullptr);
  // The headers are mapped as one region from the image base; its size bounds every read.
  MEMORY_BASIC_INFORMATION region = {};
  if (image == nullptr || ::VirtualQuery(image, &region, sizeof region) == 0) return nullptr;
  mapped = region.RegionSize -
      (reinterpret_cast<const char*>(image) - static_cast<const char*>(region.BaseAddress));
  return image;
}

}  // namespace

uint32_t GetTrailerOffset() {
  size_t mapped = 0;
  const void* headers = MappedHeaders(mapped);
  uint32_t offset = 0;
  return headers != nullptr && FindTrailerOffset(headers, mapped, offset) ? offset : 0;
}

uint32_t GetTrailerEnd() {
  size_t mapped = 0;
  const void* headers = MappedHeaders(mapped);
  uint32_t offset = 0, length = 0;
  return headers != nullptr && FindCertificateTable(headers, mapped, offset, length) ? offset : 0;
}

std::string TrailerTextFromBytes(const char* bytes, size_t size) {
  if (bytes == nullptr) return std::string();
  if (size > kTrailerMaxBytes) size = kTrailerMaxBytes;
  const void* zero = memchr(bytes, 0, size);
  return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
}

void ReadExecutableTrailer(LPCWSTR path, std::string& text) {
  ReadExecutableTrailer(path, GetTrailerOffset(), GetTrailerEnd(), text);
}

void ReadExecutableTrailer(LPCWSTR path, uint32_t trailerOffset, std::string& text) {
  ReadExecutableTrailer(path, trailerOffset, 0, text);
}

void ReadExecutableTrailer(LPCWSTR path, uint32_t trailerOffset, uint32_t trailerEnd,
                           std::string& text) {
  SkinUI::CFileHandle file(
      ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) {
    SkinUI::CSkinString message(L"资源文件不存在，打开错误");
    message += path;
    g_messageBox(nullptr, message, L"提示", MB_OK);
    return;
  }
  // A short or failed read leaves the rest of the buffer zero, which ends the text.
  char buffer[kTrailerMaxBytes] = {};
  DWORD got = 0;
  LARGE_INTEGER position = {};
  position.QuadPart = trailerOffset;
  // A signature's certificate table is never part of the trailer, even when the trailer
  // has no zero byte to end it.
  DWORD wanted = sizeof buffer;
  if (trailerEnd != 0 && trailerEnd >= trailerOffset && trailerEnd - trailerOffset < wanted) {
    wanted = trailerEnd - trailerOffset;
  }
  if (trailerOffset != 0 && wanted != 0 &&
      ::SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN)) {
    ::ReadFile(file.Get(), buffer, wanted, &got, nullptr);
  }
  text = TrailerTextFromBytes(buffer, got);
}

std::vector<std::string> SplitByDelimiter(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> fields;
  if (delimiter.empty()) return fields;
  size_t start = 0;
  for (size_t found = text.find(delimiter); found != std::string::npos;
       found = text.find(delimiter, start)) {
    if (found != start) fields.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  if (start < text.size()) fields.push_back(text.substr(start));
  return fields;
}

LPWSTR TrailerFieldToWide(const std::string& field) {
  // Fields are converted from the system ANSI code page. The buffer is sized by that same
  // conversion so that text outside ASCII, where UTF-8 and the code page count characters
  // differently, is never cut or lost.
  const int count = ::MultiByteToWideChar(CP_ACP, 0, field.c_str(), -1, nullptr, 0);
  const int capacity = count > 0 ? count : 1;
  LPWSTR wide = new WCHAR[capacity + 1]();
  if (count > 0) ::MultiByteToWideChar(CP_ACP, 0, field.c_str(), -1, wide, capacity);
  return wide;
}

TrailerWideText TrailerField(const std::string& text, size_t number) {
  if (number == 0 || text.find('|') == std::string::npos) return nullptr;
  const std::vector<std::string> fields = SplitByDelimiter(text, "|");
  if (number > fields.size()) return nullptr;
  return TrailerWideText(TrailerFieldToWide(fields[number - 1]));
}

TrailerWideText ReadTrailerField(size_t number) {
  SkinUI::CSkinString path;
  GetModulePath(path);
  std::string text;
  ReadExecutableTrailer(path, text);
  return TrailerField(text, number);
}

TrailerMessageBoxFunction SetTrailerMessageBox(TrailerMessageBoxFunction function) {
  TrailerMessageBoxFunction previous = g_messageBox;
  g_messageBox = function ? function : ::MessageBoxW;
  return previous;
}
