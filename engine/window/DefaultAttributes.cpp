/*
 * Keeps each tag's attribute list as a heap CSkinString behind the map's untyped pointers, so the
 * strings are deleted here by hand. A pointer from Find dies with its entry.
 */
#include "engine/window/DefaultAttributes.h"

#include "engine/core/SkinString.h"

namespace SkinUI {

CDefaultAttributes::~CDefaultAttributes() { RemoveAll(); }

void CDefaultAttributes::Add(LPCWSTR tag, LPCWSTR attributeList) {
  if (tag == nullptr || attributeList == nullptr) return;
  if (lists.Find(tag, false) != nullptr) return;
  CSkinString* list = new CSkinString(attributeList);
  // A failed insert leaves the string without an owner, so it is freed here.
  if (!lists.Insert(tag, list)) delete list;
}

LPCWSTR CDefaultAttributes::Find(LPCWSTR tag) const {
  if (tag == nullptr) return nullptr;
  const CSkinString* list = static_cast<const CSkinString*>(lists.Find(tag));
  return list != nullptr ? list->GetData() : nullptr;
}

bool CDefaultAttributes::Remove(LPCWSTR tag) {
  if (tag == nullptr) return false;
  CSkinString* list = static_cast<CSkinString*>(lists.Find(tag, false));
  if (list == nullptr) return false;
  delete list;
  return lists.Remove(tag);
}

void CDefaultAttributes::RemoveAll() {
  // Strings go first: once the map is emptied, nothing points to them any more.
  lists.ForEach([](LPCWSTR, LPVOID list) { delete static_cast<CSkinString*>(list); });
  lists.RemoveAll();
}

}  // namespace SkinUI
