#include "engine/markup/Markup.h"

#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include <memory>
#include <new>

#include "engine/core/FileHandle.h"
#include "engine/core/ProcessorFeatures.h"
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

typedef std::unique_ptr<BYTE[]> ByteBuffer;

const bool kSse2 = ProcessorHasSse2();

// The element table starts at this boundary after the text.
const size_t kTableAlignment = 8;
// A block more than twice what a document needs, and more than this larger, is given back
// rather than kept. Within that it stays for the next document loaded into the object: a
// large block is pages of its own from the system, and a new one would fault each of them in
// again as the text is converted into it. A load makes room for as many units as its text has
// bytes, which a text with characters beyond ASCII does not fill: a shrink to what it filled
// would leave too little room for the same document loaded again.
const size_t kSlackKept = 64 * 1024;

bool Wasteful(size_t blockBytes, size_t neededBytes) {
  return blockBytes - neededBytes > kSlackKept && blockBytes / 2 > neededBytes;
}

// Room in a new block for an element at every this many bytes of text, which skins do not
// reach; a denser document grows its block once, when its count is known.
const size_t kBytesPerElementGuessed = 24;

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
  // Markup is mostly ASCII: the first test is laid out as the one that answers.
  if (__builtin_expect(next < 0x0300, 1)) return true;
  return (next >= 0x3400 && next <= 0x9FFF) || (next >= 0xAC00 && next <= 0xD7A3);
}

template <typename Char>
inline Char* NextCharacter(Char* p) {
  if (*p != L'\0' && IsSingleStep(p[1])) return p + 1;
  return const_cast<Char*>(::CharNextW(p));
}

// What each UTF-16 unit is to the scanning loops: one byte per unit, so that a loop tests a
// unit with a single load and no range check, as a byte parser does with its 256 entries.
enum : unsigned char {
  kNamed = 1,            // "_", ":", an ASCII letter or digit
  kEndsValue = 2,        // ends a run of an attribute value: '"', "&", the text's null
  kEndsContent = 4,      // ends a run of element content: "<", "&", the text's null
  kSpace = 8,            // ends a run of either when white space collapses
  kEndsAttributes = 16,  // ends a start tag's attributes: ">", "/", the text's null
};

// Units beyond ASCII are all 0, so the table is left to the zero-filled data of the program
// rather than carried in it, and only its ASCII entries are written, once. Only the pages
// of units a document holds are ever touched.
unsigned char g_unitClasses[65536];

bool FillUnitClasses() {
  for (int ch = 0; ch < 128; ++ch) {
    const bool named = ch == '_' || ch == ':' || (ch >= '0' && ch <= '9') ||
                       (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    g_unitClasses[ch] = named ? kNamed : 0;
  }
  g_unitClasses[0] |= kEndsValue | kEndsContent | kEndsAttributes;
  g_unitClasses['&'] |= kEndsValue | kEndsContent;
  g_unitClasses['"'] |= kEndsValue;
  g_unitClasses['<'] |= kEndsContent;
  g_unitClasses['>'] |= kEndsAttributes;
  g_unitClasses['/'] |= kEndsAttributes;
  g_unitClasses[' '] |= kSpace;
  return true;
}

// Named ASCII as the table says; other characters as the C runtime classifies them.
inline bool IsIdentifierCharacter(WCHAR ch) {
  if (ch < 128) return (g_unitClasses[ch] & kNamed) != 0;
  return iswalnum(ch) != 0;
}

// The loops over runs of names and text test a unit at a time, with a branch each, on purpose:
// names and values are a few units long, and a predicted branch lets the processor run ahead
// of the loop's end, where a vector search would make each next step wait for the last one's
// result. They go four units a turn, since a scan of such short runs is bound by its taken
// branches (one a turn) rather than by the work for each unit. Measured all these ways, on the
// skin's own documents. A unit is read only after the one before it was found to go on the run,
// and the text's null never does, so these loops never read past the null.

// Whether a unit goes on a run: of a name while it has one of the `classes`, of text until it
// has one.
template <bool kWhileOfClasses>
__attribute__((always_inline)) inline bool GoesOn(WCHAR ch, unsigned classes) {
  return __builtin_expect(((g_unitClasses[ch] & classes) != 0) == kWhileOfClasses, 1);
}

// The end of the run that starts at `p`.
template <bool kWhileOfClasses>
__attribute__((always_inline)) inline LPWSTR SkipRun(LPWSTR p, unsigned classes) {
  for (;; p += 4) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      if (!GoesOn<kWhileOfClasses>(p[k], classes)) return p + k;
    }
  }
}

