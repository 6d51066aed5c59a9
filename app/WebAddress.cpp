#include "app/WebAddress.h"

#include <cwctype>

namespace {

// The length of `scheme` when `address` starts with it, ignoring the letter case; else 0.
size_t SchemeLength(const std::wstring& address, const std::wstring& scheme) {
  if (address.size() < scheme.size()) return 0;
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (static_cast<wchar_t>(towlower(address[i])) != scheme[i]) return 0;
  }
  return scheme.size();
}

}  // namespace

bool CheckWebAddress(const std::wstring& address, std::wstring& problem) {
  const std::wstring quoted = L"\"" + address + L"\"";
  size_t scheme = SchemeLength(address, L"http://");
  if (scheme == 0) scheme = SchemeLength(address, L"https://");
  if (scheme == 0) {
    problem = quoted + L" is not a web address: it must begin with \"http://\" or \"https://\"; any "
              L"other (a program, a file, \"javascript:\") would run something on the player's "
              L"computer instead of showing a page";
    return false;
  }
  const wchar_t host = address.size() > scheme ? address[scheme] : L'\0';
  if (host == L'\0' || host == L'/' || host == L'?' || host == L'#') {
    problem = quoted + L" names no host after \"" + address.substr(0, scheme) + L"\"";
    return false;
  }
  for (const wchar_t unit : address) {
    if (unit <= L' ' || unit == 0x7F || unit == L'"') {
      problem = quoted + L" holds a blank, a control character or a double quote: a web address "
                L"carries them percent-encoded (%20, %22)";
      return false;
    }
  }
  return true;
}

bool IsWebAddress(const wchar_t* address) {
  std::wstring problem;
  return address != nullptr && CheckWebAddress(address, problem);
}
