// Addresses as the browser needs them: resolving a link against the page's address,
// dropping fragments before a request, and the form encoding of submitted fields.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testbrowser {

class CUrl {
 public:
  // An absolute address (it has a scheme) is returned as written; otherwise the reference is
  // taken relative to `base` ("//host/x", "/x", "?q", "#f", "x", "../x"), with "." and ".."
  // segments removed.
  static std::wstring Resolve(const std::wstring& base, const std::wstring& reference);
  static std::wstring WithoutFragment(const std::wstring& url);
  static bool HasScheme(const std::wstring& url);
  // The scheme in lower case ("http"), empty without one.
  static std::wstring Scheme(const std::wstring& url);
  static bool IsAboutBlank(const std::wstring& url);
  // application/x-www-form-urlencoded: UTF-8, letters, digits and -_.* kept, space as "+".
  static std::string FormEncode(const std::vector<std::pair<std::wstring, std::wstring>>& fields);
};

}  // namespace testbrowser
