/*
 * Takes addresses apart and puts them together as plain strings, without any network access.
 * Resolve is the centre: it splits the base into scheme, authority and path, picks a rule by how
 * the reference begins, and cleans a joined path with RemoveDotSegments. The scheme and fragment
 * helpers are used by it and by callers alike. FormEncode stands apart and turns field pairs into
 * one ASCII string.
 */
#include "tools/test-browser/Url.h"

#include <windows.h>

#include <cwctype>

namespace testbrowser {

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// "/a/b/../c/./d" -> "/a/c/d"
std::wstring RemoveDotSegments(const std::wstring& path) {
  std::vector<std::wstring> segments;
  size_t start = 0;
  // The leading slash is kept aside, so a ".." can never remove it: "/../a" gives "/a".
  const bool absolute = !path.empty() && path[0] == L'/';
  if (absolute) start = 1;
  bool trailingSlash = false;
  // The bound is inclusive: after a final slash one more pass runs with an empty segment, which is
  // not stored.
  while (start <= path.size()) {
    size_t end = path.find(L'/', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring segment = path.substr(start, end - start);
    // Reset on each pass, so that only the last segment decides whether the result names a folder.
    trailingSlash = false;
    if (segment == L"..") {
      if (!segments.empty()) segments.pop_back();
      trailingSlash = true;
    } else if (segment == L".") {
      trailingSlash = true;
    } else if (end < path.size() || !segment.empty()) {
      // Empty segments inside the path are kept: "/a//b" stays "/a//b".
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::wstring out = absolute ? L"/" : L"";
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += L"/";
    out += segments[i];
  }
  // "dir/" and "x/.." name a folder: the slash stays.
  if (!path.empty() && path.back() == L'/') trailingSlash = true;
  // "/a/b/.." becomes "/a/"; "/a/.." leaves no segments and is already "/".
  if (trailingSlash && !segments.empty() && out.back() != L'/') out += L"/";
  return out;
}

}  // namespace

// The colon must come before any character a scheme cannot hold, so "/a:b" and "?t=1:2" have no
// scheme, nor has ":x", where nothing precedes the colon.
bool CUrl::HasScheme(const std::wstring& url) {
  for (size_t i = 0; i < url.size(); ++i) {
    const wchar_t c = url[i];
    if (c == L':') return i > 0;
    if (!(std::iswalnum(c) || ((c == L'+' || c == L'-' || c == L'.') && i > 0))) return false;
  }
  return false;
}

std::wstring CUrl::Scheme(const std::wstring& url) {
  if (!HasScheme(url)) return std::wstring();
  std::wstring scheme = url.substr(0, url.find(L':'));
  for (auto& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
  return scheme;
}

// Letter case and fragment do not matter: "About:Blank#top" is blank too.
bool CUrl::IsAboutBlank(const std::wstring& url) {
  std::wstring lower = WithoutFragment(url);
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower == L"about:blank" || lower == L"about:";
}

std::wstring CUrl::WithoutFragment(const std::wstring& url) {
  const size_t hash = url.find(L'#');
  return hash == std::wstring::npos ? url : url.substr(0, hash);
}

std::wstring CUrl::Resolve(const std::wstring& base, const std::wstring& reference) {
  // Leading and trailing white space in attribute values is not part of the address.
  size_t begin = 0, end = reference.size();
  while (begin < end && std::iswspace(reference[begin])) ++begin;
  while (end > begin && std::iswspace(reference[end - 1])) --end;
  const std::wstring ref = reference.substr(begin, end - begin);
  if (HasScheme(ref)) return ref;
  // Without a scheme in the base there is nothing to resolve against, so the trimmed reference
  // comes back alone.
  if (!HasScheme(base)) return ref;
  const size_t colon = base.find(L':');
  const std::wstring scheme = base.substr(0, colon + 1);  // "http:"
  // Authority: "//host:port" when the base has one.
  size_t pathStart = colon + 1;
  std::wstring authority;
  if (base.compare(pathStart, 2, L"//") == 0) {
    size_t authorityEnd = base.find_first_of(L"/?#", pathStart + 2);
    if (authorityEnd == std::wstring::npos) authorityEnd = base.size();
    authority = base.substr(pathStart, authorityEnd - pathStart);
    pathStart = authorityEnd;
  }
  size_t queryStart = base.find_first_of(L"?#", pathStart);
  if (queryStart == std::wstring::npos) queryStart = base.size();
  std::wstring basePath = base.substr(pathStart, queryStart - pathStart);
  const std::wstring baseNoFragment = WithoutFragment(base);

  if (ref.empty()) return baseNoFragment;
  // Tested before the path rules below, because "//host/x" also begins with a slash.
  if (ref.compare(0, 2, L"//") == 0) return scheme + ref;
  if (ref[0] == L'#') return baseNoFragment + ref;
  if (ref[0] == L'?') return scheme + authority + (basePath.empty() && !authority.empty() ? L"/" : basePath) + ref;

  // Query and fragment are cut off before the dots are removed, so "x?p=../y" keeps its query as
  // written.
  size_t refPathEnd = ref.find_first_of(L"?#");
  if (refPathEnd == std::wstring::npos) refPathEnd = ref.size();
  std::wstring path = ref.substr(0, refPathEnd);
  if (path.empty() || path[0] != L'/') {
    if (basePath.empty() && !authority.empty()) basePath = L"/";
    const size_t slash = basePath.rfind(L'/');
    // The last segment of the base gives way to the reference: "/a/b" with "../x" joins to
    // "/a/../x" and ends as "/x".
    path = (slash == std::wstring::npos ? std::wstring() : basePath.substr(0, slash + 1)) + path;
  }
  return scheme + authority + RemoveDotSegments(path) + ref.substr(refPathEnd);
}

std::string CUrl::FormEncode(const std::vector<std::pair<std::wstring, std::wstring>>& fields) {
  static const char kHex[] = "0123456789ABCDEF";
  auto encode = [](const std::wstring& text, std::string* out) {
    // Works on UTF-8 bytes, taken as unsigned so that the shift below stays within the hex table:
    // U+00E9 is C3 A9 and becomes "%C3%A9".
    for (unsigned char c : Utf8(text)) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.' || c == '*') {
        out->push_back(static_cast<char>(c));
      } else if (c == ' ') {
        out->push_back('+');
      } else {
        out->push_back('%');
        out->push_back(kHex[c >> 4]);
        out->push_back(kHex[c & 15]);
      }
    }
  };
  std::string out;
  for (const auto& field : fields) {
    // Empty only before the first pair, since even a pair of empty strings adds "=".
    if (!out.empty()) out.push_back('&');
    encode(field.first, &out);
    out.push_back('=');
    encode(field.second, &out);
  }
  return out;
}

}  // namespace testbrowser
