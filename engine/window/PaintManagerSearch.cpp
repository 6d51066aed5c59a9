// Searches below a control and option groups. The by-class searches share one result list,
// `foundControls`, which the next by-class search empties and fills again.
#include <climits>
#include <cwchar>

#include "engine/controls/ControlUI.h"
#include "engine/window/PaintManagerLists.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// State of the by-class searches: where the matches go and which class matches ("*": all).
struct ClassSearch {
  CStdPtrArray* found;
  LPCWSTR className;
};

bool ClassMatches(CControlUI* control, LPCWSTR className) {
  if (std::wcscmp(className, L"*") == 0) return true;
  LPCWSTR own = control->GetClass();
  return own != NULL && std::wcscmp(own, className) == 0;
}

}  // namespace

// ---------------------------------------------------------------- search callbacks

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromClass(CControlUI* pThis, LPVOID pData) {
  ClassSearch* search = static_cast<ClassSearch*>(pData);
  if (!ClassMatches(pThis, search->className)) return NULL;
  // The list was sized to the wanted match number plus one; each match takes the first
  // empty slot, and the match that takes the last slot ends the search.
  CStdPtrArray& found = *search->found;
  const int size = found.GetSize();
  for (int i = 0; i < size; ++i) {
    if (found[i] != NULL) continue;
    found.SetAt(i, pThis);
    return i == size - 1 ? pThis : NULL;
  }
  return NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromClass(CControlUI* pThis, LPVOID pData) {
  ClassSearch* search = static_cast<ClassSearch*>(pData);
  if (ClassMatches(pThis, search->className)) search->found->Add(pThis);
  return NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromUpdate(CControlUI* pThis,
                                                               LPVOID /*pData*/) {
  return pThis->IsUpdateNeeded() ? pThis : NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromCount(CControlUI* /*pThis*/,
                                                              LPVOID pData) {
  int* count = static_cast<int*>(pData);
  ++*count;
  return NULL;
}

// ---------------------------------------------------------------- searches

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (pParent == NULL) pParent = root;
  if (pParent == NULL) return NULL;
  return pParent->FindControl(__FindControlFromPoint, &pt,
                              FIND_VISIBLE | FIND_HITTEST | FIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass,
                                                   int iIndex) {
  if (pParent == NULL) pParent = root;
  // A negative match number, or one whose slot count cannot be formed, matches nothing.
  if (pParent == NULL || pstrClass == NULL || iIndex < 0 || iIndex == INT_MAX) return NULL;
  foundControls.Resize(iIndex + 1);
  ClassSearch search = {&foundControls, pstrClass};
  return pParent->FindControl(__FindControlFromClass, &search, FIND_ALL);
}

CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass) {
  foundControls.Empty();
  if (pParent == NULL) pParent = root;
  if (pParent == NULL || pstrClass == NULL) return &foundControls;
  ClassSearch search = {&foundControls, pstrClass};
  pParent->FindControl(__FindControlsFromClass, &search, FIND_ALL);
  return &foundControls;
}

CStdPtrArray* CPaintManagerUI::GetSubControlsByClass() { return &foundControls; }

// ---------------------------------------------------------------- option groups

bool CPaintManagerUI::AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
  if (pStrGroupName == NULL) return false;
  CStdPtrArray* group = static_cast<CStdPtrArray*>(optionGroups.Find(pStrGroupName));
  if (group != NULL) {
    if (group->Find(pControl) >= 0) return false;
    return group->Add(pControl);
  }
  group = new CStdPtrArray(6);
  group->Add(pControl);
  if (!optionGroups.Insert(pStrGroupName, group)) {
    delete group;
    return false;
  }
  return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR pStrGroupName) {
  if (pStrGroupName == NULL) return NULL;
  return static_cast<CStdPtrArray*>(optionGroups.Find(pStrGroupName));
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
  CStdPtrArray* group = GetOptionGroup(pStrGroupName);
  if (group == NULL) return;
  const int index = group->Find(pControl);
  if (index < 0) return;
  group->Remove(index);
  if (group->IsEmpty()) {
    delete group;
    optionGroups.Remove(pStrGroupName);
  }
}

void CPaintManagerUI::RemoveAllOptionGroups() {
  ReleaseAllValues(optionGroups, [](LPVOID group) { delete static_cast<CStdPtrArray*>(group); });
}

}  // namespace SkinUI
