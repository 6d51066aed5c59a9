#include "support/GdiObjectCounter.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <set>

namespace testsupport {

namespace {

// The bookkeeping allocates from the process heap directly, not through the C run-time's
// malloc that the fault injector can make fail: a failure meant for the code under test
// must not land in the counter.
template <typename T>
struct THeapAllocator {
  typedef T value_type;
  THeapAllocator() = default;
  template <typename U>
  THeapAllocator(const THeapAllocator<U>&) {}
  T* allocate(size_t count) {
    void* block = ::HeapAlloc(::GetProcessHeap(), 0, count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { ::HeapFree(::GetProcessHeap(), 0, block); }
  template <typename U>
  bool operator==(const THeapAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const THeapAllocator<U>&) const { return false; }
};

typedef std::set<HGDIOBJ, std::less<HGDIOBJ>, THeapAllocator<HGDIOBJ>> LiveSet;

LiveSet& LiveObjects() {
  static LiveSet live;
  return live;
}

template <typename H>
H Track(H handle) {
  if (handle != nullptr) LiveObjects().insert(reinterpret_cast<HGDIOBJ>(handle));
  return handle;
}

void Untrack(HGDIOBJ handle) { LiveObjects().erase(handle); }

// One hook per creating or deleting function: the original entry point is kept and the
// result recorded.
#define COUNTED_CREATOR(ret, name, params, args) \
  decltype(&::name) original_##name = nullptr;   \
  ret WINAPI Counted_##name params { return Track(original_##name args); }

COUNTED_CREATOR(HDC, CreateCompatibleDC, (HDC dc), (dc))
COUNTED_CREATOR(HBITMAP, CreateCompatibleBitmap, (HDC dc, int w, int h), (dc, w, h))
COUNTED_CREATOR(HBITMAP, CreateDIBSection,
                (HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                 DWORD offset),
                (dc, info, usage, bits, section, offset))
COUNTED_CREATOR(HBITMAP, CreateBitmap, (int w, int h, UINT planes, UINT bpp, const void* bits),
                (w, h, planes, bpp, bits))
COUNTED_CREATOR(HPEN, CreatePen, (int style, int width, COLORREF color), (style, width, color))
COUNTED_CREATOR(HPEN, CreatePenIndirect, (const LOGPEN* pen), (pen))
COUNTED_CREATOR(HBRUSH, CreateSolidBrush, (COLORREF color), (color))
COUNTED_CREATOR(HRGN, CreateRectRgn, (int l, int t, int r, int b), (l, t, r, b))
COUNTED_CREATOR(HRGN, CreateRectRgnIndirect, (const RECT* rc), (rc))
COUNTED_CREATOR(HRGN, CreateRoundRectRgn, (int l, int t, int r, int b, int w, int h),
                (l, t, r, b, w, h))
COUNTED_CREATOR(HFONT, CreateFontIndirectW, (const LOGFONTW* font), (font))

decltype(&::DeleteObject) original_DeleteObject = nullptr;
BOOL WINAPI Counted_DeleteObject(HGDIOBJ object) {
  const BOOL deleted = original_DeleteObject(object);
  if (deleted) Untrack(object);
  return deleted;
}

decltype(&::DeleteDC) original_DeleteDC = nullptr;
BOOL WINAPI Counted_DeleteDC(HDC dc) {
  const BOOL deleted = original_DeleteDC(dc);
  if (deleted) Untrack(dc);
  return deleted;
}

struct THook {
  const char* name;
  void* replacement;
  void** original;
};

#define HOOK(name)                                     \
  {                                                    \
#name, reinterpret_cast < void*>(&Counted_##name), \
        reinterpret_cast < void**>(&original_##name)   \
  }

const THook kHooks[] = {
    HOOK(CreateCompatibleDC),
    HOOK(CreateCompatibleBitmap),
    HOOK(CreateDIBSection),
    HOOK(CreateBitmap),
    HOOK(CreatePen),
    HOOK(CreatePenIndirect),
    HOOK(CreateSolidBrush),
    HOOK(CreateRectRgn),
    HOOK(CreateRectRgnIndirect),
    HOOK(CreateRoundRectRgn),
    HOOK(CreateFontIndirectW),
    HOOK(DeleteObject),
    HOOK(DeleteDC),
};

}  // namespace

void CGdiObjectCounter::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  BYTE* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (const IMAGE_IMPORT_DESCRIPTOR* module =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0) continue;
    const DWORD names =
        module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk;
    const IMAGE_THUNK_DATA* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names);
    IMAGE_THUNK_DATA* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const char* function = reinterpret_cast<const char*>(
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name);
      for (const THook& hook : kHooks) {
        if (strcmp(function, hook.name) != 0) continue;
        DWORD protection = 0;
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                         &protection);
        *hook.original = reinterpret_cast<void*>(slot->u1.Function);
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(hook.replacement);
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
      }
    }
  }
}

size_t CGdiObjectCounter::Live() { return LiveObjects().size(); }

}  // namespace testsupport
