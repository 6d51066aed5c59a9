#include "app/ScreenshotFile.h"

#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace {

const size_t kMaxFolderName = 120;
// A second's pictures beyond this many are refused rather than looked for for ever.
const int kMaxAttempts = 1000;

bool IsDeviceName(const std::wstring& name) {
  // The part before the first dot is what the system compares.
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
  for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices) {
    if (stem == device) return true;
  }
  if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
      stem[3] >= L'1' && stem[3] <= L'9') {
    return true;
  }
  return false;
}

}  // namespace

std::wstring ScreenshotFolderName(const wchar_t* clientName) {
  std::wstring name;
  for (const wchar_t* p = clientName != nullptr ? clientName : L""; *p != L'\0'; ++p) {
    const wchar_t c = *p;
    name.push_back(c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr ? L'_' : c);
  }
  if (name.size() > kMaxFolderName) {
    name.resize(kMaxFolderName);
    // Not half of a character outside the basic plane.
    if (name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
  }
  while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
  if (name.empty()) return L"MicroClient";
  // The mark goes on the part the system compares: "nul.txt_" still names the device.
  if (IsDeviceName(name)) name.insert(std::min(name.find(L'.'), name.size()), 1, L'_');
  return name;
}

std::wstring ScreenshotFileName(const SYSTEMTIME& time, int attempt) {
  wchar_t text[64];
  if (attempt <= 1) {
    std::swprintf(text, 64, L"%04u%02u%02u-%02u%02u%02u.png", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
  } else {
    std::swprintf(text, 64, L"%04u%02u%02u-%02u%02u%02u-%d.png", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond, attempt);
  }
  return text;
}

std::wstring ScreenshotFolder(const wchar_t* clientName) {
  wchar_t pictures[MAX_PATH] = {};
  // Windows 7's way of asking; the folder is made when the profile does not have it yet.
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, pictures)) ||
      pictures[0] == L'\0') {
    return std::wstring();
  }
  std::wstring folder = pictures;
  if (folder.back() != L'\\') folder.push_back(L'\\');
  return folder + ScreenshotFolderName(clientName);
}

std::wstring SaveScreenshotFile(const std::wstring& folder, const SYSTEMTIME& time,
                                const std::string& bytes, DWORD& error) {
  error = ERROR_SUCCESS;
  if (folder.empty()) {
    error = ERROR_PATH_NOT_FOUND;
    return std::wstring();
  }
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    error = ::GetLastError();
    return std::wstring();
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::wstring path = folder + L"\\" + ScreenshotFileName(time, attempt);
    // CREATE_NEW: made here, or refused because it is there; never opened to be replaced.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD why = ::GetLastError();
      if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
      error = why;
      return std::wstring();
    }
    bool written = true;
    size_t done = 0;
    while (written && done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
      DWORD wrote = 0;
      written =
          ::WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) != FALSE && wrote == chunk;
      done += wrote;
    }
    if (!written) error = ::GetLastError();
    ::CloseHandle(file);
    if (!written) {
      // Half a picture is no picture: the player would find a file that does not open.
      ::DeleteFileW(path.c_str());
      if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
      return std::wstring();
    }
    return path;
  }
  error = ERROR_FILE_EXISTS;
  return std::wstring();
}
