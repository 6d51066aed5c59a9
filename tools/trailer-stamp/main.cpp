// trailer-stamp: the operator's tool that writes the addresses of a distribution into a
// copy of the client (its executable trailer) and shows the trailer a client carries.
// Exit codes: 0 done, 1 refused or failed (nothing written), 2 wrong usage.
#include <windows.h>

#include <cstdio>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ExecutableTrailer.h"
#include "app/TrailerStamp.h"
#include "engine/core/FileHandle.h"

namespace {

using SkinUI::CFileHandle;

const wchar_t kUsageText[] =
    L"usage:\n"
    L"  trailer-stamp stamp <client.exe> <output.exe> <login-url> [<service-url>]\n"
    L"      Writes a copy of <client.exe> to <output.exe> whose trailer holds the login page\n"
    L"      address and, when given, the customer-service page address. A trailer the\n"
    L"      client already has is replaced. Addresses must be ASCII (percent-encode other\n"
    L"      characters) and must not contain \"|\"; the trailer may be at most 256 bytes.\n"
    L"      <output.exe> must differ from <client.exe>; an existing one is replaced.\n"
    L"  trailer-stamp show <client.exe>\n"
    L"      Prints the trailer of <client.exe> and the fields the client takes from it.\n"
    L"exit status: 0 done, 1 refused or failed (nothing written), 2 wrong usage\n";

enum ExitCode { kDone = 0, kFailed = 1, kWrongUsage = 2 };

// Console output in UTF-16 when it is a console, otherwise UTF-8 bytes.
void Write(DWORD stream, const std::wstring& text) {
  HANDLE handle = ::GetStdHandle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0, written = 0;
  if (::GetConsoleMode(handle, &mode)) {
    ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int length = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string utf8(bytes, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &utf8[0], bytes, nullptr, nullptr);
  ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void Print(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }

int Refuse(const std::wstring& message) {
  Write(STD_ERROR_HANDLE, L"trailer-stamp: " + message + L"\n");
  return kFailed;
}

std::wstring SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  std::wstring message;
  if (::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr) && text) {
    message = text;
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
      message.pop_back();
    }
  }
  return message.empty() ? L"error " + std::to_wstring(code) : message;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::wstring& error) {
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size)) {
    error = L"cannot read " + path + L": " + SystemMessage(::GetLastError());
    return false;
  }
  // PE offsets are 32-bit; nothing larger can be a client.
  if (size.QuadPart > 0xFFFFFFFFLL) {
    error = path + L" is not a PE executable: it is larger than 4 GiB";
    return false;
  }
  bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD got = 0;
    if (!::ReadFile(file.Get(), &bytes[done], chunk, &got, nullptr) || got == 0) {
      error = L"cannot read " + path + L": " + SystemMessage(::GetLastError());
      return false;
    }
    done += got;
  }
  return true;
}

