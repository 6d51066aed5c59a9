#include "engine/markup/Markup.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include <memory>
#include <new>

#include "engine/core/FileHandle.h"
#include "engine/core/SkinString.h"
#include "engine/markup/ResourceArchive.h"
#include "engine/markup/ResourceSource.h"
#include "engine/markup/Utf8Decoder.h"

namespace SkinUI {

namespace {

// Skin documents are a few kilobytes; anything above this is refused before it is read.
const DWORD kMaxDocumentBytes = 4 * 1024 * 1024;

// Messages of failures that the markup language itself does not describe.
const WCHAR kOutOfMemory[] = L"Out of memory";

LPWSTR AllocateText(size_t chars) {
  if (chars > SIZE_MAX / sizeof(WCHAR)) return nullptr;
  return static_cast<LPWSTR>(malloc(chars * sizeof(WCHAR)));
}

typedef std::unique_ptr<BYTE[]> ByteBuffer;

// The number of "<" in a text: no document holds more elements.
size_t CountLessThanSigns(LPCWSTR text, size_t length) {
  size_t count = 0;
  for (size_t i = 0; i < length; ++i) count += text[i] == L'<';
  return count;
}

// Moving on by one character is the platform's CharNextW step, which keeps a character
// together with the combining marks after it. A character followed by one that is never
// such a mark (below U+0300, a CJK ideograph, a Hangul syllable) is a single step; only
// the rest is asked of the platform.
inline bool IsSingleStep(WCHAR next) {
  return next < 0x0300 || (next >= 0x3400 && next <= 0x9FFF) || (next >= 0xAC00 && next <= 0xD7A3);
}

template <typename Char>
inline Char* NextCharacter(Char* p) {
  if (*p != L'\0' && IsSingleStep(p[1])) return p + 1;
  return const_cast<Char*>(::CharNextW(p));
}

// "_", ":", ASCII letters and digits; other characters as the C runtime classifies them.
inline bool IsIdentifierCharacter(WCHAR ch) {
  if (ch < 0x80) {
    return ch == L'_' || ch == L':' || (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') ||
           (ch >= L'A' && ch <= L'Z');
  }
  return iswalnum(ch) != 0;
}

}  // namespace

CMarkup::CMarkup(LPCWSTR pstrXML)
    : textBuffer(nullptr),
      elements(nullptr),
      elementCount(0),
      elementCapacity(0),
      errorOffset(-1),
      preserveWhitespace(true) {
  errorMessage[0] = L'\0';
  errorLocation[0] = L'\0';
  if (pstrXML != nullptr) Load(pstrXML);
}

CMarkup::~CMarkup() { Release(); }

bool CMarkup::IsValid() const { return elements != nullptr; }

void CMarkup::SetPreserveWhitespace(bool bPreserve) { preserveWhitespace = bPreserve; }

bool CMarkup::Load(LPCWSTR pstrXML) {
  Release();
  const size_t chars = wcslen(pstrXML) + 1;
  textBuffer = AllocateText(chars);
  if (textBuffer == nullptr) return _Failed(kOutOfMemory);
  memcpy(textBuffer, pstrXML, chars * sizeof(WCHAR));
  if (!_Parse(CountLessThanSigns(textBuffer, chars))) {
    Release();
    return false;
  }
  return true;
}

bool CMarkup::LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding) {
  Release();
  size_t lessThanSigns = 0;
  if (encoding == MARKUP_ENCODING_UTF8 || encoding == MARKUP_ENCODING_ANSI) {
    const UINT codePage = encoding == MARKUP_ENCODING_UTF8 ? CP_UTF8 : CP_ACP;
    if (encoding == MARKUP_ENCODING_UTF8 && dwSize > 2 && pByte[0] == 0xEF &&
        pByte[1] == 0xBB && pByte[2] == 0xBF) {
      pByte += 3;
      dwSize -= 3;
    }
    // The conversion takes an int count; a negative one would mean "up to a null byte".
    if (dwSize > INT_MAX) return _Failed(L"File too large");
    const LPCSTR bytes = reinterpret_cast<LPCSTR>(pByte);
    const int byteCount = static_cast<int>(dwSize);
    // No text takes more UTF-16 units than it has bytes, in UTF-8 or in any ANSI code page:
    // the text is converted once, into room for that many.
    textBuffer = AllocateText(static_cast<size_t>(byteCount) + 1);
    if (textBuffer == nullptr) return _Failed(kOutOfMemory);
    ptrdiff_t chars = -1;
    if (encoding == MARKUP_ENCODING_UTF8) {
      chars = DecodeWellFormedUtf8(pByte, dwSize, textBuffer, &lessThanSigns);
    }
    if (chars < 0) {
      // ANSI text, and UTF-8 with ill-formed sequences, read as the platform reads them.
      chars = 0;
      if (byteCount > 0) {
        chars = ::MultiByteToWideChar(codePage, 0, bytes, byteCount, textBuffer, byteCount);
        if (chars <= 0) {
          Release();
          return _Failed(L"Could not convert text");
        }
      }
      lessThanSigns = CountLessThanSigns(textBuffer, static_cast<size_t>(chars));
    }
    textBuffer[chars] = L'\0';
    if (chars < byteCount) {
      // Shrinking in place; the larger block is as good if it cannot be done.
      void* fitted = realloc(textBuffer, (static_cast<size_t>(chars) + 1) * sizeof(WCHAR));
      if (fitted != nullptr) textBuffer = static_cast<LPWSTR>(fitted);
    }
  } else {
    const bool littleEndian = dwSize > 1 && pByte[0] == 0xFF && pByte[1] == 0xFE;
    const bool bigEndian = dwSize > 1 && pByte[0] == 0xFE && pByte[1] == 0xFF;
    // Without the mark the byte order, and so the text, is unknown.
    if (!littleEndian && !bigEndian) return _Failed(L"Expected byte-order mark");
    const size_t chars = (dwSize - 2) / 2;
    textBuffer = AllocateText(chars + 1);
    if (textBuffer == nullptr) return _Failed(kOutOfMemory);
    memcpy(textBuffer, pByte + 2, chars * sizeof(WCHAR));
    textBuffer[chars] = L'\0';
    // Swapped in our own copy: the caller's bytes may be a read-only resource.
    if (bigEndian) {
      for (size_t i = 0; i < chars; ++i) {
        const WCHAR unit = textBuffer[i];
        textBuffer[i] = static_cast<WCHAR>((unit << 8) | (unit >> 8));
      }
    }
    lessThanSigns = CountLessThanSigns(textBuffer, chars);
  }
  if (!_Parse(lessThanSigns)) {
    Release();
    return false;
  }
  return true;
}

bool CMarkup::LoadFromFile(LPCWSTR pstrFilename, int encoding) {
  Release();
  ByteBuffer bytes;
  DWORD size = 0;
  if (CResourceSource::GetResourceZip().IsEmpty()) {
    CSkinString path = CResourceSource::GetResourcePath();
    path += pstrFilename;
    CFileHandle file(::CreateFileW(path.GetData(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return _Failed(L"Error opening file");
    LARGE_INTEGER fileSize;
    if (!::GetFileSizeEx(file.Get(), &fileSize)) return _Failed(L"Could not read file");
    if (fileSize.QuadPart == 0) return _Failed(L"File is empty");
    if (fileSize.QuadPart > kMaxDocumentBytes) return _Failed(L"File too large");
    size = static_cast<DWORD>(fileSize.QuadPart);
    bytes.reset(new (std::nothrow) BYTE[size]);
    if (!bytes) return _Failed(kOutOfMemory);
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.get(), size, &read, nullptr) || read != size) {
      return _Failed(L"Could not read file");
    }
  } else {
    CResourceArchive archive;
    if (archive.Get() == nullptr) return _Failed(L"Error opening zip file");
    int index = -1;
    ZipArchiveEntry entry;
    if (ZipArchiveFind(archive.Get(), pstrFilename, true, &index, &entry) != ZIP_OK) {
      return _Failed(L"Could not find ziped file");
    }
    size = entry.uncompressedSize;
    if (size == 0) return _Failed(L"File is empty");
    if (size > kMaxDocumentBytes) return _Failed(L"File too large");
    bytes.reset(new (std::nothrow) BYTE[size]);
    if (!bytes) return _Failed(kOutOfMemory);
    const ZIPRESULT result =
        ZipArchiveExtract(archive.Get(), index, bytes.get(), size, ZIP_SOURCE_MEMORY);
    if (result != ZIP_OK && result != ZIP_MORE) return _Failed(L"Could not unzip file");
  }
  return LoadFromMem(bytes.get(), size, encoding);
}

void CMarkup::Release() {
  free(textBuffer);
  free(elements);
  textBuffer = nullptr;
  elements = nullptr;
  elementCount = 0;
}

void CMarkup::GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const {
  wcsncpy(pstrMessage, errorMessage, cchMax);
}

void CMarkup::GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const {
  wcsncpy(pstrSource, errorLocation, cchMax);
}

int CMarkup::GetLastErrorOffset() const { return errorOffset; }

CMarkupNode CMarkup::GetRoot() {
  if (elementCount <= 1) return CMarkupNode();
  return CMarkupNode(this, 1);
}

bool CMarkup::_Parse(size_t lessThanSigns) {
  errorMessage[0] = L'\0';
  errorLocation[0] = L'\0';
  errorOffset = -1;
  // Every element begins at a "<" of the text, so the table is made large enough at once
  // (its growth below is then never needed); entry 0 stands for "none" in the links, so it
  // never describes an element.
  if (lessThanSigns < ULONG_MAX && lessThanSigns + 1 <= SIZE_MAX / sizeof(XMLELEMENT)) {
    elements = static_cast<XMLELEMENT*>(malloc((lessThanSigns + 1) * sizeof(XMLELEMENT)));
    if (elements != nullptr) elementCapacity = static_cast<ULONG>(lessThanSigns + 1);
  }
  if (_ReserveElement() == nullptr) return _Failed(kOutOfMemory);
  LPWSTR pstrText = textBuffer;
  return _Parse(pstrText, 0, 1);
}

// Reads a sequence of sibling elements. Parent 0 is the top level; the content of the
// first element (parent 1) may also run to the end of the text unclosed.
bool CMarkup::_Parse(LPWSTR& pstrText, ULONG iParent, int depth) {
  ULONG iPrevious = 0;
  for (;;) {
    _SkipWhitespace(pstrText);
    if (*pstrText == L'\0' && iParent <= 1) return true;
    if (*pstrText != L'<') return _Failed(L"Expected start tag", pstrText);
    if (pstrText[1] == L'/') return true;
    *pstrText++ = L'\0';
    _SkipWhitespace(pstrText);
    if (*pstrText == L'!' || *pstrText == L'?') {
      // A "<!" construct ends at "->", a "<?" one at "?>".
      const WCHAR chEnd = *pstrText == L'!' ? L'-' : L'?';
      // One unit at a time: the end marker is never part of a longer character, so this
      // stops where stepping by characters would.
      while (*pstrText != L'\0' && !(pstrText[0] == chEnd && pstrText[1] == L'>')) ++pstrText;
      if (*pstrText != L'\0') pstrText += 2;
      continue;
    }

    if (_ReserveElement() == nullptr) return _Failed(kOutOfMemory);
    const ULONG iPos = elementCount - 1;
    // Always by index: reserving may move the table.
    elements[iPos].start = static_cast<ULONG>(pstrText - textBuffer);
    elements[iPos].parent = iParent;
    elements[iPos].child = 0;
    elements[iPos].next = 0;
    elements[iPos].data = 0;
    if (iPrevious != 0) {
      elements[iPrevious].next = iPos;
    } else if (iParent != 0) {
      elements[iParent].child = iPos;
    }
    iPrevious = iPos;

    LPCWSTR pstrName = pstrText;
    _SkipIdentifier(pstrText);
    LPWSTR pstrNameEnd = pstrText;
    if (*pstrText == L'\0') return _Failed(L"Error parsing element name", pstrText);
    if (!_ParseAttributes(pstrText)) return false;
    _SkipWhitespace(pstrText);

    if (pstrText[0] == L'/' && pstrText[1] == L'>') {
      elements[iPos].data = static_cast<ULONG>(pstrText - textBuffer);
      *pstrText = L'\0';
      pstrText += 2;
    } else {
      if (*pstrText != L'>') return _Failed(L"Expected start-tag closing", pstrText);
      ++pstrText;
      elements[iPos].data = static_cast<ULONG>(pstrText - textBuffer);
      LPWSTR pstrDest = pstrText;
      _ParseData(pstrText, pstrDest, L'<');
      // Terminated at once, so that content shortened by decoding ends where it should
      // also when no closing tag follows. An unshortened end is the "<" itself or the
      // end of the text, and is terminated below.
      if (pstrDest != pstrText) *pstrDest = L'\0';
      if (*pstrText == L'\0') {
        if (iParent > 1) return _Failed(L"Expected end-tag start", pstrText);
        *pstrNameEnd = L'\0';
        return true;
      }
      if (pstrText[1] != L'/') {
        if (depth >= kMaxNesting) return _Failed(L"Elements nested too deeply", pstrText);
        if (!_Parse(pstrText, iPos, depth + 1)) return false;
      }
      if (pstrText[0] == L'<' && pstrText[1] == L'/') {
        *pstrText = L'\0';
        pstrText += 2;
        _SkipWhitespace(pstrText);
        const size_t cchName = static_cast<size_t>(pstrNameEnd - pstrName);
        if (wcsncmp(pstrText, pstrName, cchName) != 0) {
          return _Failed(L"Unmatched closing tag", pstrText);
        }
        pstrText += cchName;
        _SkipWhitespace(pstrText);
        if (*pstrText != L'>') return _Failed(L"Unmatched closing tag", pstrText);
        ++pstrText;
      }
    }
    *pstrNameEnd = L'\0';
  }
}

CMarkup::XMLELEMENT* CMarkup::_ReserveElement() {
  if (elements == nullptr) elementCapacity = 0;
  if (elementCount == elementCapacity) {
    const ULONG growth = elementCapacity / 2 + 500;
    if (elementCapacity > ULONG_MAX - growth) return nullptr;
    const ULONG capacity = elementCapacity + growth;
    if (capacity > SIZE_MAX / sizeof(XMLELEMENT)) return nullptr;
    void* grown = realloc(elements, capacity * sizeof(XMLELEMENT));
    if (grown == nullptr) return nullptr;
    elements = static_cast<XMLELEMENT*>(grown);
    elementCapacity = capacity;
  }
  return &elements[elementCount++];
}

void CMarkup::_SkipWhitespace(LPWSTR& pstr) const {
  LPCWSTR p = pstr;
  _SkipWhitespace(p);
  pstr += p - pstr;
}

void CMarkup::_SkipWhitespace(LPCWSTR& pstr) const {
  while (*pstr > L'\0' && *pstr <= L' ') pstr = NextCharacter(pstr);
}

void CMarkup::_SkipIdentifier(LPWSTR& pstr) const {
  LPCWSTR p = pstr;
  _SkipIdentifier(p);
  pstr += p - pstr;
}

void CMarkup::_SkipIdentifier(LPCWSTR& pstr) const {
  while (IsIdentifierCharacter(*pstr)) pstr = NextCharacter(pstr);
}

bool CMarkup::_ParseAttributes(LPWSTR& pstrText) {
  if (pstrText[0] == L'>' || (pstrText[0] == L'/' && pstrText[1] == L'>')) return true;
  // The caller has made sure that the name is followed by something.
  *pstrText++ = L'\0';
  for (;;) {
    _SkipWhitespace(pstrText);
    if (*pstrText == L'\0' || *pstrText == L'>' || *pstrText == L'/') return true;
    _SkipIdentifier(pstrText);
    LPWSTR pstrNameEnd = pstrText;
    _SkipWhitespace(pstrText);
    if (*pstrText != L'=') return _Failed(L"Error while parsing attributes", pstrText);
    // The "=" becomes white space so that the attribute map can step over it.
    *pstrText++ = L' ';
    *pstrNameEnd = L'\0';
    _SkipWhitespace(pstrText);
    if (*pstrText != L'"') return _Failed(L"Expected attribute value", pstrText);
    ++pstrText;
    LPWSTR pstrDest = pstrText;
    if (!_ParseData(pstrText, pstrDest, L'"')) {
      return _Failed(L"Error while parsing attribute string", pstrText);
    }
    *pstrDest = L'\0';
    if (pstrDest != pstrText) *pstrText = L' ';
    ++pstrText;
  }
}

bool CMarkup::_ParseData(LPWSTR& pstrText, LPWSTR& pstrDest, WCHAR cEnd) {
  // The characters that end a run of plain text: the stop character, the end of the text,
  // "&", and a space when white space collapses. All lie below 64, so one mask tests them.
  // Characters are moved one unit at a time: none of these is ever part of a longer
  // character, so runs end where stepping by characters would end them.
  uint64_t stops = (1ULL << L'\0') | (1ULL << cEnd) | (1ULL << L'&');
  if (!preserveWhitespace) stops |= 1ULL << L' ';
  LPWSTR source = pstrText;
  LPWSTR dest = pstrDest;
  for (;;) {
    LPWSTR run = source;
    while (*source >= 64 || ((stops >> *source) & 1) == 0) ++source;
    // Until decoding first shortens the text, every character is already in its place.
    if (dest != run) memmove(dest, run, static_cast<size_t>(source - run) * sizeof(WCHAR));
    dest += source - run;
    if (*source == L'\0' || *source == cEnd) break;
    if (*source == L'&') {
      while (*source == L'&') _ParseMetaChar(source, dest);
    } else {
      // A space that starts a run of white space stands for all of it.
      *dest++ = *source++;
      _SkipWhitespace(source);
    }
  }
  pstrText = source;
  pstrDest = dest;
  // The room freed by decoding (after the first character, which the caller terminates)
  // is blanked so that no stray text remains between this and what follows.
  for (LPWSTR pstrFill = pstrDest + 1; pstrFill < pstrText; ++pstrFill) *pstrFill = L' ';
  return *pstrText == cEnd;
}

void CMarkup::_ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest) {
  // The five references, case-sensitive and with their ";"; anything else after an "&" is
  // plain text, the "&" included.
  LPCWSTR p = pstrText + 1;
  WCHAR ch = L'&';
  size_t length = 0;  // of the reference after the "&"
  switch (p[0]) {
    case L'a':
      if (p[1] == L'm' && p[2] == L'p' && p[3] == L';') {
        ch = L'&';
        length = 4;
      } else if (p[1] == L'p' && p[2] == L'o' && p[3] == L's' && p[4] == L';') {
        ch = L'\'';
        length = 5;
      }
      break;
    case L'l':
    case L'g':
      if (p[1] == L't' && p[2] == L';') {
        ch = p[0] == L'l' ? L'<' : L'>';
        length = 3;
      }
      break;
    case L'q':
      if (p[1] == L'u' && p[2] == L'o' && p[3] == L't' && p[4] == L';') {
        ch = L'"';
        length = 5;
      }
      break;
    default:
      break;
  }
  *pstrDest++ = ch;
  pstrText += length + 1;
}

bool CMarkup::_Failed(LPCWSTR pstrError, LPCWSTR pstrLocation) {
  const size_t cchMessage = sizeof(errorMessage) / sizeof(errorMessage[0]);
  const size_t cchLocation = sizeof(errorLocation) / sizeof(errorLocation[0]);
  wcsncpy(errorMessage, pstrError, cchMessage - 1);
  errorMessage[cchMessage - 1] = L'\0';
  errorOffset = -1;
  if (pstrLocation != nullptr && textBuffer != nullptr && pstrLocation >= textBuffer &&
      pstrLocation - textBuffer <= INT_MAX) {
    errorOffset = static_cast<int>(pstrLocation - textBuffer);
  }
  if (pstrLocation != nullptr) {
    wcsncpy(errorLocation, pstrLocation, cchLocation - 1);
    errorLocation[cchLocation - 1] = L'\0';
  } else {
    errorLocation[0] = L'\0';
  }
  return false;
}

}  // namespace SkinUI
