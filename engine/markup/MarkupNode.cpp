/*
 * Gives read access to a parsed markup document through small node handles, each an owner pointer
 * plus an index into the owner's element table. Moving to a parent, sibling or child follows the
 * indices stored there and returns a new handle, which is invalid when the link is 0. Names and
 * values are returned as pointers into the owner's text buffer, so neither they nor the handles
 * may be used once the document is released or loaded again. Attributes are not in the table: the
 * first query that needs them scans the element's start tag and keeps their offsets in the node.
 */
#include "engine/markup/MarkupNode.h"

#include <cwchar>

#include "engine/markup/Markup.h"

namespace SkinUI {

CMarkupNode::CMarkupNode() : position(0), attributeCount(0), owner(nullptr) {}

CMarkupNode::CMarkupNode(CMarkup* pOwner, int iPosition)
    : position(iPosition), attributeCount(0), owner(pOwner) {}

// Tests only the owner pointer; the position is not checked against the element table.
bool CMarkupNode::IsValid() const { return owner != nullptr; }

CMarkupNode CMarkupNode::GetParent() {
  if (owner == nullptr) return CMarkupNode();
  const ULONG iPos = owner->elements[position].parent;
  // Index 0 means "no element" in the links, so it never becomes a valid node here.
  if (iPos == 0) return CMarkupNode();
  return CMarkupNode(owner, static_cast<int>(iPos));
}

CMarkupNode CMarkupNode::GetSibling() {
  if (owner == nullptr) return CMarkupNode();
  const ULONG iPos = owner->elements[position].next;
  if (iPos == 0) return CMarkupNode();
  return CMarkupNode(owner, static_cast<int>(iPos));
}

CMarkupNode CMarkupNode::GetChild() {
  if (owner == nullptr) return CMarkupNode();
  const ULONG iPos = owner->elements[position].child;
  if (iPos == 0) return CMarkupNode();
  return CMarkupNode(owner, static_cast<int>(iPos));
}

// Looks at direct children only, in link order, and returns the first whose name matches exactly,
// case included.
CMarkupNode CMarkupNode::GetChild(LPCWSTR pstrName) {
  if (owner == nullptr) return CMarkupNode();
  for (ULONG iPos = owner->elements[position].child; iPos != 0;
       iPos = owner->elements[iPos].next) {
    if (wcscmp(owner->textBuffer + owner->elements[iPos].start, pstrName) == 0) {
      return CMarkupNode(owner, static_cast<int>(iPos));
    }
  }
  return CMarkupNode();
}

bool CMarkupNode::HasSiblings() const {
  return owner != nullptr && owner->elements[position].next != 0;
}

bool CMarkupNode::HasChildren() const {
  return owner != nullptr && owner->elements[position].child != 0;
}

LPCWSTR CMarkupNode::GetName() const {
  if (owner == nullptr) return nullptr;
  return owner->textBuffer + owner->elements[position].start;
}

LPCWSTR CMarkupNode::GetValue() const {
  if (owner == nullptr) return nullptr;
  return owner->textBuffer + owner->elements[position].data;
}

bool CMarkupNode::HasAttributes() {
  if (owner == nullptr) return false;
  // A count of 0 also means "not scanned yet", so an element without attributes is scanned again
  // on each query.
  if (attributeCount == 0) _MapAttributes();
  return attributeCount > 0;
}

bool CMarkupNode::HasAttribute(LPCWSTR pstrName) {
  if (owner == nullptr) return false;
  return _FindAttribute(pstrName) >= 0;
}

int CMarkupNode::GetAttributeCount() {
  if (owner == nullptr) return 0;
  if (attributeCount == 0) _MapAttributes();
  return attributeCount;
}

LPCWSTR CMarkupNode::GetAttributeName(int iIndex) {
  if (owner == nullptr) return nullptr;
  if (attributeCount == 0) _MapAttributes();
  // A bad index on a valid node gives an empty string, while an invalid node gives null.
  if (iIndex < 0 || iIndex >= attributeCount) return L"";
  return owner->textBuffer + attributes[iIndex].nameIndex;
}

LPCWSTR CMarkupNode::GetAttributeValue(int iIndex) {
  if (owner == nullptr) return nullptr;
  if (attributeCount == 0) _MapAttributes();
  if (iIndex < 0 || iIndex >= attributeCount) return L"";
  return owner->textBuffer + attributes[iIndex].valueIndex;
}

LPCWSTR CMarkupNode::GetAttributeValue(LPCWSTR pstrName) {
  if (owner == nullptr) return nullptr;
  // An unknown name arrives as index -1, which the range check of the index overload turns into an
  // empty string.
  return GetAttributeValue(_FindAttribute(pstrName));
}

bool CMarkupNode::GetAttributeValue(int iIndex, LPWSTR pstrValue, SIZE_T cchMax) {
  if (owner == nullptr) return false;
  if (attributeCount == 0) _MapAttributes();
  if (iIndex < 0 || iIndex >= attributeCount) return false;
  wcsncpy(pstrValue, owner->textBuffer + attributes[iIndex].valueIndex, cchMax);
  return true;
}

bool CMarkupNode::GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, SIZE_T cchMax) {
  if (owner == nullptr) return false;
  return GetAttributeValue(_FindAttribute(pstrName), pstrValue, cchMax);
}

// Callers check the owner first, as it is used here unchecked. With duplicate names the first one
// wins.
int CMarkupNode::_FindAttribute(LPCWSTR pstrName) {
  if (attributeCount == 0) _MapAttributes();
  for (int i = 0; i < attributeCount; ++i) {
    if (wcscmp(owner->textBuffer + attributes[i].nameIndex, pstrName) == 0) return i;
  }
  return -1;
}

// The parser leaves each attribute as: name, null, white space (the "=" among it), a
// double quote, value, null. The walk stays before the element's text content: an
// element whose content runs to the end of the text has no null after its ">" that
// would stop it otherwise.
void CMarkupNode::_MapAttributes() {
  attributeCount = 0;
  LPCWSTR pstrBuffer = owner->textBuffer;
  LPCWSTR pstrEnd = pstrBuffer + owner->elements[position].data;
  LPCWSTR pstr = pstrBuffer + owner->elements[position].start;
  // With start 1 and the text "Btn", null, "x", null, quote, "5", null, the walk begins at 1 + 3 +
  // 1 = 5 and stores name offset 5 and value offset 8.
  pstr += wcslen(pstr) + 1;
  while (pstr < pstrEnd) {
    owner->_SkipWhitespace(pstr);
    LPCWSTR pstrName = pstr;
    while (pstr < pstrEnd && *pstr != L'\0') ++pstr;
    // Reaching the content before a null means the rest of the tag holds no further attribute, so
    // nothing is stored for it.
    if (pstr >= pstrEnd) return;
    ++pstr;
    owner->_SkipWhitespace(pstr);
    if (*pstr != L'"') return;
    ++pstr;
    attributes[attributeCount].nameIndex = static_cast<ULONG>(pstrName - pstrBuffer);
    attributes[attributeCount].valueIndex = static_cast<ULONG>(pstr - pstrBuffer);
    // Attributes beyond MAX_XML_ATTRIBUTES are ignored.
    if (++attributeCount == MAX_XML_ATTRIBUTES) return;
    while (pstr < pstrEnd && *pstr != L'\0') ++pstr;
    ++pstr;
  }
}

}  // namespace SkinUI
