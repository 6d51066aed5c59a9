// The skin markup parser: a small XML-like language read in one pass into a single
// UTF-16 buffer (rewritten in place) and a flat table of elements.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/markup/MarkupNode.h"

namespace SkinUI {

enum {
  MARKUP_ENCODING_UTF8 = 0,
  MARKUP_ENCODING_UNICODE = 1,
  MARKUP_ENCODING_ANSI = 2,
};

class SKINUI_API CMarkup {
  friend class CMarkupNode;

 public:
  // Elements nest at most this deep; a deeper document fails to load with "Elements nested
  // too deeply". Skins nest a dozen levels; the limit keeps the parser's recursion, and the
  // builder's and the layout's after it, far from the end of the stack.
  static constexpr int kMaxNesting = 256;

  CMarkup(LPCWSTR pstrXML = nullptr);
  ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  bool Load(LPCWSTR pstrXML);
  // MARKUP_ENCODING_UTF8 reads UTF-8 with or without its byte-order mark, and a document
  // that begins with a UTF-16 byte-order mark (FF FE or FE FF) as UTF-16.
  bool LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding = MARKUP_ENCODING_UTF8);
  bool LoadFromFile(LPCWSTR pstrFilename, int encoding = MARKUP_ENCODING_UTF8);
  void Release();
  bool IsValid() const;

  void SetPreserveWhitespace(bool bPreserve = true);
  void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
  void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;
  // Where the last parse error lies: UTF-16 units from the start of the document's text
  // (after a UTF-8 byte-order mark, or a UTF-16 one), -1 when the error has no place. The
  // parser rewrites the text in place but never moves what it has not read yet, so the
  // offset also holds in the text as it was loaded; line and column come from there.
  int GetLastErrorOffset() const;

  CMarkupNode GetRoot();

 private:
  typedef struct tagXMLELEMENT {
    ULONG start;
    ULONG child;
    ULONG next;
    ULONG parent;
    ULONG data;
  } XMLELEMENT;

  // One block holds the text, then the element table. A document loaded again into the same
  // object reuses the block when it is large enough and not wastefully so.
  void* storage;
  size_t storageBytes;
  LPWSTR textBuffer;
  XMLELEMENT* elements;
  ULONG elementCount;
  ULONG elementCapacity;
  WCHAR errorMessage[100];
  WCHAR errorLocation[50];
  int errorOffset;
  bool preserveWhitespace;

  // Makes room for a text of up to `textUnits` units (its null included) and, as far as it
  // can be told before the text is read, its element table; textBuffer points at the room.
  bool _Allocate(size_t textUnits, size_t elementsExpected);
  // Parses the text buffer of `chars` units (a null after them); `lessThanSigns` is the
  // number of "<" in it.
  bool _Parse(size_t chars, size_t lessThanSigns);
  // `depth` is the nesting level of the elements of the sequence: 1 at the top level.
  bool _Parse(LPWSTR& pstrText, ULONG iParent, int depth);
  XMLELEMENT* _ReserveElement();
  void _SkipWhitespace(LPWSTR& pstr) const;
  void _SkipWhitespace(LPCWSTR& pstr) const;
  bool _ParseAttributes(LPWSTR& pstrText);
  // Out of the way of the parse: the paths that end in a failure are laid out as the rare ones.
  __attribute__((cold)) bool _Failed(LPCWSTR pstrError, LPCWSTR pstrLocation = nullptr);
};

}  // namespace SkinUI
