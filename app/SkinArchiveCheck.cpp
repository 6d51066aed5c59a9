#include "app/SkinArchiveCheck.h"

#include <cwchar>
#include <cwctype>

#include <set>

#include "engine/markup/Markup.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/ImageDescription.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/PictureAtScale.h"
#include "engine/render/RenderEngine.h"

namespace {

// Include chains deeper than this are a loop the engine would cut as well.
constexpr int kMaxIncludeDepth = 8;

// The document's text as the markup reader sees it: UTF-8, or UTF-16 after its mark.
std::wstring Wide(const std::vector<BYTE>& bytes) {
  const bool little = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool big = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (little || big) {
    std::wstring wide((bytes.size() - 2) / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      const BYTE first = bytes[2 + 2 * i], second = bytes[3 + 2 * i];
      wide[i] = static_cast<wchar_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    return wide;
  }
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  const char* text = reinterpret_cast<const char*>(bytes.data()) + skip;
  const int length = static_cast<int>(bytes.size() - skip);
  const int units = length > 0 ? ::MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0) : 0;
  std::wstring wide(units > 0 ? units : 0, L'\0');
  if (units > 0) ::MultiByteToWideChar(CP_UTF8, 0, text, length, &wide[0], units);
  return wide;
}

class DocumentChecker {
 public:
  DocumentChecker(const SkinEntryReader& read, SkinProblem& problem, UINT scalePercent)
      : read(read), problem(problem), scalePercent(scalePercent) {}

  bool Document(const std::wstring& name, int depth) {
    if (!checkedDocuments.insert(Lower(name)).second) return true;
    std::vector<BYTE> bytes;
    if (!read(name, bytes)) {
      return Fail(name, L"the skin document is not there or cannot be read");
    }
    SkinUI::CMarkup markup;
    if (bytes.empty() || !markup.LoadFromMem(bytes.data(), static_cast<DWORD>(bytes.size()),
                                             SkinUI::MARKUP_ENCODING_UTF8)) {
      WCHAR message[128] = {};
      markup.GetLastErrorMessage(message, 128);
      if (!Fail(name, std::wstring(L"does not parse: ") +
                          (bytes.empty() ? L"the document is empty" : message))) {
        TextPosition(bytes, markup.GetLastErrorOffset(), problem.line, problem.column);
      }
      return false;
    }
    const std::wstring text = Wide(bytes);
    SkinUI::CMarkupNode root = markup.GetRoot();
    return Declarations(name, bytes, text, root) && Node(name, bytes, text, root, depth);
  }

 private:
  // Makes the checked sets ignore case as the archive lookup does: "Bg.png" and "bg.PNG" count as
  // one file.
  static std::wstring Lower(std::wstring text) {
    for (wchar_t& ch : text) ch = static_cast<wchar_t>(towlower(ch));
    return text;
  }

  // The length test comes first so that the comparison never starts before the text. For "bkimage"
  // and "image" the lengths are 7 and 5, so it compares from index 2. Case matters.
  static bool EndsWith(const wchar_t* text, const wchar_t* tail) {
    const size_t a = wcslen(text), b = wcslen(tail);
    return a >= b && wcscmp(text + a - b, tail) == 0;
  }

  bool Fail(const std::wstring& document, const std::wstring& message) {
    problem.document = document;
    problem.line = problem.column = 0;
    problem.message = message;
    return false;
  }

  // A missing or broken picture is placed where the document first names it.
  bool Picture(const std::wstring& document, const std::vector<BYTE>& bytes,
               const std::wstring& text, const wchar_t* tag, const wchar_t* attribute,
               const std::wstring& picture) {
    if (picture.empty() || !checkedPictures.insert(Lower(picture)).second) return true;
    std::vector<BYTE> image;
    const wchar_t* fault = nullptr;
    if (!read(picture, image)) {
      fault = L"is not there";
    } else {
      SkinUI::TImageInfo* decoded =
          image.empty() ? nullptr : SkinUI::CRenderEngine::LoadImageFromMemory(image.data(), image.size());
      if (decoded == nullptr) fault = L"cannot be decoded";
      SkinUI::CRenderEngine::FreeImage(decoded);
    }
    std::wstring named = picture;
    if (fault == nullptr && scalePercent != 0 && scalePercent != 100) {
      // A picture drawn for the scale is optional; one that is there must decode.
      const SkinUI::CSkinString scaled = SkinUI::PictureNameForScale(picture.c_str(), scalePercent);
      std::vector<BYTE> forScale;
      if (read(scaled.GetData(), forScale)) {
        SkinUI::TImageInfo* decoded = forScale.empty() ? nullptr
                                                       : SkinUI::CRenderEngine::LoadImageFromMemory(
                                                             forScale.data(), forScale.size());
        if (decoded == nullptr) {
          fault = L"cannot be decoded";
          named = scaled.GetData();
        }
        SkinUI::CRenderEngine::FreeImage(decoded);
      }
    }
    if (fault == nullptr) return true;
    Fail(document, std::wstring(L"<") + tag + L" " + attribute + L">: the picture \"" + named +
                       L"\" " + fault);
    const size_t at = text.find(picture);
    if (at != std::wstring::npos) TextPosition(bytes, static_cast<int>(at), problem.line, problem.column);
    return false;
  }

