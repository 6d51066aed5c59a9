// A light, freely copied handle to one element of a parsed markup document. It stays
// usable only while its document is neither released nor reloaded.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CMarkup;

class SKINUI_API CMarkupNode {
  friend class CMarkup;

 private:
  CMarkupNode();
  CMarkupNode(CMarkup* owner, int position);

 public:
  bool IsValid() const;

  CMarkupNode GetParent();
  CMarkupNode GetSibling();
  CMarkupNode GetChild();
  CMarkupNode GetChild(LPCWSTR pstrName);

  bool HasSiblings() const;
  bool HasChildren() const;
  LPCWSTR GetName() const;
  LPCWSTR GetValue() const;

  bool HasAttributes();
  bool HasAttribute(LPCWSTR pstrName);
  int GetAttributeCount();
  LPCWSTR GetAttributeName(int iIndex);
  LPCWSTR GetAttributeValue(int iIndex);
  LPCWSTR GetAttributeValue(LPCWSTR pstrName);
  bool GetAttributeValue(int iIndex, LPWSTR pstrValue, SIZE_T cchMax);
  bool GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, SIZE_T cchMax);

 private:
  void _MapAttributes();
  int _FindAttribute(LPCWSTR pstrName);  // index of the first of that name, or -1

  enum { MAX_XML_ATTRIBUTES = 64 };

  typedef struct {
    ULONG nameIndex;
    ULONG valueIndex;
  } XMLATTRIBUTE;

  int position;
  int attributeCount;
  XMLATTRIBUTE attributes[MAX_XML_ATTRIBUTES];
  CMarkup* owner;
};

}  // namespace SkinUI