// Moves the run of text that starts at `source` until one of the `stops` down to `to`, which
// lies before it; both are left after the run.
__attribute__((always_inline)) inline void MoveRun(LPWSTR& source, LPWSTR& to, unsigned stops) {
  LPWSTR from = source;
  LPWSTR into = to;
  for (;; from += 4, into += 4) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      if (!GoesOn<false>(from[k], stops)) {
        source = from + k;
        to = into + k;
        return;
      }
      into[k] = from[k];
    }
  }
}

template <typename Char>
__attribute__((always_inline)) inline Char* SkipWhitespace(Char* p) {
  while (*p > L'\0' && *p <= L' ') p = NextCharacter(p);
  return p;
}

// The rest of a name whose ASCII run from `start` stopped at `end`, a unit beyond ASCII. Kept
// out of line: names beyond ASCII are rare, and the run's loop stays the shorter without it.
__attribute__((noinline)) LPWSTR SkipIdentifierBeyondAscii(LPWSTR start, LPWSTR end) {
  // The run's last unit is stepped again, since what follows may be a combining mark of it.
  LPWSTR p = end > start ? end - 1 : start;
  while (IsIdentifierCharacter(*p)) p = NextCharacter(p);
  return p;
}

__attribute__((always_inline)) inline LPWSTR SkipIdentifier(LPWSTR p) {
  const LPWSTR end = SkipRun<true>(p, kNamed);
  // A run of ASCII that ends in ASCII is whole: no combining mark follows it.
  if (__builtin_expect(*end < 128, 1)) return end;
  return SkipIdentifierBeyondAscii(p, end);
}

// Decodes the reference at the "&" of `text` into `dest`, moving both on. The five
// references, case-sensitive and with their ";"; anything else after an "&" is plain text,
// the "&" included.
__attribute__((always_inline)) inline void DecodeReference(LPWSTR& text, LPWSTR& dest) {
  LPCWSTR p = text + 1;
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
  *dest++ = ch;
  text += length + 1;
}

// The first ">" or null from `p` on. Declarations and comments run for dozens of units, so
// they are searched eight at a time, with aligned loads from the first 16-byte boundary at or
// after `p` (the heap aligns blocks to 8 bytes only, on 32-bit Windows): no load begins before
// `p`, and none reaches past the aligned block that holds the text's null, which the element
// table after the text covers.
__attribute__((target("sse2"))) LPWSTR FindAngleOrEndSse2(LPWSTR p) {
  for (; (reinterpret_cast<uintptr_t>(p) & 15) != 0; ++p) {
    if (*p == L'>' || *p == L'\0') return p;
  }
  const __m128i angles = _mm_set1_epi16(L'>');
  const __m128i zero = _mm_setzero_si128();
  for (;; p += 8) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi16(units, angles), _mm_cmpeq_epi16(units, zero))));
    if (found != 0) return p + __builtin_ctz(found) / 2;
  }
}

inline LPWSTR FindAngleOrEnd(LPWSTR p) {
  if (kSse2) return FindAngleOrEndSse2(p);
  while (*p != L'>' && *p != L'\0') ++p;
  return p;
}

