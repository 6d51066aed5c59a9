// trailer-stamp: the operator's tool that makes a branded copy of the client without a
// compiler (its configuration, skin archive, icon and addresses) and shows everything a
// copy carries.
// Exit codes: 0 done, 1 refused or failed (nothing written), 2 wrong usage.
#include <windows.h>

#include <cstdio>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ClientConfigCheck.h"
#include "app/ExecutableTrailer.h"
#include "app/IconFile.h"
#include "app/SameFile.h"
#include "app/SkinArchiveCheck.h"
#include "app/TrailerStamp.h"
#include "engine/core/FileHandle.h"
#include "resources/resource.h"
#include "tools/trailer-stamp/ClientResources.h"

namespace {

using SkinUI::CFileHandle;

const wchar_t kUsageText[] =
    L"usage:\n"
    L"  trailer-stamp stamp <client.exe> <output.exe> <login-url> [<service-url>]\n"
    L"      Writes a copy of <client.exe> to <output.exe> whose trailer holds the login page\n"
    L"      address and, when given, the customer-service page address. A trailer the\n"
    L"      client already has is replaced. Addresses must be web addresses (\"http://\" or\n"
    L"      \"https://\" and a host, no blank or double quote), ASCII (percent-encode other\n"
    L"      characters) and without \"|\"; the trailer may be at most 256 bytes.\n"
    L"      <output.exe> must differ from <client.exe>; an existing one is replaced.\n"
    L"  trailer-stamp brand <client.exe> <output.exe> [--config <config.xml>] [--skin <skin.zip>]\n"
    L"                      [--icon <icon.ico>] [--login <login-url> [--service <service-url>]]\n"
    L"      Writes a copy of <client.exe> to <output.exe> with the configuration document,\n"
    L"      the skin archive, the icon and the addresses given; what is not given stays as\n"
    L"      it is. Each is checked first as the client reads it: every setting present once\n"
    L"      and well-formed (texts not empty nor only white space, loginURL a web address),\n"
    L"      and bossKey, which may be left out (the client then takes Ctrl+Alt+B), a hot key:\n"
    L"      modifiers of Ctrl, Alt, Shift and Win (Ctrl or Alt among them) and one key, A-Z,\n"
    L"      0-9 or F1-F24, joined by \"+\", such as \"Ctrl+Shift+F9\";\n"
    L"      the document may be UTF-8 or UTF-16 with its byte-order mark. The archive opens\n"
    L"      and every skin document the client loads parses and names only pictures (in\n"
    L"      image attributes and Image declarations) that are there and decode; the icon\n"
    L"      file is valid. The addresses are checked as for stamp. <output.exe> must differ\n"
    L"      from every file given.\n"
    L"  trailer-stamp show <client.exe>\n"
    L"      Prints everything a copy carries: its configuration, skin archive and icon\n"
    L"      (with their checks), its trailer and the fields the client takes from it, and\n"
    L"      whether it is signed.\n"
    L"Stamp or brand first, then sign: a signed file is refused.\n"
    L"exit status: 0 done, 1 refused or failed (nothing written), 2 wrong usage\n";

enum ExitCode { kDone = 0, kFailed = 1, kWrongUsage = 2 };

// Console output in UTF-16 when it is a console, otherwise UTF-8 bytes.
void Write(DWORD stream, const std::wstring& text) {
  HANDLE handle = ::GetStdHandle(stream);
  // A process can run without standard handles; the text is then dropped silently.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0, written = 0;
  // Succeeds only for a real console. With output sent to a file or pipe it fails, and the UTF-8
  // branch below runs.
  if (::GetConsoleMode(handle, &mode)) {
    ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const int length = static_cast<int>(text.size());
  // The explicit length keeps a terminator out of the byte count, so no zero byte ends up in
  // redirected output.
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string utf8(bytes, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &utf8[0], bytes, nullptr, nullptr);
  ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void Print(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }

// Gives back the exit code, so that callers can report and leave in one statement.
int Refuse(const std::wstring& message) {
  Write(STD_ERROR_HANDLE, L"trailer-stamp: " + message + L"\n");
  return kFailed;
}

// Callers pass GetLastError at once, before another system call can change it.
std::wstring SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  std::wstring message;
  if (::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr) && text) {
    message = text;
    ::LocalFree(text);
    // System messages end in a full stop and a line break; both go, so that the text fits into the
    // middle of a sentence.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
      message.pop_back();
    }
  }
  // A code the system has no text for is still reported, for example as "error 12345".
  return message.empty() ? L"error " + std::to_wstring(code) : message;
}

