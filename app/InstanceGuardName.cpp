#include "app/InstanceGuardName.h"

#include <cwctype>

namespace {

const wchar_t* const kNamespaces[] = {L"Global\\", L"Local\\"};
const wchar_t* const kSystemLinks[] = {L"Global", L"Local", L"Session"};

// The length of the namespace `name` starts with, 0 for none.
size_t NamespaceLength(const std::wstring& name) {
  for (const wchar_t* space : kNamespaces) {
    const std::wstring prefix(space);
    if (name.compare(0, prefix.size(), prefix) == 0) return prefix.size();
  }
  return 0;
}

// The system's links, in any letter case: whether the system compares names with or without
// case depends on its settings.
bool IsSystemLink(const std::wstring& rest) {
  for (const wchar_t* link : kSystemLinks) {
    const std::wstring text(link);
    if (rest.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < text.size() && same; ++i) {
      same = std::towlower(rest[i]) == std::towlower(text[i]);
    }
    if (same) return true;
  }
  return false;
}

// 64-bit FNV-1a over the UTF-16 units: stable across builds and architectures.
unsigned long long NameHash(const std::wstring& text) {
  unsigned long long hash = 14695981039346656037ull;
  for (wchar_t unit : text) {
    const unsigned int value = static_cast<unsigned int>(unit) & 0xFFFFu;
    hash = (hash ^ (value & 0xFFu)) * 1099511628211ull;
    hash = (hash ^ (value >> 8)) * 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::wstring ObjectNameProblem(const std::wstring& name) {
  if (name.empty()) return L"the name is empty (the system would make an object without a name)";
  if (name.size() > kMaxObjectNameLength) {
    return L"the name has " + std::to_wstring(name.size()) + L" characters; the system takes " +
           L"at most " + std::to_wstring(kMaxObjectNameLength) +
           L" for an object name (MAX_PATH with the terminating zero)";
  }
  const size_t space = NamespaceLength(name);
  const std::wstring rest = name.substr(space);
  if (rest.find(L'\\') != std::wstring::npos) {
    return L"the name holds a backslash, which the system reserves for the namespace at its "
           L"start (\"Global\\\" or \"Local\\\", written so); any other character may be used";
  }
  if (rest.empty()) return L"the name is nothing but the namespace \"" + name + L"\"";
  if (IsSystemLink(rest)) {
    return L"\"" + rest + L"\" is the name of one of the system's own links (Global, Local, "
           L"Session)";
  }
  return std::wstring();
}

std::wstring DerivedGuardName(const std::wstring& clientName) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring suffix = L"#";
  const unsigned long long hash = NameHash(clientName);
  for (int shift = 60; shift >= 0; shift -= 4) suffix += kDigits[(hash >> shift) & 0xF];

  const size_t space = NamespaceLength(clientName);
  std::wstring name = clientName.substr(0, space);
  std::wstring rest = clientName.substr(space);
  for (wchar_t& c : rest) {
    if (c == L'\\') c = L'/';
  }
  const size_t room = kMaxObjectNameLength - name.size() - suffix.size();
  if (rest.size() > room) {
    rest.resize(room);
    // Not half a character: a high surrogate without its partner is dropped.
    if (!rest.empty() && rest.back() >= 0xD800 && rest.back() <= 0xDBFF) rest.pop_back();
  }
  return name + rest + suffix;
}

std::wstring InstanceGuardName(const std::wstring& clientName) {
  return ObjectNameProblem(clientName).empty() ? clientName : DerivedGuardName(clientName);
}