// Reads text up to `kEnd` (the '"' after a value or the "<" after content) or the end of the
// text, decoding references and, when `collapse`, standing one space for each run of white
// space; the result is written from `dest` on, which never runs ahead of `text`. Both are left
// after what was read and written; the answer is whether `kEnd` was reached.
template <WCHAR kEnd>
__attribute__((always_inline)) inline bool ParseText(LPWSTR& text, LPWSTR& dest, bool collapse) {
  static_assert(kEnd == L'"' || kEnd == L'<', "the unit classes know the ends of these two");
  // A run of plain text ends at the stop character, the end of the text, "&", and a space
  // when white space collapses. Runs are taken unit by unit: none of these is ever part of a
  // longer character, so runs end where stepping by characters would end them.
  unsigned stops = kEnd == L'"' ? kEndsValue : kEndsContent;
  if (collapse) stops |= kSpace;
  LPWSTR source = text;
  LPWSTR to = dest;
  for (;;) {
    if (to == source) {
      // Until decoding first shortens the text, every character is already in its place.
      source = SkipRun<false>(source, stops);
      to = source;
    } else {
      MoveRun(source, to, stops);
    }
    if (*source == L'\0' || *source == kEnd) break;
    if (*source == L'&') {
      while (*source == L'&') DecodeReference(source, to);
    } else {
      // A space that starts a run of white space stands for all of it.
      *to++ = *source++;
      source = SkipWhitespace(source);
    }
  }
  text = source;
  dest = to;
  // The room freed by decoding (after the first character, which the caller terminates)
  // is blanked so that no stray text remains between this and what follows.
  for (LPWSTR fill = to + 1; fill < source; ++fill) *fill = L' ';
  return *source == kEnd;
}

}  // namespace

CMarkup::CMarkup(LPCWSTR pstrXML)
    : storage(nullptr),
      storageBytes(0),
      textBuffer(nullptr),
      elements(nullptr),
      elementCount(0),
      elementCapacity(0),
      errorOffset(-1),
      preserveWhitespace(true) {
  // Once, before any document of the process is read, whichever thread comes first.
  static const bool unitClassesFilled = FillUnitClasses();
  (void)unitClassesFilled;
  errorMessage[0] = L'\0';
  errorLocation[0] = L'\0';
  if (pstrXML != nullptr) Load(pstrXML);
}

CMarkup::~CMarkup() { Release(); }

bool CMarkup::IsValid() const { return elements != nullptr; }

void CMarkup::SetPreserveWhitespace(bool bPreserve) { preserveWhitespace = bPreserve; }

bool CMarkup::Load(LPCWSTR pstrXML) {
  const size_t chars = wcslen(pstrXML);
  const size_t lessThanSigns = CountLessThanSigns(pstrXML, chars);
  if (chars == SIZE_MAX || !_Allocate(chars + 1, lessThanSigns)) return false;
  memcpy(textBuffer, pstrXML, (chars + 1) * sizeof(WCHAR));
  return _Parse(chars, lessThanSigns);
}

