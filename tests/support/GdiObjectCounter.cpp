/*
 * Keeps a set of the GDI handles that are alive, by putting counting functions in the program's
 * import table in front of the real ones. Each counting function calls the original first and then
 * updates the set from its result: a creator adds the handle it got, a deleter takes it out once
 * the delete has succeeded. Live answers the size of that set, so a test compares the number
 * before and after the work it checks. Handles made before Install are not in the set.
 */
#include "support/GdiObjectCounter.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <set>

#include "support/ImportPatch.h"

namespace testsupport {

namespace {

// The bookkeeping allocates from the process heap directly, not through the C run-time's
// malloc that the fault injector can make fail: a failure meant for the code under test
// must not land in the counter.
template <typename T>
struct THeapAllocator {
  typedef T value_type;
  THeapAllocator() = default;
  // std::set allocates tree nodes, not handles, so it converts this allocator to one for its node
  // type.
  template <typename U>
  THeapAllocator(const THeapAllocator<U>&) {}
  T* allocate(size_t count) {
    void* block = ::HeapAlloc(::GetProcessHeap(), 0, count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { ::HeapFree(::GetProcessHeap(), 0, block); }
  // All instances share the process heap, so a block from one may be freed through another.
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

// A failed creation answers null and is not recorded, so it cannot look like a leak.
template <typename H>
H Track(H handle) {
  if (handle != nullptr) LiveObjects().insert(reinterpret_cast<HGDIOBJ>(handle));
  return handle;
}

// Erasing a handle that is not in the set does nothing, so deleting an object made before Install
// does not upset the count.
void Untrack(HGDIOBJ handle) { LiveObjects().erase(handle); }

// One hook per creating or deleting function: the original entry point is kept and the
// result recorded.
#define COUNTED_CREATOR(ret, name, params, args) \
  decltype(&::name) original_##name = nullptr;   \
  ret WINAPI Counted_##name params { return Track(original_##name args); }

// The parameter and argument lists are passed in their own parentheses, so that their commas do
// not split the macro's arguments.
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
// When the delete fails the object still exists, so its handle stays counted.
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

// A region given to a window belongs to the system from then on, which deletes it when the
// window gets another region or goes.
decltype(&::SetWindowRgn) original_SetWindowRgn = nullptr;
// On failure (0) the caller still owns the region and it stays counted.
int WINAPI Counted_SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  const int given = original_SetWindowRgn(window, region, redraw);
  if (given != 0 && region != nullptr) Untrack(region);
  return given;
}

#define HOOK(name)                                         \
  {                                                        \
#name, reinterpret_cast < void*>(&Counted_##name),     \
        reinterpret_cast < void**>(&original_##name)       \
  }

const TImportHook kHooks[] = {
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

// Kept apart from kHooks because PatchImports handles one module at a time.
const TImportHook kUserHooks[] = {
    HOOK(SetWindowRgn),
};

}  // namespace

void CGdiObjectCounter::Install() {
  // Patching twice would save the Counted_ functions as their own originals, and each would then
  // call itself without end.
  static bool installed = false;
  if (installed) return;
  installed = true;
  PatchImports("gdi32.dll", kHooks, static_cast<int>(sizeof(kHooks) / sizeof(kHooks[0])));
  PatchImports("user32.dll", kUserHooks, static_cast<int>(sizeof(kUserHooks) / sizeof(kUserHooks[0])));
}

size_t CGdiObjectCounter::Live() { return LiveObjects().size(); }

}  // namespace testsupport
