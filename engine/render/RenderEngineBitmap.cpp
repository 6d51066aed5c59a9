// A control painted off screen, handed out as a DIB section.
#include <cstdint>

#include "engine/controls/ControlUI.h"
#include "engine/core/SkinRect.h"
#include "engine/render/GdiObject.h"
#include "engine/render/MemoryDC.h"
#include "engine/render/ObjectSelection.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

// Paints the control on a canvas reaching from the manager's origin to the rectangle's far corner,
// so its coordinates need no shifting. For (10, 20, 110, 70) the canvas is 110 by 70 and the
// section 100 by 50.
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc) {
  if (pManager == nullptr || pControl == nullptr) return nullptr;
  const int width = RectWidth(rc), height = RectHeight(rc);
  if (width <= 0 || height <= 0 || rc.left < 0 || rc.top < 0) return nullptr;
  // The section's image size is a 32-bit count of bytes, as is the painting surface's.
  const uint64_t bytes = static_cast<uint64_t>(rc.right) * static_cast<uint64_t>(rc.bottom) * 4;
  // The section is never larger than the canvas, so this check also keeps biSizeImage from
  // overflowing.
  if (bytes > UINT32_MAX) return nullptr;

  HDC paintDC = pManager->GetPaintDC();
  HDC screen = nullptr;
  if (paintDC == nullptr) paintDC = screen = ::GetDC(nullptr);
  CMemoryDC canvasDC(paintDC);
  // Made from paintDC because a new memory context holds a monochrome bitmap, and a canvas
  // compatible with that would lose the colours.
  CGdiObject<HBITMAP> canvas(::CreateCompatibleBitmap(paintDC, rc.right, rc.bottom));
  CMemoryDC copyDC(paintDC);
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  if (!canvasDC || !canvas || !copyDC) return nullptr;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  CGdiObject<HBITMAP> section(
      ::CreateDIBSection(canvasDC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || bits == nullptr) return nullptr;

  {
    // The selections live only in this block, so the section is out of its context before it is
    // handed over.
    CObjectSelection paintOn(canvasDC.Get(), canvas.Get());
    CObjectSelection copyTo(copyDC.Get(), section.Get());
    if (!paintOn.Succeeded() || !copyTo.Succeeded()) return nullptr;
    pControl->DoPaint(canvasDC.Get(), rc);
    ::BitBlt(copyDC.Get(), 0, 0, width, height, canvasDC.Get(), rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
  }
  // Release gives up ownership; otherwise the wrapper would still hold the bitmap the caller
  // receives.
  return section.Release();
}

}  // namespace SkinUI