bool CMarkup::LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding) {
  size_t chars = 0;
  size_t lessThanSigns = 0;
  // A document saved as UTF-16 ("Unicode" in Notepad) begins with its byte-order mark; the
  // bytes FF and FE never occur in UTF-8, so such a document cannot be meant as UTF-8 and
  // is read as what it says it is.
  if (encoding == MARKUP_ENCODING_UTF8 && dwSize > 1 &&
      ((pByte[0] == 0xFF && pByte[1] == 0xFE) || (pByte[0] == 0xFE && pByte[1] == 0xFF))) {
    encoding = MARKUP_ENCODING_UNICODE;
  }
  if (encoding == MARKUP_ENCODING_UTF8 || encoding == MARKUP_ENCODING_ANSI) {
    const UINT codePage = encoding == MARKUP_ENCODING_UTF8 ? CP_UTF8 : CP_ACP;
    if (encoding == MARKUP_ENCODING_UTF8 && dwSize > 2 && pByte[0] == 0xEF &&
        pByte[1] == 0xBB && pByte[2] == 0xBF) {
      pByte += 3;
      dwSize -= 3;
    }
    // The conversion takes an int count; a negative one would mean "up to a null byte".
    if (dwSize > INT_MAX) {
      Release();
      return _Failed(L"File too large");
    }
    const LPCSTR bytes = reinterpret_cast<LPCSTR>(pByte);
    const int byteCount = static_cast<int>(dwSize);
    // No text takes more UTF-16 units than it has bytes, in UTF-8 or in any ANSI code page:
    // the text is converted once, into room for that many.
    if (!_Allocate(static_cast<size_t>(byteCount) + 1, dwSize / kBytesPerElementGuessed)) {
      return false;
    }
    ptrdiff_t converted = -1;
    if (encoding == MARKUP_ENCODING_UTF8) {
      converted = DecodeWellFormedUtf8(pByte, dwSize, textBuffer, &lessThanSigns);
    }
    if (converted < 0) {
      // ANSI text, and UTF-8 with ill-formed sequences, read as the platform reads them.
      converted = 0;
      if (byteCount > 0) {
        converted = ::MultiByteToWideChar(codePage, 0, bytes, byteCount, textBuffer, byteCount);
        if (converted <= 0) {
          Release();
          return _Failed(L"Could not convert text");
        }
      }
      lessThanSigns = CountLessThanSigns(textBuffer, static_cast<size_t>(converted));
    }
    chars = static_cast<size_t>(converted);
  } else {
    const bool littleEndian = dwSize > 1 && pByte[0] == 0xFF && pByte[1] == 0xFE;
    const bool bigEndian = dwSize > 1 && pByte[0] == 0xFE && pByte[1] == 0xFF;
    // Without the mark the byte order, and so the text, is unknown.
    if (!littleEndian && !bigEndian) {
      Release();
      return _Failed(L"Expected byte-order mark");
    }
    chars = (dwSize - 2) / 2;
    if (!_Allocate(chars + 1, chars / kBytesPerElementGuessed)) return false;
    memcpy(textBuffer, pByte + 2, chars * sizeof(WCHAR));
    // Swapped in our own copy: the caller's bytes may be a read-only resource.
    if (bigEndian) {
      for (size_t i = 0; i < chars; ++i) {
        const WCHAR unit = textBuffer[i];
        textBuffer[i] = static_cast<WCHAR>((unit << 8) | (unit >> 8));
      }
    }
    lessThanSigns = CountLessThanSigns(textBuffer, chars);
  }
  textBuffer[chars] = L'\0';
  return _Parse(chars, lessThanSigns);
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
  free(storage);
  storage = nullptr;
  storageBytes = 0;
  textBuffer = nullptr;
  elements = nullptr;
  elementCount = 0;
  elementCapacity = 0;
}

namespace {

// Bytes of text room for `textUnits` units, up to where the table starts; 0 if too large.
size_t TextBytes(size_t textUnits) {
  if (textUnits > (SIZE_MAX - kTableAlignment) / sizeof(WCHAR)) return 0;
  return (textUnits * sizeof(WCHAR) + kTableAlignment - 1) & ~(kTableAlignment - 1);
}

// Bytes of a block for that text and a table of `elements` entries of `entryBytes` each, with
// entry 0 (which stands for "none" in the links, so it never describes an element); 0 if too
// large, or if the table could not be counted in 32 bits.
size_t StorageBytes(size_t textUnits, size_t elements, size_t entryBytes) {
  const size_t textBytes = TextBytes(textUnits);
  if (textBytes == 0 || elements >= ULONG_MAX ||
      elements + 1 > (SIZE_MAX - textBytes) / entryBytes) {
    return 0;
  }
  return textBytes + (elements + 1) * entryBytes;
}

}  // namespace

