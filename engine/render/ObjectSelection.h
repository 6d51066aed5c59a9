// Selects a GDI object into a device context for the length of a scope and selects the
// previous object back at its end (before the object itself may be deleted).
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CObjectSelection {
 public:
  CObjectSelection(HDC hDC, HGDIOBJ object)
      : dc(hDC), previous(object != nullptr ? ::SelectObject(hDC, object) : nullptr) {}
  ~CObjectSelection() {
    if (previous != nullptr && previous != HGDI_ERROR) ::SelectObject(dc, previous);
  }
  CObjectSelection(const CObjectSelection&) = delete;
  CObjectSelection& operator=(const CObjectSelection&) = delete;

  // False when the object could not be selected.
  bool Succeeded() const { return previous != nullptr && previous != HGDI_ERROR; }

 private:
  HDC dc;
  HGDIOBJ previous;
};

}  // namespace SkinUI
