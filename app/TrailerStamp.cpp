#include "app/TrailerStamp.h"

#include <cstdint>
#include <cwchar>

#include "app/TrailerLayout.h"
#include "app/WebAddress.h"

namespace {

std::wstring AddressName(size_t index) {
  if (index == 0) return L"the login page address";
  if (index == 1) return L"the customer-service address";
  // `index` counts from 0 but the message from 1: index 2 reads "address 3".
  return L"address " + std::to_wstring(index + 1);
}

// Checks one address and appends it as bytes.
bool AppendAddress(const std::wstring& address, size_t index, std::string& trailer,
                   std::wstring& error) {
  if (address.empty()) {
    error = AddressName(index) + L" is empty";
    return false;
  }
  for (const wchar_t ch : address) {
    if (ch == L'|') {
      error = AddressName(index) + L" contains \"|\", which separates the trailer's fields";
      return false;
    }
    if (ch == L'\0') {
      error = AddressName(index) + L" contains a zero, which would end the trailer there";
      return false;
    }
    if (static_cast<unsigned>(ch) > 0x7F) {
      wchar_t code[8];
      swprintf(code, 8, L"U+%04X", static_cast<unsigned>(ch));
      error = AddressName(index) + L" contains " + code +
              L", a character outside ASCII; percent-encode it (UTF-8 bytes as %XX), since "
              L"the client reads the trailer in the user's ANSI code page";
      return false;
    }
  }
  std::wstring problem;
  if (!CheckWebAddress(address, problem)) {
    error = AddressName(index) + L" " + problem;
    return false;
  }
  for (const wchar_t ch : address) trailer.push_back(static_cast<char>(ch));
  return true;
}

}  // namespace

bool ComposeTrailer(const std::vector<std::wstring>& addresses, std::string& trailer,
                    std::wstring& error) {
  if (addresses.empty()) {
    error = L"no address given";
    return false;
  }
  std::string text;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) text.push_back('|');
    if (!AppendAddress(addresses[i], i, text, error)) return false;
  }
  if (addresses.size() == 1) text.push_back('|');
  // Measured before the zero byte is added: 256 characters pass and give a 257-byte trailer.
  if (text.size() > kTrailerMaxBytes) {
    error = L"the trailer would be " + std::to_wstring(text.size()) +
            L" bytes long; the client reads at most " + std::to_wstring(kTrailerMaxBytes);
    return false;
  }
  text.push_back('\0');
  trailer = text;
  return true;
}

bool LocateTrailer(const std::string& image, size_t& offset, std::wstring& error) {
  uint32_t end = 0;
  const wchar_t* problem = nullptr;
  if (!FindTrailerOffset(image.data(), image.size(), end, &problem)) {
    error = std::wstring(L"not a PE executable: ") + problem;
    return false;
  }
  // An end equal to the file size is accepted: the file simply has no trailer yet.
  if (end > image.size()) {
    error = L"the file is cut short: its sections end at byte " + std::to_wstring(end) +
            L" but it has " + std::to_wstring(image.size());
    return false;
  }
  offset = end;
  return true;
}

bool IsSigned(const std::string& image, uint32_t& offset, uint32_t& length) {
  return FindCertificateTable(image.data(), image.size(), offset, length);
}

bool ReplaceTrailer(const std::string& image, const std::string& trailer, std::string& stamped,
                    std::wstring& error) {
  size_t offset = 0;
  if (!LocateTrailer(image, offset, error)) return false;
  uint32_t table = 0, tableSize = 0;
  if (IsSigned(image, table, tableSize)) {
    error = L"the file is signed (its certificate table is at byte " + std::to_wstring(table) +
            L"); a new trailer would break the signature: stamp first, then sign";
    return false;
  }
  // Keeps bytes 0 to `offset` - 1 and drops everything after them, so stamping again replaces the
  // old trailer instead of adding a second.
  stamped.assign(image, 0, offset);
  stamped += trailer;
  return true;
}