bool CMarkup::_Allocate(size_t textUnits, size_t elementsExpected) {
  // The document before goes; its block stays if it suits this one.
  textBuffer = nullptr;
  elements = nullptr;
  elementCount = 0;
  elementCapacity = 0;
  const size_t needed = StorageBytes(textUnits, elementsExpected, sizeof(XMLELEMENT));
  if (needed == 0) {
    Release();
    return _Failed(kOutOfMemory);
  }
  if (storage == nullptr || storageBytes < needed || Wasteful(storageBytes, needed)) {
    Release();
    storage = malloc(needed);
    if (storage == nullptr) return _Failed(kOutOfMemory);
    storageBytes = needed;
  }
  textBuffer = static_cast<LPWSTR>(storage);
  return true;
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

bool CMarkup::_Parse(size_t chars, size_t lessThanSigns) {
  errorMessage[0] = L'\0';
  errorLocation[0] = L'\0';
  errorOffset = -1;
  // Every element begins at a "<" of the text, so the table, once sized by their count, never
  // needs to grow. It starts after the text as converted, which may be shorter than the room
  // made for it; the block grows here if the room guessed for the table is too small.
  const size_t needed = StorageBytes(chars + 1, lessThanSigns, sizeof(XMLELEMENT));
  if (needed == 0) {
    Release();
    return _Failed(kOutOfMemory);
  }
  const size_t tableOffset = TextBytes(chars + 1);
  if (needed > storageBytes || Wasteful(storageBytes, needed)) {
    // Or it shrinks, when the text converted into far fewer units than its bytes.
    void* fitted = realloc(storage, needed);
    if (fitted != nullptr) {
      storage = fitted;
      storageBytes = needed;
    } else if (needed > storageBytes) {
      Release();
      return _Failed(kOutOfMemory);
    }
    textBuffer = static_cast<LPWSTR>(storage);
  }
  elements = reinterpret_cast<XMLELEMENT*>(static_cast<BYTE*>(storage) + tableOffset);
  elementCapacity = static_cast<ULONG>(lessThanSigns + 1);
  _ReserveElement();  // entry 0, which the capacity always has room for
  LPWSTR pstrText = textBuffer;
  if (!_Parse(pstrText, 0, 1)) {
    Release();
    return false;
  }
  return true;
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
      // stops where stepping by characters would. Each ">" is tested for what comes before
      // it; the construct's own first unit is "!" or "?", never ">", so that is in it.
      LPWSTR close = pstrText;
      for (;;) {
        close = FindAngleOrEnd(close);
        if (*close == L'\0' || close[-1] == chEnd) break;
        ++close;
      }
      pstrText = *close == L'\0' ? close : close + 1;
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
    pstrText = SkipIdentifier(pstrText);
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
      ParseText<L'<'>(pstrText, pstrDest, !preserveWhitespace);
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
        // The start tag's name is not yet terminated; the end tag must repeat its units.
        size_t matched = 0;
        while (matched < cchName && pstrText[matched] == pstrName[matched]) ++matched;
        if (matched != cchName) return _Failed(L"Unmatched closing tag", pstrText);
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
  // Never full while the count of "<" holds; a parse that found more elements would fail.
  if (elementCount == elementCapacity) return nullptr;
  return &elements[elementCount++];
}

void CMarkup::_SkipWhitespace(LPWSTR& pstr) const { pstr = SkipWhitespace(pstr); }

void CMarkup::_SkipWhitespace(LPCWSTR& pstr) const { pstr = SkipWhitespace(pstr); }

bool CMarkup::_ParseAttributes(LPWSTR& pstrText) {
  LPWSTR p = pstrText;
  if (p[0] == L'>' || (p[0] == L'/' && p[1] == L'>')) return true;
  // The caller has made sure that the name is followed by something.
  *p++ = L'\0';
  const bool collapse = !preserveWhitespace;
  for (;;) {
    p = SkipWhitespace(p);
    if (__builtin_expect((g_unitClasses[*p] & kEndsAttributes) != 0, 0)) break;
    p = SkipIdentifier(p);
    LPWSTR pstrNameEnd = p;
    p = SkipWhitespace(p);
    if (*p != L'=') return _Failed(L"Error while parsing attributes", p);
    // The "=" becomes white space so that the attribute map can step over it.
    *p++ = L' ';
    *pstrNameEnd = L'\0';
    p = SkipWhitespace(p);
    if (*p != L'"') return _Failed(L"Expected attribute value", p);
    ++p;
    LPWSTR pstrDest = p;
    if (!ParseText<L'"'>(p, pstrDest, collapse)) {
      return _Failed(L"Error while parsing attribute string", p);
    }
    *pstrDest = L'\0';
    if (pstrDest != p) *p = L' ';
    ++p;
  }
  pstrText = p;
  return true;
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
