/*
 * Replaces the configuration, skin and icon resources in an executable file and checks the result.
 * UpdateClientResources works in three steps: it maps the file as data and plans the deletions and
 * additions, lets the system apply them in one update, then maps the file again and compares the
 * bytes. The planned entries only point at their data, so the buffers behind them must live until
 * the comparison ends. ReadClientResource is the reading half on its own.
 */
#include "tools/trailer-stamp/ClientResources.h"

#include <algorithm>
#include <cwchar>
#include <set>

#include "resources/resource.h"

namespace {

const WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

// Loads an executable file for reading its resources only; nothing of it runs.
class DataModule {
 public:
  explicit DataModule(const std::wstring& path)
      : module(::LoadLibraryExW(path.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    // A second try with the plain data-file flag, for a file the system will not map as an image
    // resource.
    if (module == nullptr) {
      module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
  }
  // The mapping ends here, so anything needed later must have been copied out before.
  ~DataModule() {
    if (module != nullptr) ::FreeLibrary(module);
  }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;
  HMODULE Get() const { return module; }

 private:
  HMODULE module;
};

// Returning TRUE keeps the enumeration going through all languages.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
  return TRUE;
}

BOOL CALLBACK CollectIconId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
  // Icons with a string name are skipped: they cannot clash with the numeric identifiers handed
  // out later.
  if (IS_INTRESOURCE(name)) {
    reinterpret_cast<std::set<WORD>*>(list)->insert(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
  }
  return TRUE;
}

// A resource that does not exist gives an empty list, not an error.
std::vector<WORD> Languages(HMODULE module, LPCWSTR type, LPCWSTR name) {
  std::vector<WORD> languages;
  if (module != nullptr) {
    ::EnumResourceLanguagesW(module, type, name, CollectLanguage,
                             reinterpret_cast<LONG_PTR>(&languages));
  }
  return languages;
}

// Copies the data, because the locked pointer is valid only while the module is loaded. On failure
// `bytes` keeps its former content, so callers must look at the result.
bool ReadResource(HMODULE module, LPCWSTR type, LPCWSTR name, std::string& bytes) {
  HRSRC found = module ? ::FindResourceW(module, name, type) : nullptr;
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  bytes.assign(static_cast<const char*>(data), ::SizeofResource(module, found));
  return true;
}

std::wstring SystemText(DWORD code) {
  wchar_t* text = nullptr;
  std::wstring message;
  // The system allocates the buffer, which is why it receives the address of the pointer and
  // LocalFree releases it.
  if (::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr) && text) {
    message = text;
    ::LocalFree(text);
    while (!message.empty() && wcschr(L"\r\n .", message.back())) message.pop_back();
  }
  return message.empty() ? L"error " + std::to_wstring(code) : message;
}

// One resource replacement: every language the old one had goes, the new one takes the
// first of them (or the neutral language when there was none).
struct Replacement {
  // Type and name are strings or numeric identifiers in pointer form; nothing here is owned.
  LPCWSTR type;
  LPCWSTR name;
  const std::string* bytes;  // null: delete only
  WORD language;
};

}  // namespace

bool ReadClientResource(const std::wstring& path, LPCWSTR type, LPCWSTR name,
                        std::string& bytes) {
  DataModule module(path);
  return ReadResource(module.Get(), type, name, bytes);
}

