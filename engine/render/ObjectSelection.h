// Selects a GDI object into a device context for the length of a scope and selects the
// previous object back at its end (before the object itself may be deleted).
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CObjectSelection {
 public:
  CObjectSelection(HDC hDC, HGDIOBJ object)
      : m_hDC(hDC), m_previous(object != nullptr ? ::SelectObject(hDC, object) : nullptr) {}
  ~CObjectSelection() {
    if (m_previous != nullptr && m_previous != HGDI_ERROR) ::SelectObject(m_hDC, m_previous);
  }
  CObjectSelection(const CObjectSelection&) = delete;
  CObjectSelection& operator=(const CObjectSelection&) = delete;

  // False when the object could not be selected.
  bool Succeeded() const { return m_previous != nullptr && m_previous != HGDI_ERROR; }

 private:
  HDC m_hDC;
  HGDIOBJ m_previous;
};

}  // namespace SkinUI