// Writes `bytes` to a new file beside `path` and then puts it in the place of `path`, so
// that a failure at any point leaves no half-written output behind.
bool WriteFileAtomically(const std::wstring& path, const std::string& bytes, std::wstring& error) {
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_SUCCESS;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(attempt) + L".tmp";
    handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    code = ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE || code != ERROR_FILE_EXISTS) break;
  }
  CFileHandle file(handle);
  if (!file.IsValid()) {
    error = L"cannot create " + temp + L": " + SystemMessage(code);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD written = 0;
    ok = ::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = ok && ::FlushFileBuffers(file.Get());
  code = ::GetLastError();
  ok = file.Close() && ok;
  if (ok && !::MoveFileExW(temp.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    error = L"cannot write " + path + L": " + SystemMessage(code);
  }
  return ok;
}

// The full, long-name form of `path`; for a file that does not exist yet, its folder's.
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

// True when both paths name one file: by their canonical forms, compared as the file system
// compares names, or, when both exist, by the file's identity (links, other spellings).
bool SameFile(const std::wstring& a, const std::wstring& b) {
  const std::wstring ca = CanonicalPath(a), cb = CanonicalPath(b);
  if (::CompareStringOrdinal(ca.c_str(), -1, cb.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  const auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    CFileHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                   FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.IsValid() && ::GetFileInformationByHandle(file.Get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
  return identity(a, ia) && identity(b, ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Trailer bytes as readable text: printable ASCII as it is, anything else as \xNN.
std::wstring Quote(const std::string& bytes) {
  std::wstring text = L"\"";
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text.push_back(static_cast<wchar_t>(byte));
    } else {
      wchar_t escaped[8];
      swprintf(escaped, 8, L"\\x%02X", byte);
      text += escaped;
    }
  }
  return text + L"\"";
}

int Show(const std::wstring& path) {
  std::string image;
  std::wstring error;
  size_t offset = 0;
  if (!ReadWholeFile(path, image, error)) return Refuse(error);
  if (!LocateTrailer(image, offset, error)) return Refuse(path + L": " + error);

  wchar_t hex[16];
  swprintf(hex, 16, L"0x%zX", offset);
  Print(path + L"\n  trailer offset: " + std::to_wstring(offset) + L" (" + hex + L")\n");
  const std::string trailer = image.substr(offset);
  if (trailer.empty()) {
    Print(L"  trailer: none (the file ends where its sections end)\n");
    return kDone;
  }
  // Whatever follows the sections is shown as far as the client could read it, and a bit.
  const size_t shown = std::min<size_t>(trailer.size(), kTrailerMaxBytes + 64);
  Print(L"  trailer: " + std::to_wstring(trailer.size()) + L" bytes " +
        Quote(trailer.substr(0, shown)) +
        (shown < trailer.size() ? L" and " + std::to_wstring(trailer.size() - shown) + L" more"
                                : std::wstring()) +
        L"\n");
  const std::string text = TrailerTextFromBytes(trailer.data(), trailer.size());
  if (text.size() < trailer.size()) {
    if (text.size() < kTrailerMaxBytes && trailer[text.size()] == '\0') {
      Print(L"  the client's text ends at the zero byte at position " +
            std::to_wstring(text.size()) + L"\n");
    } else {
      Print(L"  the client reads only the first " + std::to_wstring(kTrailerMaxBytes) +
            L" bytes\n");
    }
  }
  if (text.find('|') == std::string::npos) {
    Print(L"  the client ignores it: its text holds no \"|\"\n");
    return kDone;
  }
  const std::vector<std::string> fields = SplitByDelimiter(text, "|");
  Print(L"  fields: " + std::to_wstring(fields.size()) + L"\n");
  for (size_t i = 0; i < fields.size(); ++i) {
    const wchar_t* role = i == 0 ? L" (login page)" : i == 1 ? L" (customer service)" : L"";
    Print(L"    " + std::to_wstring(i + 1) + role + L": " + Quote(fields[i]) + L"\n");
  }
  return kDone;
}

int Stamp(const std::wstring& input, const std::wstring& output,
          const std::vector<std::wstring>& addresses) {
  std::string trailer, image, stamped;
  std::wstring error;
  if (!ComposeTrailer(addresses, trailer, error)) return Refuse(error);
  if (SameFile(input, output)) {
    return Refuse(L"the output must not be the input itself (" + CanonicalPath(input) +
                  L"); name another file");
  }
  if (!ReadWholeFile(input, image, error)) return Refuse(error);
  if (!ReplaceTrailer(image, trailer, stamped, error)) return Refuse(input + L": " + error);
  if (!WriteFileAtomically(output, stamped, error)) return Refuse(error);
  Print(L"wrote " + output + L" with trailer " + Quote(trailer) + L" (" +
        std::to_wstring(trailer.size()) + L" bytes)\n");
  return kDone;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (args.size() == 1 && (args[0] == L"help" || args[0] == L"--help" || args[0] == L"-h" ||
                           args[0] == L"/?")) {
    Print(kUsageText);
    return kDone;
  }
  if (args.size() == 2 && args[0] == L"show") return Show(args[1]);
  if ((args.size() == 4 || args.size() == 5) && args[0] == L"stamp") {
    return Stamp(args[1], args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
  }
  Write(STD_ERROR_HANDLE, kUsageText);
  return kWrongUsage;
}
