// The bytes of a Windows resource, where they lie in the module's image: read-only, mapped
// as long as the module stays loaded, and never freed (there is nothing to free).
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Whether all `size` bytes from `data` on are mapped and readable. A resource table is
// trusted by the system as it stands: a damaged one can give a resource a size that runs
// past the end of the module's image.
inline bool IsReadableRange(const void* data, SIZE_T size) {
  const BYTE* at = static_cast<const BYTE*>(data);
  const BYTE* end = at + size;
  if (end < at) return false;
  while (at < end) {
    MEMORY_BASIC_INFORMATION region;
    if (::VirtualQuery(at, &region, sizeof region) == 0 || region.State != MEM_COMMIT) return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if ((region.Protect & readable) == 0 || (region.Protect & PAGE_GUARD) != 0) return false;
    at = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

// Resource `name` of type `type` in `module`; false, with `bytes` and `size` untouched,
// when the resource is missing, cannot be loaded or claims more bytes than the module
// holds.
inline bool LoadResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, BYTE*& bytes,
                              DWORD& size) {
  HRSRC resource = ::FindResourceW(module, name, type);
  if (resource == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(module, resource);
  if (loaded == nullptr) return false;
  void* data = ::LockResource(loaded);
  if (data == nullptr) return false;
  const DWORD length = ::SizeofResource(module, resource);
  if (!IsReadableRange(data, length)) return false;
  bytes = static_cast<BYTE*>(data);
  size = length;
  return true;
}

}  // namespace SkinUI
