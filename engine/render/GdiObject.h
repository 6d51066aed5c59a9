// Owns one GDI object (bitmap, pen, brush, region, font) and deletes it when it goes
// out of scope, so that every path through a drawing routine gives back what it made.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

template <typename H>
class CGdiObject {
 public:
  CGdiObject() : m_handle(nullptr) {}
  explicit CGdiObject(H handle) : m_handle(handle) {}
  ~CGdiObject() { Reset(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  H Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  // Gives the object up without deleting it.
  H Release() {
    H handle = m_handle;
    m_handle = nullptr;
    return handle;
  }
  void Reset(H handle = nullptr) {
    if (m_handle != nullptr) ::DeleteObject(m_handle);
    m_handle = handle;
  }

 private:
  H m_handle;
};

}  // namespace SkinUI
