// The control names of one paint manager: name to control (compared case-sensitively; of
// two controls with one name the one registered later wins), and for each control the
// names it was registered under, so that a control that leaves or dies takes every name of
// its own with it (also an earlier name it had before it was renamed) in time proportional
// to its own names, however many the window has.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CNameTable {
 public:
  CNameTable() = default;
  CNameTable(const CNameTable&) = delete;
  CNameTable& operator=(const CNameTable&) = delete;

  void Set(LPCWSTR name, CControlUI* control);
  CControlUI* Find(LPCWSTR name) const;
  // Removes every name that maps to the control.
  void Forget(CControlUI* control);
  void Clear();

 private:
  std::unordered_map<std::wstring, CControlUI*> controls;
  // Names each control was registered under; some may map to another control by now.
  std::unordered_map<CControlUI*, std::vector<std::wstring>> names;
};

}  // namespace SkinUI