// Reads the file into memory in one go. Sharing is for reading only, so the open fails while
// another process has the file open for writing, and nobody can change it during the read.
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
    // ReadFile takes a 32-bit count, so the file is read in pieces of at most 16 MiB: one of 40
    // MiB arrives as 16, 16 and 8.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD got = 0;
    // Reading nothing before the measured size is reached means that the file has become shorter;
    // without this test the loop would not end.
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
    // For output "new.exe", process 1234 and the first attempt this is "new.exe.1234-0.tmp". It
    // lies in the folder of the output, so the final move is a rename within one folder.
    temp = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(attempt) + L".tmp";
    // CREATE_NEW refuses an existing file, so a leftover or somebody else's file is never
    // overwritten; the next attempt number is tried instead.
    handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    code = ::GetLastError();
    // Only a name already taken is worth another attempt; a missing folder or a denied access
    // would fail the same way each time.
    if (handle != INVALID_HANDLE_VALUE || code != ERROR_FILE_EXISTS) break;
  }
  // From here on the wrapper owns the handle, also on the early return.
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
    // A write that stores fewer bytes than asked counts as a failure, a full disk being the usual
    // cause.
    ok = ::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  // The data is forced to disk before the rename, so the final name does not come to stand for
  // content that is still in a cache.
  ok = ok && ::FlushFileBuffers(file.Get());
  // Taken before Close, which could change the last error.
  code = ::GetLastError();
  // Close stands first so that it runs even after a failed write; the file was opened without
  // sharing and could not be deleted while still open.
  ok = file.Close() && ok;
  // Replaces an existing output in a single step; until then the old output is untouched.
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

// Trailer bytes as readable text: printable ASCII as it is, anything else as \xNN.
std::wstring Quote(const std::string& bytes) {
  std::wstring text = L"\"";
  for (const char c : bytes) {
    // Made unsigned first, so that a byte such as 0xE9 prints as \xE9 and not as a negative
    // number.
    const unsigned char byte = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped too, so the printed text can be read in one way
    // only: a"b appears as "a\x22b".
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text.push_back(static_cast<wchar_t>(byte));
    } else {
      // An escape takes 4 characters and the terminator, so 8 are enough.
      wchar_t escaped[8];
      swprintf(escaped, 8, L"\\x%02X", byte);
      text += escaped;
    }
  }
  return text + L"\"";
}

std::wstring Rect(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) +
         L"," + std::to_wstring(r.bottom);
}

// The configuration, skin archive and icon a copy carries, each with its check.
void ShowResources(const std::wstring& path) {
  Print(path + L"\n");
  std::string bytes;
  std::wstring error;
  ClientConfig config = {};
  if (!ReadClientResource(path, L"xml", MAKEINTRESOURCEW(IDR_CLIENT_CONFIG), bytes)) {
    Print(L"  configuration: none (the client starts with empty settings)\n");
  } else if (!CheckClientConfig(bytes, config, error)) {
    Print(L"  configuration: " + std::to_wstring(bytes.size()) + L" bytes, faulty: " + error + L"\n");
  } else {
    Print(L"  configuration: " + std::to_wstring(bytes.size()) + L" bytes\n" +
          L"    clientName: " + config.clientName.GetData() + L"\n" +
          L"    loginURL: " + config.loginURL.GetData() + L"\n" +
          L"    playGamekeyWord: " + config.playGamekeyWord.GetData() + L"\n" +
          L"    loginFrameSize: " + std::to_wstring(config.loginFrameSize.cx) + L"," +
          std::to_wstring(config.loginFrameSize.cy) + L"\n" +
          L"    loginWebRect: " + Rect(config.loginWebRect) + L"\n" +
          L"    miniRect: " + Rect(config.miniRect) + L"\n" +
          L"    closeRect: " + Rect(config.closeRect) + L"\n" +
          L"    bossKey: " +
          (config.bossKey.IsEmpty() ? std::wstring(L"not given, Ctrl+Alt+B")
                                    : std::wstring(config.bossKey.GetData())) +
          L"\n");
  }
  if (!ReadClientResource(path, L"ZIPRES", MAKEINTRESOURCEW(IDR_SKIN_ARCHIVE), bytes)) {
    Print(L"  skin archive: none\n");
  } else if (!CheckSkinArchive(bytes, ClientSkinDocuments(), error)) {
    Print(L"  skin archive: " + std::to_wstring(bytes.size()) + L" bytes, faulty: " + error + L"\n");
  } else {
    Print(L"  skin archive: " + std::to_wstring(bytes.size()) + L" bytes, every skin document "
          L"and picture the client loads is there\n");
  }
  if (!ReadClientResource(path, RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_MICROCLIENT), bytes)) {
    Print(L"  icon: none\n");
  } else {
    const unsigned char* group = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::vector<uint16_t> ids = IconGroupIds(bytes.data(), bytes.size());
    std::wstring sizes;
    for (size_t i = 0; i < ids.size(); ++i) {
      const unsigned char* entry = group + 6 + i * 14;
      sizes += (i ? L", " : L"") + std::to_wstring(entry[0] ? entry[0] : 256) + L"x" +
               std::to_wstring(entry[1] ? entry[1] : 256) + L" " +
               std::to_wstring(entry[6] | (entry[7] << 8)) + L"-bit";
    }
    Print(L"  icon: " + std::to_wstring(ids.size()) + L" images (" + sizes + L")\n");
  }
}

