// The bytes of a Windows resource, where they lie in the module's image: read-only, mapped
// as long as the module stays loaded, and never freed (there is nothing to free).
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Resource `name` of type `type` in `module`; false, with `bytes` and `size` untouched,
// when the resource is missing or cannot be loaded.
inline bool LoadResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, BYTE*& bytes,
                              DWORD& size) {
  HRSRC resource = ::FindResourceW(module, name, type);
  if (resource == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (loaded == nullptr) return false;
  void* data = ::LockResource(loaded);
  if (data == nullptr) return false;
  bytes = static_cast<BYTE*>(data);
  size = ::SizeofResource(module, resource);
  return true;
}

}  // namespace SkinUI
