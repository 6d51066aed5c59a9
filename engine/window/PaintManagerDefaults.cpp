// What a window's controls fall back on: the default text colours and the attribute lists
// that the skin's Default elements give per control tag. A manager that shares a parent's
// resources answers the parent's colours, and the parent's list when it has none itself.
#include "engine/window/PaintManagerLists.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

const CPaintManagerUI& CPaintManagerUI::DefaultsOwner() const {
  const CPaintManagerUI* owner = this;
  while (owner->parentResource != NULL) owner = owner->parentResource;
  return *owner;
}

DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
  return DefaultsOwner().defaultDisabledColor;
}

void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor) { defaultDisabledColor = dwColor; }

DWORD CPaintManagerUI::GetDefaultFontColor() const { return DefaultsOwner().defaultFontColor; }

void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor) { defaultFontColor = dwColor; }

DWORD CPaintManagerUI::GetDefaultLinkFontColor() const {
  return DefaultsOwner().defaultLinkFontColor;
}

void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor) { defaultLinkFontColor = dwColor; }

DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const {
  return DefaultsOwner().defaultLinkHoverFontColor;
}

void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD dwColor) {
  defaultLinkHoverFontColor = dwColor;
}

DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const {
  return DefaultsOwner().defaultSelectedBkColor;
}

void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor) {
  defaultSelectedBkColor = dwColor;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR pStrControlName,
                                              LPCWSTR pStrControlAttrList) {
  if (pStrControlName == NULL || pStrControlAttrList == NULL) return;
  // The first definition of a tag stays; later ones are discarded.
  if (defaultAttributes.Find(pStrControlName, false) != NULL) return;
  CSkinString* list = new CSkinString(pStrControlAttrList);
  if (!defaultAttributes.Insert(pStrControlName, list)) delete list;
}

LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR pStrControlName) const {
  if (pStrControlName == NULL) return NULL;
  const CSkinString* list =
      static_cast<const CSkinString*>(defaultAttributes.Find(pStrControlName));
  if (list != NULL) return list->GetData();
  if (parentResource != NULL) return parentResource->GetDefaultAttributeList(pStrControlName);
  return NULL;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR pStrControlName) {
  if (pStrControlName == NULL) return false;
  CSkinString* list = static_cast<CSkinString*>(defaultAttributes.Find(pStrControlName, false));
  if (list == NULL) return false;
  delete list;
  return defaultAttributes.Remove(pStrControlName);
}

const CStdStringPtrMap& CPaintManagerUI::GetDefaultAttribultes() const {
  return defaultAttributes;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() {
  ReleaseAllValues(defaultAttributes, [](LPVOID list) { delete static_cast<CSkinString*>(list); });
}

}  // namespace SkinUI