// Prints a report on one file and changes nothing. The file is first read whole and its sections
// are located, so anything that is not a usable executable is refused before the first line
// appears. ShowResources then opens the same path again through the resource functions, while the
// trailer is taken from the bytes in memory.
int Show(const std::wstring& path) {
  std::string image;
  std::wstring error;
  size_t offset = 0;
  if (!ReadWholeFile(path, image, error)) return Refuse(error);
  if (!LocateTrailer(image, offset, error)) return Refuse(path + L": " + error);

  ShowResources(path);
  wchar_t hex[16];
  // ReadWholeFile limits the size to 32 bits, so "0x" and at most 8 digits fit into the buffer.
  swprintf(hex, 16, L"0x%zX", offset);
  Print(L"  trailer offset: " + std::to_wstring(offset) + L" (" + hex + L")\n");
  // A signature's certificate table follows the trailer and is not part of it.
  uint32_t table = 0, tableSize = 0;
  const bool isSigned = IsSigned(image, table, tableSize);
  if (isSigned) {
    swprintf(hex, 16, L"0x%X", table);
    Print(L"  signed: certificate table at " + std::to_wstring(table) + L" (" + hex + L"), " +
          std::to_wstring(tableSize) + L" bytes\n");
  }
  // With sections ending at 1000 and the table at 1040, the trailer is the 40 bytes between. The
  // comparison keeps the subtraction from wrapping when the table lies before the offset.
  const std::string trailer =
      isSigned && table >= offset ? image.substr(offset, table - offset) : image.substr(offset);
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
  // The same reading the client does, so what follows describes the client's view and not the raw
  // bytes.
  const std::string text = TrailerTextFromBytes(trailer.data(), trailer.size());
  if (text.size() < trailer.size()) {
    // A shorter text has two possible causes: a zero byte within the limit, or the limit itself.
    // The index is valid because the text is shorter than the trailer.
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
    // The role follows from the position alone, so the order in which Stamp and Brand pass the
    // addresses matters. Further fields are listed without a role.
    const wchar_t* role = i == 0 ? L" (login page)" : i == 1 ? L" (customer service)" : L"";
    Print(L"    " + std::to_wstring(i + 1) + role + L": " + Quote(fields[i]) + L"\n");
  }
  return kDone;
}

// Everything happens in memory until the last step: compose the trailer, compare the paths, read
// the input, swap the trailer. A refusal at any of these points leaves an existing output as it
// was.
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

// Puts the kind of input before the message, since several files can be named in one command: "the
// icon: cannot read ...".
bool ReadInputFile(const std::wstring& what, const std::wstring& path, std::string& bytes,
                   std::wstring& error) {
  if (!ReadWholeFile(path, bytes, error)) {
    error = what + L": " + error;
    return false;
  }
  return true;
}

// Removes a file of the tool's own when the work is done, whatever happened.
class TemporaryFile {
 public:
  // Only remembers the name and creates nothing. In the initializer the outer `path` is the member
  // and the inner one the parameter.
  explicit TemporaryFile(std::wstring path) : path(std::move(path)) {}
  // The result is ignored: if the file was never created, there is nothing to delete.
  ~TemporaryFile() { ::DeleteFileW(path.c_str()); }
  // A copy would delete the same file a second time, perhaps while the first object still needs
  // it.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::wstring& Path() const { return path; }

 private:
  std::wstring path;
};

