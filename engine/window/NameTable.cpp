/*
 * Keeps two maps in step: Set enters each pair in both, so that Forget can go from a control to
 * its names and from each name to the entry it must erase.
 */
#include "engine/window/NameTable.h"

#include <algorithm>

namespace SkinUI {

void CNameTable::Set(LPCWSTR name, CControlUI* control) {
  if (name == nullptr || name[0] == L'\0' || control == nullptr) return;
  // Indexing adds a null entry for a new name, filled in below; the reference stays valid because
  // only the other map changes in between.
  CControlUI*& slot = controls[name];
  if (slot == control) return;
  if (slot != nullptr) {
    // The earlier holder of the name no longer answers to it.
    auto earlier = names.find(slot);
    if (earlier != names.end()) {
      std::vector<std::wstring>& list = earlier->second;
      list.erase(std::remove(list.begin(), list.end(), name), list.end());
      if (list.empty()) names.erase(earlier);
    }
  }
  slot = control;
  names[control].push_back(name);
}

CControlUI* CNameTable::Find(LPCWSTR name) const {
  if (name == nullptr) return nullptr;
  const auto found = controls.find(name);
  return found != controls.end() ? found->second : nullptr;
}

void CNameTable::Forget(CControlUI* control) {
  const auto own = names.find(control);
  if (own == names.end()) return;
  for (const std::wstring& name : own->second) {
    const auto found = controls.find(name);
    if (found != controls.end() && found->second == control) controls.erase(found);
  }
  // Last, since the loop reads the list this erases.
  names.erase(own);
}

void CNameTable::Clear() {
  controls.clear();
  names.clear();
}

}  // namespace SkinUI
