/*
 * Fills in a bitmap header and has GDI allocate the pixels; the caller owns the returned bitmap.
 */
#include "engine/render/DibSection.h"

namespace SkinUI {

HBITMAP CreateDibSection32(HDC hDC, int width, int height, void** bits) {
  *bits = nullptr;
  // A negative height, negated below, would give rows bottom to top.
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  HBITMAP bitmap = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  // Callers may then write through `bits` whenever the returned handle is not null.
  if (bitmap != nullptr && *bits == nullptr) {
    ::DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

}  // namespace SkinUI