int Brand(const std::wstring& input, const std::wstring& output,
          const std::vector<std::wstring>& options) {
  std::wstring configPath, skinPath, iconPath, login, service;
  for (size_t i = 0; i < options.size(); i += 2) {
    std::wstring* target = options[i] == L"--config"   ? &configPath
                           : options[i] == L"--skin"    ? &skinPath
                           : options[i] == L"--icon"    ? &iconPath
                           : options[i] == L"--login"   ? &login
                           : options[i] == L"--service" ? &service
                                                        : nullptr;
    if (target == nullptr || i + 1 >= options.size() || !target->empty() || options[i + 1].empty()) {
      Write(STD_ERROR_HANDLE, kUsageText);
      return kWrongUsage;
    }
    *target = options[i + 1];
  }
  if (options.empty() || (!service.empty() && login.empty())) {
    Write(STD_ERROR_HANDLE, kUsageText);
    return kWrongUsage;
  }

  // Everything is checked before anything is written.
  ClientResourceChanges changes;
  std::string trailer;
  std::wstring error;
  if (!configPath.empty()) {
    ClientConfig config = {};
    if (!ReadInputFile(L"the configuration", configPath, changes.config, error)) return Refuse(error);
    if (!CheckClientConfig(changes.config, config, error)) {
      return Refuse(configPath + L": the client could not use this configuration: " + error);
    }
  }
  if (!skinPath.empty()) {
    if (!ReadInputFile(L"the skin archive", skinPath, changes.skin, error)) return Refuse(error);
    if (!CheckSkinArchive(changes.skin, ClientSkinDocuments(), error)) {
      return Refuse(skinPath + L": the client could not use this skin archive: " + error);
    }
  }
  if (!iconPath.empty()) {
    std::string file;
    if (!ReadInputFile(L"the icon", iconPath, file, error)) return Refuse(error);
    if (!ReadIconFile(file, changes.icon, error)) return Refuse(iconPath + L": " + error);
  }
  if (!login.empty()) {
    std::vector<std::wstring> addresses = {login};
    if (!service.empty()) addresses.push_back(service);
    if (!ComposeTrailer(addresses, trailer, error)) return Refuse(error);
  }
  if (SameFile(input, output)) {
    return Refuse(L"the output must not be the input itself (" + CanonicalPath(input) +
                  L"); name another file");
  }
  const std::pair<const wchar_t*, const std::wstring*> givenFiles[] = {
      {L"the configuration", &configPath}, {L"the skin archive", &skinPath}, {L"the icon", &iconPath}};
  for (const auto& given : givenFiles) {
    if (!given.second->empty() && SameFile(*given.second, output)) {
      return Refuse(L"the output must not be " + std::wstring(given.first) + L" it reads (" +
                    CanonicalPath(*given.second) + L"); name another file");
    }
  }
  std::string image;
  size_t offset = 0;
  uint32_t table = 0, tableSize = 0;
  if (!ReadWholeFile(input, image, error)) return Refuse(error);
  if (!LocateTrailer(image, offset, error)) return Refuse(input + L": " + error);
  if (IsSigned(image, table, tableSize)) {
    return Refuse(input + L": the file is signed; a changed copy would break the signature: "
                          L"stamp first, then sign");
  }
  if (login.empty()) trailer = image.substr(offset);

  std::string branded = image.substr(0, offset);
  if (!changes.config.empty() || !changes.skin.empty() || !changes.icon.empty()) {
    // The system rewrites resources in a file of its own, beside the output and without
    // the trailer; the result is read back and gets the trailer after its sections again.
    TemporaryFile work(output + L"." + std::to_wstring(::GetCurrentProcessId()) + L".work");
    if (!WriteFileAtomically(work.Path(), branded, error)) return Refuse(error);
    if (!UpdateClientResources(work.Path(), changes, error)) return Refuse(error);
    if (!ReadWholeFile(work.Path(), branded, error)) return Refuse(error);
    if (!LocateTrailer(branded, offset, error)) return Refuse(L"the rewritten copy: " + error);
    branded.resize(offset);
  }
  branded += trailer;
  if (!WriteFileAtomically(output, branded, error)) return Refuse(error);
  Print(L"wrote " + output + L"\n");
  return kDone;
}

}  // namespace

// Chooses the command by its name and the number of arguments; whatever matches none of the forms
// below ends in the usage text and exit code 2.
int wmain(int argc, wchar_t** argv) {
  // Skips the program name; the tests on argc keep the range valid even if the argument list is
  // empty.
  const std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (args.size() == 1 && (args[0] == L"help" || args[0] == L"--help" || args[0] == L"-h" ||
                           args[0] == L"/?")) {
    Print(kUsageText);
    return kDone;
  }
  if (args.size() == 2 && args[0] == L"show") return Show(args[1]);
  // Options are not counted here: Brand checks the pairs itself and also answers a call without
  // options with the usage text.
  if (args.size() >= 3 && args[0] == L"brand") {
    return Brand(args[1], args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
  }
  // Four arguments carry the login address alone, five the service address as well.
  if ((args.size() == 4 || args.size() == 5) && args[0] == L"stamp") {
    return Stamp(args[1], args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
  }
  Write(STD_ERROR_HANDLE, kUsageText);
  return kWrongUsage;
}
