#include "app/BossKey.h"

#include <cwctype>

namespace {

struct Modifier {
  const wchar_t* name;
  UINT flag;
};

const Modifier kModifiers[] = {
    {L"CTRL", MOD_CONTROL}, {L"ALT", MOD_ALT}, {L"SHIFT", MOD_SHIFT}, {L"WIN", MOD_WIN}};

std::wstring Trimmed(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first])) ++first;
  while (last > first && std::iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The virtual key of a key name, or 0.
UINT KeyOf(const std::wstring& name) {
  if (name.size() == 1 &&
      ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'0' && name[0] <= L'9'))) {
    return name[0];  // the virtual keys of letters and digits are their capital characters
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == L'F') {
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < L'0' || name[i] > L'9') return 0;
      number = number * 10 + (name[i] - L'0');
    }
    if (name[1] != L'0' && number >= 1 && number <= 24)
      return VK_F1 + static_cast<UINT>(number - 1);
  }
  return 0;
}

}  // namespace

BossKey DefaultBossKey() { return BossKey{MOD_CONTROL | MOD_ALT, 'B'}; }

bool ParseBossKey(const wchar_t* text, BossKey& key, std::wstring& problem) {
  const std::wstring whole = text != nullptr ? text : L"";
  std::wstring parts[8];
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t plus = whole.find(L'+', start);
    if (count == 8) {
      problem = L"\"" + whole + L"\" has too many parts (modifiers and one key joined by \"+\")";
      return false;
    }
    parts[count++] = Upper(Trimmed(
        whole.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start)));
    if (plus == std::wstring::npos) break;
    start = plus + 1;
  }
  UINT modifiers = 0;
  for (size_t i = 0; i + 1 < count; ++i) {
    const Modifier* found = nullptr;
    for (const Modifier& m : kModifiers) {
      if (parts[i] == m.name) found = &m;
    }
    if (found == nullptr) {
      problem =
          L"\"" + whole + L"\": \"" + parts[i] + L"\" is not a modifier (Ctrl, Alt, Shift or Win)";
      return false;
    }
    if ((modifiers & found->flag) != 0) {
      problem = L"\"" + whole + L"\" names " + parts[i] + L" twice";
      return false;
    }
    modifiers |= found->flag;
  }
  const UINT vk = KeyOf(parts[count - 1]);
  if (vk == 0) {
    problem = L"\"" + whole + L"\" does not end in a key (a letter A-Z, a digit 0-9 or F1-F24)";
    return false;
  }
  if ((modifiers & (MOD_CONTROL | MOD_ALT)) == 0) {
    problem = L"\"" + whole +
              L"\" needs Ctrl or Alt: without them the key would be taken from what the "
              L"player types in every other program";
    return false;
  }
  key.modifiers = modifiers;
  key.key = vk;
  problem.clear();
  return true;
}

BossKey ConfiguredBossKey(const wchar_t* text) {
  BossKey key = DefaultBossKey();
  std::wstring problem;
  if (text == nullptr || *text == L'\0' || !ParseBossKey(text, key, problem))
    return DefaultBossKey();
  return key;
}

std::wstring BossKeyText(const BossKey& key) {
  std::wstring text;
  if (key.modifiers & MOD_CONTROL) text += L"Ctrl+";
  if (key.modifiers & MOD_ALT) text += L"Alt+";
  if (key.modifiers & MOD_SHIFT) text += L"Shift+";
  if (key.modifiers & MOD_WIN) text += L"Win+";
  if (key.key >= VK_F1 && key.key <= VK_F24) {
    text += L"F" + std::to_wstring(key.key - VK_F1 + 1);
  } else {
    text.push_back(static_cast<wchar_t>(key.key));
  }
  return text;
}
