#include "app/ClientConfigCheck.h"

#include <cwchar>
#include <cwctype>

#include <vector>

#include "app/InstanceGuardName.h"
#include "engine/markup/Markup.h"

namespace {

// kGuardName: a text that also names the single-instance guard.
enum class Kind { kRect, kSize, kText, kGuardName };

struct Setting {
  const wchar_t* name;
  Kind kind;
};

const Setting kSettings[] = {
    {L"loginFrameSize", Kind::kSize}, {L"loginWebRect", Kind::kRect},
    {L"miniRect", Kind::kRect},       {L"closeRect", Kind::kRect},
    {L"loginURL", Kind::kText},       {L"playGamekeyWord", Kind::kText},
    {L"clientName", Kind::kGuardName},
};

// Reads `count` decimal integers, each but the last followed by exactly one separator,
// as the client's list reader takes them, and nothing else.
bool ReadIntegers(const wchar_t* text, long* out, int count) {
  const wchar_t* p = text;
  for (int i = 0; i < count; ++i) {
    while (iswspace(*p)) ++p;
    const wchar_t* start = p;
    if (*p == L'-' || *p == L'+') ++p;
    if (!iswdigit(*p)) return false;
    wchar_t* end = nullptr;
    out[i] = wcstol(start, &end, 10);
    p = end;
    if (i + 1 < count) {
      if (*p == L'\0') return false;
      ++p;
    }
  }
  while (iswspace(*p)) ++p;
  return *p == L'\0';
}

std::wstring Check(const Setting& setting, const wchar_t* value) {
  const std::wstring where = std::wstring(L"<") + setting.name + L">: ";
  long n[4] = {};
  switch (setting.kind) {
    case Kind::kText:
      if (*value == L'\0') return where + L"the value is empty";
      return std::wstring();
    case Kind::kGuardName: {
      if (*value == L'\0') return where + L"the value is empty";
      const std::wstring problem = ObjectNameProblem(value);
      if (problem.empty()) return std::wstring();
      return where + L"\"" + value + L"\" cannot name the single-instance guard: " + problem;
    }
    case Kind::kSize:
      if (!ReadIntegers(value, n, 2)) {
        return where + L"\"" + value + L"\" is not a size (width,height)";
      }
      if (n[0] <= 0 || n[1] <= 0) return where + L"\"" + value + L"\" is not a positive size";
      return std::wstring();
    case Kind::kRect:
      if (!ReadIntegers(value, n, 4)) {
        return where + L"\"" + value + L"\" is not a rectangle (left,top,right,bottom)";
      }
      if (n[2] <= n[0] || n[3] <= n[1]) {
        return where + L"\"" + value + L"\" is an empty rectangle (right must exceed left, "
                                       L"bottom must exceed top)";
      }
      return std::wstring();
  }
  return std::wstring();
}

}  // namespace

bool CheckClientConfig(const std::string& bytes, ClientConfig& config, std::wstring& error) {
  SkinUI::CMarkup markup;
  std::vector<BYTE> copy(bytes.begin(), bytes.end());
  if (copy.empty() ||
      !markup.LoadFromMem(copy.data(), static_cast<DWORD>(copy.size()), SkinUI::MARKUP_ENCODING_UTF8)) {
    WCHAR message[128] = {}, location[64] = {};
    markup.GetLastErrorMessage(message, 128);
    markup.GetLastErrorLocation(location, 64);
    error = copy.empty() ? std::wstring(L"the document is empty")
                         : std::wstring(L"the document does not parse: ") + message +
                               (location[0] ? std::wstring(L" at \"") + location + L"\"" : L"");
    return false;
  }
  SkinUI::CMarkupNode root = markup.GetRoot();
  for (const Setting& setting : kSettings) {
    const wchar_t* value = nullptr;
    bool misplaced = false;
    for (SkinUI::CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
      if (wcscmp(node.GetName(), setting.name) != 0) continue;
      LPCWSTR first = node.GetAttributeName(0);
      if (first != nullptr && wcscmp(first, L"value") == 0) {
        value = node.GetAttributeValue(0);  // a later one wins, as in the client
      } else {
        misplaced = true;
      }
    }
    if (value == nullptr) {
      error = std::wstring(L"<") + setting.name + L">: " +
              (misplaced ? L"\"value\" must be its first attribute"
                         : L"missing (an element under the root with a \"value\" attribute)");
      return false;
    }
    error = Check(setting, value);
    if (!error.empty()) return false;
  }
  ClientConfig read = {};
  if (!LoadClientConfig(markup, read)) {
    error = L"the client's reader refuses the document";
    return false;
  }
  config = read;
  return true;
}
