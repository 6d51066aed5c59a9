#include "support/DibCanvas.h"

#include "engine/render/DibSection.h"
#include "support/ScreenReport.h"

namespace testsupport {

CDibCanvas::CDibCanvas(int width, int height, DWORD fill)
    : dc(::CreateCompatibleDC(nullptr)),
      bitmap(nullptr),
      previous(nullptr),
      pixelBits(nullptr),
      m_width(width),
      m_height(height) {
  void* bits = nullptr;
  bitmap = SkinUI::CreateDibSection32(dc, width, height, &bits);
  pixelBits = static_cast<DWORD*>(bits);
  // The bitmap that was selected before is kept because GDI does not delete one that is still
  // selected: the destructor puts it back, then deletes the canvas's own.
  previous = ::SelectObject(dc, bitmap);
  Fill(fill);
}

CDibCanvas::~CDibCanvas() {
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

DWORD CDibCanvas::Pixel(int x, int y) const {
  ::GdiFlush();
  // Rows of 32-bit pixels need no padding, so the width is also the row length: on a canvas 10
  // wide, (3, 2) is element 23.
  return pixelBits[y * m_width + x];
}

void CDibCanvas::SetPixel(int x, int y, DWORD value) {
  ::GdiFlush();
  pixelBits[y * m_width + x] = value;
}

void CDibCanvas::Fill(DWORD value) { FillRect(Bounds(), value); }

void CDibCanvas::FillRect(const RECT& rc, DWORD value) {
  ::GdiFlush();
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) pixelBits[y * m_width + x] = value;
  }
}

::testing::AssertionResult CDibCanvas::AllPixels(const RECT& rc, DWORD value, DWORD mask) const {
  ::GdiFlush();
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const DWORD pixel = pixelBits[y * m_width + x];
      if ((pixel & mask) != (value & mask)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << HexColour(pixel & mask) << ", not "
               << HexColour(value & mask);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

int CDibCanvas::Count(const RECT& rc, DWORD color) const {
  ::GdiFlush();
  int n = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      n += ((pixelBits[y * m_width + x] ^ color) & 0x00FFFFFF) == 0 ? 1 : 0;
    }
  }
  return n;
}

int CDibCanvas::CountOther(const RECT& rc, DWORD color) const {
  return (rc.right - rc.left) * (rc.bottom - rc.top) - Count(rc, color);
}

RECT CDibCanvas::InkBounds(DWORD paper) const {
  ::GdiFlush();
  // Starts inside out, so the first differing pixel sets all four edges: a lone one at (3, 2)
  // gives {3, 2, 4, 3}. With none, right stays at 0 and the box is emptied below.
  RECT box = {m_width, m_height, 0, 0};
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      if (((pixelBits[y * m_width + x] ^ paper) & 0xFFFFFF) == 0) continue;
      if (x < box.left) box.left = x;
      if (y < box.top) box.top = y;
      if (x + 1 > box.right) box.right = x + 1;
      if (y + 1 > box.bottom) box.bottom = y + 1;
    }
  }
  if (box.right <= box.left) box = RECT{0, 0, 0, 0};
  return box;
}

}  // namespace testsupport
