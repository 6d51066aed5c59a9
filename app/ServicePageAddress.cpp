#include "app/ServicePageAddress.h"

#include <cwchar>
#include <cwctype>

namespace {

// The length of `scheme` when `address` starts with it, ignoring the letter case; else 0.
size_t SchemeLength(const wchar_t* address, const wchar_t* scheme) {
  size_t i = 0;
  for (; scheme[i] != L'\0'; ++i) {
    if (address[i] == L'\0' || std::towlower(address[i]) != scheme[i]) return 0;
  }
  return i;
}

}  // namespace

bool IsServicePageAddress(const wchar_t* address) {
  if (address == nullptr) return false;
  size_t scheme = SchemeLength(address, L"http://");
  if (scheme == 0) scheme = SchemeLength(address, L"https://");
  if (scheme == 0 || address[scheme] == L'\0') return false;
  for (const wchar_t* c = address; *c != L'\0'; ++c) {
    if (*c <= L' ' || *c == 0x7F || *c == L'"') return false;
  }
  return true;
}