bool UpdateClientResources(const std::wstring& path, const ClientResourceChanges& changes,
                           std::wstring& error) {
  std::vector<std::pair<Replacement, std::vector<WORD>>> deletions;
  std::vector<Replacement> additions;
  // Declared outside the block below because `additions` points into these two until the final
  // comparison.
  std::vector<std::string> iconBytes;
  std::string group;
  {
    // The block closes this mapping before the update starts: the system cannot rewrite a file
    // that is still mapped.
    DataModule module(path);
    if (module.Get() == nullptr) {
      error = L"cannot read the resources of " + path + L": " + SystemText(::GetLastError());
      return false;
    }
    // Plans one replacement. A resource present under languages 1033 and 2052, in that order,
    // loses both and comes back once under 1033. With null bytes it is only deleted.
    const auto replace = [&](LPCWSTR type, LPCWSTR name, const std::string* bytes) {
      const std::vector<WORD> old = Languages(module.Get(), type, name);
      deletions.push_back({{type, name, nullptr, 0}, old});
      if (bytes) additions.push_back({type, name, bytes, old.empty() ? kNeutral : old.front()});
    };
    if (!changes.config.empty()) {
      replace(L"XML", MAKEINTRESOURCEW(IDR_CLIENT_CONFIG), &changes.config);
    }
    if (!changes.skin.empty()) {
      replace(L"ZIPRES", MAKEINTRESOURCEW(IDR_SKIN_ARCHIVE), &changes.skin);
    }
    if (!changes.icon.empty()) {
      // The old group's images go with it; the new images take identifiers that no other
      // icon of the copy uses.
      std::string oldGroup;
      std::vector<uint16_t> oldIds;
      if (ReadResource(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_MICROCLIENT), oldGroup)) {
        oldIds = IconGroupIds(oldGroup.data(), oldGroup.size());
      }
      std::set<WORD> used;
      ::EnumResourceNamesW(module.Get(), RT_ICON, CollectIconId, reinterpret_cast<LONG_PTR>(&used));
      for (const uint16_t id : oldIds) {
        // Erasing tests and frees the identifier in one go: an image the group lists twice is
        // deleted once, and its number can be given out again.
        if (used.erase(id)) replace(RT_ICON, MAKEINTRESOURCEW(id), nullptr);
      }
      std::vector<uint16_t> ids;
      iconBytes.reserve(changes.icon.size());
      WORD next = 1;
      // The images take the language the new group will get, found in the same way as in
      // `replace`.
      const WORD language = [&] {
        const std::vector<WORD> old =
            Languages(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_MICROCLIENT));
        return old.empty() ? kNeutral : old.front();
      }();
      // With 5 still used by another icon, five images get 1, 2, 3, 4 and 6.
      for (const IconFileImage& image : changes.icon) {
        while (used.count(next)) ++next;
        ids.push_back(next);
        iconBytes.push_back(image.bytes);
        ++next;
      }
      // Pointers into iconBytes are taken only now that it has its final size, since growing could
      // move the strings.
      for (size_t i = 0; i < ids.size(); ++i) {
        additions.push_back({RT_ICON, MAKEINTRESOURCEW(ids[i]), &iconBytes[i], language});
      }
      group = MakeIconGroup(changes.icon, ids);
      replace(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_MICROCLIENT), &group);
    }
  }

  // FALSE keeps all the other resources of the file.
  HANDLE update = ::BeginUpdateResourceW(path.c_str(), FALSE);
  if (update == nullptr) {
    error = L"cannot change the resources of " + path + L": " + SystemText(::GetLastError());
    return false;
  }
  bool ok = true;
  DWORD code = ERROR_SUCCESS;
  // Deletions go first: a new image may reuse the identifier of an old one and would otherwise be
  // removed again.
  for (const auto& deletion : deletions) {
    for (const WORD language : deletion.second) {
      // After the first failure the remaining calls are skipped, so `code` keeps the original
      // cause.
      if (ok && !::UpdateResourceW(update, deletion.first.type, deletion.first.name, language,
                                   nullptr, 0)) {
        ok = false;
        code = ::GetLastError();
      }
    }
  }
  for (const Replacement& addition : additions) {
    if (ok && !::UpdateResourceW(update, addition.type, addition.name, addition.language,
                                 const_cast<char*>(addition.bytes->data()),
                                 static_cast<DWORD>(addition.bytes->size()))) {
      ok = false;
      code = ::GetLastError();
    }
  }
  // TRUE discards everything queued, which leaves the file unchanged. An error from discarding
  // does not hide the earlier one.
  if (!::EndUpdateResourceW(update, ok ? FALSE : TRUE) && ok) {
    ok = false;
    code = ::GetLastError();
  }
  if (!ok) {
    error = L"cannot change the resources of " + path + L": " + SystemText(code);
    return false;
  }

  // What the system wrote is read back before the copy is used.
  DataModule written(path);
  for (const Replacement& addition : additions) {
    std::string bytes;
    // No language is named here: the planned deletions covered each old one, which leaves the new
    // entry to be found. If the file could not be mapped, the read fails and the copy is refused.
    if (!ReadResource(written.Get(), addition.type, addition.name, bytes) ||
        bytes != *addition.bytes) {
      error = L"the copy does not carry the resources that were written into it";
      return false;
    }
  }
  return true;
}
