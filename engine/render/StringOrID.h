// Names a Windows resource either by a text or by a 16-bit integer id, in one
// pointer-sized value, the way FindResourceW takes its name argument.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API STRINGorID {
 public:
  STRINGorID(LPCWSTR text) : value(text) {}
  // Only the low 16 bits of the id survive, as in MAKEINTRESOURCE.
  STRINGorID(UINT id) : value(MAKEINTRESOURCEW(id)) {}

  // True when the value is an integer id rather than a pointer to a text.
  bool IsId() const { return IS_INTRESOURCE(value); }

  LPCWSTR value;
};

}  // namespace SkinUI
