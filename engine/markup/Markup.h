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
  CMarkup(LPCWSTR pstrXML = nullptr);
  ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  bool Load(LPCWSTR pstrXML);
  bool LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding = MARKUP_ENCODING_UTF8);
  bool LoadFromFile(LPCWSTR pstrFilename, int encoding = MARKUP_ENCODING_UTF8);
  void Release();
  bool IsValid() const;

  void SetPreserveWhitespace(bool bPreserve = true);
  void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
  void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;

  CMarkupNode GetRoot();

 private:
  typedef struct tagXMLELEMENT {
    ULONG start;
    ULONG child;
    ULONG next;
    ULONG parent;
    ULONG data;
  } XMLELEMENT;

  LPWSTR textBuffer;
  XMLELEMENT* elements;
  ULONG elementCount;
  ULONG elementCapacity;
  WCHAR errorMessage[100];
  WCHAR errorLocation[50];
  bool preserveWhitespace;

  // Parses the text buffer; `lessThanSigns` is the number of "<" in it.
  bool _Parse(size_t lessThanSigns);
  bool _Parse(LPWSTR& pstrText, ULONG iParent);
  XMLELEMENT* _ReserveElement();
  void _SkipWhitespace(LPWSTR& pstr) const;
  void _SkipWhitespace(LPCWSTR& pstr) const;
  void _SkipIdentifier(LPWSTR& pstr) const;
  void _SkipIdentifier(LPCWSTR& pstr) const;
  bool _ParseData(LPWSTR& pstrText, LPWSTR& pstrData, WCHAR cEnd);
  void _ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest);
  bool _ParseAttributes(LPWSTR& pstrText);
  bool _Failed(LPCWSTR pstrError, LPCWSTR pstrLocation = nullptr);
};

}  // namespace SkinUI
