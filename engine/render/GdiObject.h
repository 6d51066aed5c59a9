// Owns one GDI object (bitmap, pen, brush, region, font) and deletes it when it goes
// out of scope, so that every path through a drawing routine gives back what it made.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

template <typename H>
class CGdiObject {
 public:
  CGdiObject() : handle(nullptr) {}
  explicit CGdiObject(H adopted) : handle(adopted) {}
  ~CGdiObject() { Reset(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  H Get() const { return handle; }
  explicit operator bool() const { return handle != nullptr; }
  // Gives the object up without deleting it.
  H Release() {
    H released = handle;
    handle = nullptr;
    return released;
  }
  void Reset(H replacement = nullptr) {
    if (handle != nullptr) ::DeleteObject(handle);
    handle = replacement;
  }

 private:
  H handle;
};

}  // namespace SkinUI
