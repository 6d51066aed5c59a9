// Repainting the game window's skin (a nine-grid background with alpha, the title bar, its
// buttons and label) against what the platform needs to put the same pixels up: one
// full-frame AlphaBlend and one BitBlt to the window, in this process, at 1286 x 768 and
// 1920 x 1080; and a hover over one title-bar button (only its rectangle is redrawn) against
// a BitBlt of that rectangle.
#include <cstdio>

#include "bench/BenchReport.h"
#include "bench/GameSkinWindow.h"
#include "engine/render/DibSection.h"

namespace {

typedef BOOL(WINAPI* AlphaBlendRoutine)(HDC, int, int, int, int, HDC, int, int, int, int,
                                        BLENDFUNCTION);

// A premultiplied 32-bit picture of the frame's size in a memory context.
struct Frame {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  Frame(HDC like, int width, int height) {
    void* bits = nullptr;
    dc = ::CreateCompatibleDC(like);
    bitmap = SkinUI::CreateDibSection32(dc, width, height, &bits);
    previous = ::SelectObject(dc, bitmap);
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xC0203040;
  }
  ~Frame() {
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = bench::Quick(argc, argv);
  const int rounds = quick ? 1 : 9;
  const int calls = quick ? 2 : 20;
  HMODULE msimg32 = ::LoadLibraryW(L"msimg32.dll");
  auto alphaBlend = reinterpret_cast<AlphaBlendRoutine>(
      reinterpret_cast<void*>(::GetProcAddress(msimg32, "AlphaBlend")));
  if (alphaBlend == nullptr) {
    std::printf("AlphaBlend not found\n");
    return 1;
  }
  const SIZE sizes[] = {{1286, 768}, {1920, 1080}};
  for (const SIZE& size : sizes) {
    bench::GameSkinWindow window(size.cx, size.cy);
    if (!window.Ok()) {
      std::printf("the game window's skin did not load\n");
      return 1;
    }
    const double ours = bench::TimePerCall(rounds, calls, [&] { window.Repaint(); });
    HDC target = ::GetDC(window.hwnd);
    Frame source(target, size.cx, size.cy), composed(target, size.cx, size.cy);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const double floor = bench::TimePerCall(rounds, calls, [&] {
      alphaBlend(composed.dc, 0, 0, size.cx, size.cy, source.dc, 0, 0, size.cx, size.cy, blend);
      ::BitBlt(target, 0, 0, size.cx, size.cy, composed.dc, 0, 0, SRCCOPY);
      ::GdiFlush();
    });
    char what[160];
    std::snprintf(what, sizeof(what),
                  "full repaint of the game window skin at %ldx%ld (vs one AlphaBlend + BitBlt)",
                  size.cx, size.cy);
    bench::Report(what, ours * 1e3, floor * 1e3, "ms", "<=1.3");

    if (size.cx == 1286) {
      // Into a title-bar button and out again to the empty title bar; each paints one
      // button's rectangle.
      const RECT button = window.PositionOf(L"refreshbtn");
      const POINT in = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
      const POINT out = {button.left - 200, in.y};
      const double hover = bench::TimePerCall(rounds, calls, [&] {
        window.MouseAt(in);
        window.Update();
        window.MouseAt(out);
        window.Update();
      }) / 2;
      const int w = button.right - button.left, h = button.bottom - button.top;
      const double copy = bench::TimePerCall(rounds, calls * 10, [&] {
        ::BitBlt(target, button.left, button.top, w, h, composed.dc, button.left, button.top,
                 SRCCOPY);
        ::GdiFlush();
      });
      bench::Report("hover over a title-bar button (vs BitBlt of its rectangle)", hover * 1e3,
                    copy * 1e3, "ms", "<=2");
      // What the platform takes to get a rectangle repainted at all: invalidate it and have
      // a window procedure that does nothing but BeginPaint and EndPaint answer WM_PAINT.
      const double cycle = bench::TimePerCall(rounds, calls, [&] {
        window.EmptyPaintCycle(button);
      });
      bench::Report("platform floor: invalidate + WM_PAINT with BeginPaint/EndPaint only (vs "
                    "BitBlt of the rectangle)", cycle * 1e3, copy * 1e3, "ms", "-");
    }
    ::ReleaseDC(window.hwnd, target);
  }
  return 0;
}
