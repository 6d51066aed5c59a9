#include "app/WebAddress.h"

#include <cwctype>

namespace {

bool StartsWith(const std::wstring& text, const std::wstring& start, bool ignoreCase) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    const wchar_t unit = ignoreCase ? static_cast<wchar_t>(towlower(text[i])) : text[i];
    if (unit != start[i]) return false;
  }
  return true;
}

}  // namespace

bool CheckWebAddress(const std::wstring& address, std::wstring& problem) {
  const std::wstring quoted = L"\"" + address + L"\"";
  for (const std::wstring scheme : {L"http://", L"https://"}) {
    if (StartsWith(address, scheme, false)) {
      const wchar_t host = address.size() > scheme.size() ? address[scheme.size()] : L'\0';
      if (host == L'\0' || host == L'/' || host == L'?' || host == L'#') {
        problem = quoted + L" names no host after \"" + scheme + L"\"";
        return false;
      }
      return true;
    }
    if (StartsWith(address, scheme, true)) {
      problem = quoted + L" must begin with \"" + scheme + L"\" in small letters, as the client compares it";
      return false;
    }
  }
  problem = quoted + L" is not a web address: it must begin with \"http://\" or \"https://\"; any "
            L"other (a program, a file, \"javascript:\") would run something on the player's "
            L"computer instead of showing a page";
  return false;
}
