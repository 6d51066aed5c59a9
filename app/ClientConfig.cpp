#include "app/ClientConfig.h"

#include <cwchar>

#include "engine/core/ResourceBytes.h"
#include "engine/markup/Markup.h"
#include "resources/resource.h"

namespace {

// Reads up to `count` numbers into `out`. After each number exactly one character is
// skipped, whatever it is, unless the text has ended there; numbers the text does not
// hold are 0. Never reads past the terminator.
void ParseIntegerList(LPCWSTR value, LONG* out, int count) {
  LPCWSTR p = value ? value : L"";
  for (int i = 0; i < count; ++i) {
    if (*p == L'\0') {
      out[i] = 0;
      continue;
    }
    LPWSTR end = nullptr;
    // Where no number starts, wcstol gives 0 and sets end back to p, so the skip below still moves
    // on: "10,,30" reads as 10, 0, 30.
    out[i] = wcstol(p, &end, 10);
    p = end;
    if (*p != L'\0') ++p;
  }
}

}  // namespace

ClientConfig& GetClientConfig() {
  static ClientConfig config = {};
  return config;
}

void ParseRectValue(LPCWSTR value, RECT& rect) {
  LONG numbers[4];
  ParseIntegerList(value, numbers, 4);
  rect.left = numbers[0];
  rect.top = numbers[1];
  rect.right = numbers[2];
  rect.bottom = numbers[3];
}

void ParseSizeValue(LPCWSTR value, SIZE& size) {
  LONG numbers[2];
  ParseIntegerList(value, numbers, 2);
  size.cx = numbers[0];
  size.cy = numbers[1];
}

void SetConfigValue(ClientConfig& config, LPCWSTR name, LPCWSTR value) {
  if (name == nullptr) return;
  if (value == nullptr) value = L"";
  if (wcscmp(name, L"loginWebRect") == 0) {
    ParseRectValue(value, config.loginWebRect);
  } else if (wcscmp(name, L"closeRect") == 0) {
    ParseRectValue(value, config.closeRect);
  } else if (wcscmp(name, L"miniRect") == 0) {
    ParseRectValue(value, config.miniRect);
  } else if (wcscmp(name, L"loginFrameSize") == 0) {
    ParseSizeValue(value, config.loginFrameSize);
  } else if (wcscmp(name, L"loginURL") == 0) {
    config.loginURL = value;
  } else if (wcscmp(name, L"playGamekeyWord") == 0) {
    config.playGamekeyWord = value;
  } else if (wcscmp(name, L"clientName") == 0) {
    config.clientName = value;
  } else if (wcscmp(name, L"bossKey") == 0) {
    config.bossKey = value;
  }
}

bool LoadClientConfig(SkinUI::CMarkup& markup, ClientConfig& config) {
  if (!markup.IsValid()) return false;
  SkinUI::CMarkupNode root = markup.GetRoot();
  for (SkinUI::CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
    // Only the first attribute is looked at, so an element with "value" in second place is passed
    // over.
    LPCWSTR attribute = node.GetAttributeName(0);
    if (attribute != nullptr && wcscmp(attribute, L"value") == 0) {
      SetConfigValue(config, node.GetName(), node.GetAttributeValue(0));
    }
  }
  return true;
}

bool LoadClientConfigResource(HMODULE module, SkinUI::CMarkup& markup, ClientConfig& config) {
  BYTE* bytes = nullptr;
  DWORD size = 0;
  // A failed load is not reported here; LoadClientConfig tests the markup's validity and answers
  // false.
  if (SkinUI::LoadResourceBytes(module, MAKEINTRESOURCEW(IDR_CLIENT_CONFIG), L"xml", bytes, size)) {
    markup.LoadFromMem(bytes, size, SkinUI::MARKUP_ENCODING_UTF8);
  }
  return LoadClientConfig(markup, config);
}