  // The pictures the document declares: an Image element under the root loads the file
  // its "name" gives (the last one, when given twice) when the document is built, unless
  // "restype" takes it from the executable's resources. Deeper Image elements are ignored
  // by the builder, and so here.
  bool Declarations(const std::wstring& document, const std::vector<BYTE>& bytes,
                    const std::wstring& text, SkinUI::CMarkupNode& root) {
    for (SkinUI::CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
      if (wcscmp(node.GetName(), L"Image") != 0) continue;
      const wchar_t* name = nullptr;
      const wchar_t* type = nullptr;
      for (int i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* attribute = node.GetAttributeName(i);
        if (wcscmp(attribute, L"name") == 0) name = node.GetAttributeValue(i);
        if (wcscmp(attribute, L"restype") == 0) type = node.GetAttributeValue(i);
      }
      if (name == nullptr || (type != nullptr && *type != L'\0')) continue;
      if (!Picture(document, bytes, text, L"Image", L"name", name)) return false;
    }
    return true;
  }

  // Handles a node's attributes before its children. Children get the same depth, since it counts
  // nested documents, not nested elements.
  bool Node(const std::wstring& document, const std::vector<BYTE>& bytes, const std::wstring& text,
            SkinUI::CMarkupNode& node, int depth) {
    const wchar_t* tag = node.GetName();
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
      const wchar_t* attribute = node.GetAttributeName(i);
      const wchar_t* value = node.GetAttributeValue(i);
      if (attribute == nullptr || value == nullptr) continue;
      if (EndsWith(attribute, L"image")) {
        // Every picture the description names: the pending ones and the last one. A
        // picture taken from the executable's resources (restype) is not a skin file.
        const RECT none = {};
        SkinUI::CImageDescription description(value, none);
        bool ok = true;
        description.Read(value, [&](const SkinUI::CImageDescription& pending) {
          // The callback cannot stop Read, so ok makes it skip the remaining pictures after a
          // failure and keeps the first problem from being overwritten.
          if (ok && pending.resourceType.IsEmpty()) {
            ok = Picture(document, bytes, text, tag, attribute, pending.imageName.GetData());
          }
        });
        if (!ok) return false;
        if (description.resourceType.IsEmpty() &&
            !Picture(document, bytes, text, tag, attribute, description.imageName.GetData())) {
          return false;
        }
      } else if (wcscmp(tag, L"Include") == 0 && wcscmp(attribute, L"source") == 0) {
        // Start documents have depth 0, so a chain may reach depth 8, and any include inside that
        // last document fails, even of one already checked.
        if (depth >= kMaxIncludeDepth) {
          return Fail(document, std::wstring(L"<Include source=\"") + value +
                                    L"\">: includes nest too deep");
        }
        if (!Document(value, depth + 1)) return false;
      }
    }
    for (SkinUI::CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
      if (!Node(document, bytes, text, child, depth)) return false;
    }
    return true;
  }

  const SkinEntryReader& read;
  SkinProblem& problem;
  std::set<std::wstring> checkedDocuments;
  std::set<std::wstring> checkedPictures;
  UINT scalePercent;
};

}  // namespace

// The last two are the names the web login frame and the game window return from GetSkinDocument;
// a change there has to be repeated here.
std::vector<std::wstring> ClientSkinDocuments() {
  return {L"login.xml", L"loginWebWnd.xml", L"playGameWindow.xml"};
}

void TextPosition(const std::vector<BYTE>& bytes, int offset, int& line, int& column) {
  line = column = 0;
  const std::wstring text = Wide(bytes);
  if (offset < 0 || static_cast<size_t>(offset) > text.size()) return;
  line = 1;
  column = 1;
  for (int i = 0; i < offset; ++i) {
    if (text[i] == L'\n') {
      ++line;
      column = 1;
    } else if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF)) {  // a surrogate pair is one character
      ++column;
    }
  }
}

bool CheckSkinDocuments(const SkinEntryReader& read, const std::vector<std::wstring>& documents,
                        SkinProblem& problem, UINT scalePercent) {
  DocumentChecker checker(read, problem, scalePercent);
  for (const std::wstring& document : documents) {
    if (!checker.Document(document, 0)) return false;
  }
  return true;
}

bool CheckSkinArchive(const std::string& bytes, const std::vector<std::wstring>& documents,
                      std::wstring& error) {
  // Opening takes a writable pointer, so it gets a copy, which lives until after the archive is
  // closed.
  std::string copy = bytes;
  SkinUI::HZIPARCHIVE archive =
      copy.empty() ? nullptr
                   : SkinUI::ZipArchiveOpen(&copy[0], static_cast<DWORD>(copy.size()),
                                            SkinUI::ZIP_SOURCE_MEMORY);
  if (archive == nullptr) {
    error = L"not a ZIP archive the client can open";
    return false;
  }
  // The reader holds the archive handle, so it can be used only until ZipArchiveClose.
  const SkinEntryReader read = [archive](const std::wstring& name, std::vector<BYTE>& out) {
    int index = -1;
    SkinUI::ZipArchiveEntry entry;
    // The engine looks entries up ignoring case; so does this check.
    if (SkinUI::ZipArchiveFind(archive, name.c_str(), true, &index, &entry) != SkinUI::ZIP_OK) {
      return false;
    }
    out.assign(entry.uncompressedSize, 0);
    // An empty entry counts as read; Document then reports it as empty and Picture as undecodable.
    if (out.empty()) return true;
    const SkinUI::ZIPRESULT result =
        SkinUI::ZipArchiveExtract(archive, index, out.data(), entry.uncompressedSize, SkinUI::ZIP_SOURCE_MEMORY);
    return result == SkinUI::ZIP_OK || result == SkinUI::ZIP_MORE;
  };
  SkinProblem problem;
  const bool ok = CheckSkinDocuments(read, documents, problem);
  SkinUI::ZipArchiveClose(archive);
  if (!ok) {
    error = problem.document;
    // With a position the error reads like "login.xml:12:5: message", without one "login.xml:
    // message". On success error is left unchanged.
    if (problem.line > 0) {
      error += L":" + std::to_wstring(problem.line) + L":" + std::to_wstring(problem.column);
    }
    error += L": " + problem.message;
  }
  return ok;
}
