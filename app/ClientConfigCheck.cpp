#include "app/ClientConfigCheck.h"

#include <cwchar>
#include <cwctype>

#include <vector>

#include "app/BossKey.h"
#include "app/InstanceGuardName.h"
#include "app/WebAddress.h"
#include "engine/markup/Markup.h"

namespace {

// kAddress: a text that is a web address; kGuardName: a text that also names the
// single-instance guard; kBossKey: a hot key as BossKey.h reads it.
enum class Kind { kRect, kSize, kText, kAddress, kGuardName, kBossKey };

struct Setting {
  const wchar_t* name;
  Kind kind;
  bool optional;  // the client has a default for it
};

const Setting kSettings[] = {
    {L"loginFrameSize", Kind::kSize, false},  {L"loginWebRect", Kind::kRect, false},
    {L"miniRect", Kind::kRect, false},        {L"closeRect", Kind::kRect, false},
    {L"loginURL", Kind::kAddress, false},     {L"playGamekeyWord", Kind::kText, false},
    {L"clientName", Kind::kGuardName, false}, {L"bossKey", Kind::kBossKey, true},
};

// Reads `count` decimal integers, each but the last followed by exactly one separator,
// as the client's list reader takes them, and nothing else.
bool ReadIntegers(const wchar_t* text, long* out, int count) {
  const wchar_t* p = text;
  for (int i = 0; i < count; ++i) {
    while (iswspace(*p)) ++p;
    const wchar_t* start = p;
    if (*p == L'-' || *p == L'+') ++p;
    // wcstol answers 0 for text without digits, so this test is what tells a missing number from a
    // real 0.
    if (!iswdigit(*p)) return false;
    wchar_t* end = nullptr;
    out[i] = wcstol(start, &end, 10);
    p = end;
    // One character of any kind is swallowed between numbers: "800,600" and "800x600" both pass,
    // but "800 , 600" fails, as the space is taken for the separator and the comma then stands
    // where a number must start.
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
    case Kind::kBossKey: {
      BossKey key = {};
      std::wstring problem;
      if (!ParseBossKey(value, key, problem)) return where + problem;
      return std::wstring();
    }
    case Kind::kText:
    case Kind::kAddress:
    case Kind::kGuardName: {
      if (*value == L'\0') return where + L"the value is empty";
      const wchar_t* p = value;
      while (iswspace(*p)) ++p;
      if (*p == L'\0') return where + L"the value is only white space";
      std::wstring problem;
      if (setting.kind == Kind::kAddress && !CheckWebAddress(value, problem)) return where + problem;
      if (setting.kind == Kind::kGuardName) {
        problem = ObjectNameProblem(value);
        if (!problem.empty()) return where + L"\"" + value + L"\" cannot name the single-instance guard: " + problem;
      }
      return std::wstring();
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
    // Zero bytes are no part of UTF-8 text: most likely UTF-16 saved without its mark.
    if (!copy.empty() && bytes.find('\0') != std::string::npos) {
      error += L"; it holds zero bytes, so it is not UTF-8 text: save it as UTF-8 (or as "
               L"UTF-16 with its byte-order mark)";
    }
    return false;
  }
  SkinUI::CMarkupNode root = markup.GetRoot();
  for (const Setting& setting : kSettings) {
    const wchar_t* value = nullptr;
    bool misplaced = false;
    int given = 0;
    for (SkinUI::CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
      if (wcscmp(node.GetName(), setting.name) != 0) continue;
      ++given;
      LPCWSTR first = node.GetAttributeName(0);
      if (first != nullptr && wcscmp(first, L"value") == 0) {
        value = node.GetAttributeValue(0);
      } else {
        misplaced = true;
      }
    }
    // The client would take one of them without a word; which one the operator meant is
    // not for the tool to guess.
    if (given > 1) {
      error = std::wstring(L"<") + setting.name + L">: given " + std::to_wstring(given) +
              L" times; the client takes only one, so give it once";
      return false;
    }
    if (value == nullptr && setting.optional && !misplaced) continue;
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
