// The configuration reader and the trailer reader over whole generated executables: each
// input is a PE file with the configuration document as resource "xml"/104 and a trailer
// after its last section. The trailer is found and read from the bytes and from the file
// as the client reads its own; the file is then opened as a resource module and the
// configuration read from it with the client's own loader.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "app/ClientConfig.h"
#include "app/ExecutableTrailer.h"
#include "app/TrailerLayout.h"
#include "engine/core/LittleEndian.h"
#include "engine/markup/Markup.h"
#include "fuzz/FuzzTarget.h"

using SkinUI::ReadLe16;
using SkinUI::ReadLe32;

namespace fuzz {

namespace {

int WINAPI NoMessageBox(HWND, LPCWSTR, LPCWSTR, UINT) { return IDOK; }

// The fields as the trailer's rules define them, for checking what the reader answers.
std::vector<std::string> ExpectedFields(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  for (char ch : text) {
    if (ch == '|') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += ch;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

void CheckTrailer(const uint8_t* data, size_t size, const std::wstring& path, bool written) {
  uint32_t offset = 0;
  if (!FindTrailerOffset(data, size, offset)) return;
  const std::string text =
      offset <= size ? TrailerTextFromBytes(reinterpret_cast<const char*>(data) + offset, size - offset)
                     : std::string();
  if (text.size() > kTrailerMaxBytes || text.find('\0') != std::string::npos) {
    Fault("trailer text longer than allowed or holding a zero byte");
  }
  if (written) {
    std::string fromFile = "unchanged";
    ReadExecutableTrailer(path.c_str(), offset, fromFile);
    if (fromFile != text) Fault("the trailer read from the file differs from its bytes");
  }
  const std::vector<std::string> fields = SplitByDelimiter(text, "|");
  if (fields != ExpectedFields(text)) Fault("the trailer's fields are split wrongly");
  for (size_t number = 1; number <= 3; ++number) {
    TrailerWideText wide = TrailerField(text, number);
    const bool expected = text.find('|') != std::string::npos && number <= fields.size();
    if ((wide != nullptr) != expected) {
      Fault("a trailer field is answered when it should not be, or the other way round");
      continue;
    }
    if (wide == nullptr) continue;
    const size_t length = wcslen(wide.get());
    if (length == 0 || length > fields[number - 1].size() || wcschr(wide.get(), L'|') != nullptr) {
      Fault("a trailer field converts to a text of the wrong length or with a separator");
    }
  }
}

void CheckConfigRecord(SkinUI::CMarkup& markup, bool loaded, const ClientConfig& config) {
  if (loaded != markup.IsValid()) Fault("the configuration's result disagrees with its document");
  const SkinUI::CSkinString* texts[] = {&config.loginURL, &config.playGamekeyWord, &config.clientName};
  for (const SkinUI::CSkinString* text : texts) {
    if (wcslen(text->GetData()) != static_cast<size_t>(text->GetLength())) {
      Fault("a configuration text is not what its length says");
    }
  }
}

// The client's own road: the file opened as a resource module, resource "xml"/104 read
// with the client's loader.
void CheckConfigurationResource(const std::wstring& path) {
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return;
  SkinUI::CMarkup markup;
  ClientConfig config = {};
  const bool loaded = LoadClientConfigResource(module, markup, config);
  ::FreeLibrary(module);
  CheckConfigRecord(markup, loaded, config);
}

// The bytes of resource XML/104 as the file's resource directory describes them, found
// without the system's loader (and so for every input at memory speed); empty when the
// directory does not lead to them inside the file.
std::string ConfigurationBytes(const uint8_t* data, size_t size) {
  const auto within = [&](uint64_t at, uint64_t length) { return at <= size && length <= size - at; };
  if (!within(0, 0x40) || data[0] != 'M' || data[1] != 'Z') return std::string();
  const uint64_t pe = ReadLe32(data + 0x3C);
  if (!within(pe, 24) || memcmp(data + pe, "PE\0\0", 4) != 0) return std::string();
  const unsigned sections = ReadLe16(data + pe + 6);
  const uint64_t optional = pe + 24;
  const uint64_t table = optional + ReadLe16(data + pe + 20);
  if (!within(optional, 2)) return std::string();
  const uint64_t directory = optional + (ReadLe16(data + optional) == 0x20B ? 112 : 96) + 2 * 8;
  if (!within(directory, 8) || !within(table, uint64_t{sections} * 40)) return std::string();
  const uint64_t rootRva = ReadLe32(data + directory);
  // File offset of an address, through the section table.
  const auto offsetOf = [&](uint64_t rva, uint64_t* offset) {
    for (unsigned i = 0; i < sections; ++i) {
      const uint8_t* entry = data + table + 40 * i;
      const uint64_t address = ReadLe32(entry + 12), rawSize = ReadLe32(entry + 16);
      if (rva >= address && rva < address + rawSize) {
        *offset = ReadLe32(entry + 20) + (rva - address);
        return true;
      }
    }
    return false;
  };
  uint64_t root = 0;
  if (!offsetOf(rootRva, &root)) return std::string();
  // One level: the entry of that id (or, for the type, that name), as an offset in the
  // resource section; the high bit marks a further directory.
  const auto find = [&](uint64_t dir, bool byName, uint32_t id, const wchar_t* name, uint32_t* found) {
    if (!within(dir, 16)) return false;
    const unsigned named = ReadLe16(data + dir + 12), ids = ReadLe16(data + dir + 14);
    for (unsigned i = 0; i < named + ids; ++i) {
      const uint64_t entry = dir + 16 + 8 * uint64_t{i};
      if (!within(entry, 8)) return false;
      const uint32_t key = ReadLe32(data + entry);
      bool match = false;
      if (name == nullptr) {
        match = !byName || (key & 0x80000000u) == 0 ? key == id : false;
      } else if (key & 0x80000000u) {
        const uint64_t text = root + (key & 0x7FFFFFFFu);
        if (within(text, 2)) {
          const unsigned length = ReadLe16(data + text);
          if (length == wcslen(name) && within(text + 2, 2 * uint64_t{length})) {
            match = true;
            for (unsigned c = 0; c < length; ++c) {
              match = match && towupper(ReadLe16(data + text + 2 + 2 * c)) == static_cast<wint_t>(name[c]);
            }
          }
        }
      }
      if (match || (name == nullptr && !byName)) {
        *found = ReadLe32(data + entry + 4);
        return true;
      }
    }
    return false;
  };
  uint32_t type = 0, item = 0, language = 0;
  if (!find(root, true, 0, L"XML", &type) || (type & 0x80000000u) == 0) return std::string();
  if (!find(root + (type & 0x7FFFFFFFu), true, 104, nullptr, &item) || (item & 0x80000000u) == 0) {
    return std::string();
  }
  if (!find(root + (item & 0x7FFFFFFFu), false, 0, nullptr, &language) || (language & 0x80000000u)) {
    return std::string();
  }
  const uint64_t leaf = root + language;
  uint64_t at = 0;
  if (!within(leaf, 16) || !offsetOf(ReadLe32(data + leaf), &at)) return std::string();
  const uint64_t length = ReadLe32(data + leaf + 4);
  if (!within(at, length)) return std::string();
  return std::string(reinterpret_cast<const char*>(data) + at, static_cast<size_t>(length));
}

void CheckConfigurationBytes(const uint8_t* data, size_t size) {
  std::string bytes = ConfigurationBytes(data, size);
  if (bytes.empty()) return;
  SkinUI::CMarkup markup;
  markup.LoadFromMem(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()),
                     SkinUI::MARKUP_ENCODING_UTF8);
  ClientConfig config = {};
  CheckConfigRecord(markup, LoadClientConfig(markup, config), config);
}

void Run(const uint8_t* data, size_t size) {
  CheckConfigurationBytes(data, size);
  // The file and the system's loader cost a millisecond: one input in eight goes that way.
  const bool throughFile = OneInputIn(data, size, 8);
  static const std::wstring path = ScratchFolder() + L"\\client.exe";
  const bool written =
      throughFile && WriteScratchFile(path, std::string(reinterpret_cast<const char*>(data), size));
  CheckTrailer(data, size, path, written);
  if (written) CheckConfigurationResource(path);
}

std::vector<TField> PeFields(const std::string& input) {
  std::vector<TField> fields;
  const auto add = [&](size_t at, int width) {
    if (at + width <= input.size()) fields.push_back(TField{at, width, false});
  };
  add(0x3C, 4);
  if (input.size() < 0x40) return fields;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const size_t pe = ReadLe32(bytes + 0x3C);
  if (pe > input.size() || input.size() - pe < 24) return fields;
  add(pe + 6, 2);   // section count
  add(pe + 20, 2);  // optional header size
  const size_t optional = pe + 24;
  const size_t optionalSize = ReadLe16(bytes + pe + 20);
  const bool plus = optional + 2 <= input.size() && ReadLe16(bytes + optional) == 0x20B;
  const size_t directories = optional + (plus ? 112 : 96);
  add(optional + 56, 4);  // size of image
  add(optional + 60, 4);  // size of headers
  add(directories - 4, 4);  // number of directories
  add(directories + 2 * 8, 4);      // resource directory RVA
  add(directories + 2 * 8 + 4, 4);  // and size
  const size_t table = optional + optionalSize;
  const size_t count = ReadLe16(bytes + pe + 6);
  for (size_t i = 0; i < count && i < 16; ++i) {
    const size_t entry = table + 40 * i;
    for (size_t off : {8, 12, 16, 20}) add(entry + off, 4);  // sizes and addresses
  }
  // Resource directory tables and data entries: counts, offsets, sizes.
  for (size_t at = 0; at + 16 <= input.size(); at += 4) {
    if (ReadLe32(bytes + at) == 0 && ReadLe32(bytes + at + 4) == 0 &&
        ReadLe16(bytes + at + 12) + ReadLe16(bytes + at + 14) == 1) {
      add(at + 12, 2);
      add(at + 14, 2);
      add(at + 16, 4);
      add(at + 20, 4);
    }
  }
  return fields;
}

}  // namespace

TFuzzTarget ExecutableTarget() {
  TFuzzTarget target;
  target.name = "executable";
  target.setUp = [] { SetTrailerMessageBox(&NoMessageBox); };
  target.run = &Run;
  target.seeds = nullptr;
  target.sourceSeeds = {};
  target.buildSeeds = {L"tests\\fuzz-seeds\\executable"};
  target.hints.fields = &PeFields;
  target.hints.dictionary = {"|", "||", "http://", std::string("\0", 1), "<", "\"", "value=\"",
                             "<loginWebRect value=\"", "<clientName value=\"", ",", "-"};
  target.hints.maxSize = 64 * 1024;
  return target;
}

}  // namespace fuzz
