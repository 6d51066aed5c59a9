// Repainting the game window's skin (a nine-grid background with alpha, the title bar, its
// buttons and label) against what the platform needs to put the same pixels up: one
// full-frame AlphaBlend and one BitBlt to the window, in this process, at 1286 x 768 and
// 1920 x 1080; and a hover over one title-bar button (only its rectangle is redrawn) against
// a BitBlt of that rectangle.
//
// A repaint reaches the screen through the window's paint cycle (invalidate, WM_PAINT,
// BeginPaint, EndPaint), which a bare BitBlt to the window's context skips and which no
// window that paints through WM_PAINT can skip. The targets are therefore set against the
// same blits done inside that cycle; the bare blits and the cycle's own cost are reported
// beside them, so that the table shows which part of a figure is the platform's.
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
    // A window cut off by the screen's edge paints only its visible part.
    if (!quick && (::GetSystemMetrics(SM_CXSCREEN) < size.cx ||
                   ::GetSystemMetrics(SM_CYSCREEN) < size.cy)) {
      std::printf("the screen is smaller than %ldx%ld\n", size.cx, size.cy);
      return 1;
    }
    bench::GameSkinWindow window(size.cx, size.cy);
    const SIZE client = window.ClientSize();
    if (!window.Ok() || client.cx != size.cx || client.cy != size.cy) {
      std::printf("the game window's skin did not load at %ldx%ld\n", size.cx, size.cy);
      return 1;
    }
    const double ours = bench::TimePerCall(rounds, calls, [&] { window.Repaint(); });
    HDC target = ::GetDC(window.hwnd);
    Frame source(target, size.cx, size.cy), composed(target, size.cx, size.cy);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const auto blendAndCopy = [&](HDC to) {
      alphaBlend(composed.dc, 0, 0, size.cx, size.cy, source.dc, 0, 0, size.cx, size.cy, blend);
      ::BitBlt(to, 0, 0, size.cx, size.cy, composed.dc, 0, 0, SRCCOPY);
      ::GdiFlush();
    };
    const double floor = bench::TimePerCall(rounds, calls, [&] { blendAndCopy(target); });
    const RECT whole = {0, 0, size.cx, size.cy};
    const double cycle = bench::TimePerCall(rounds, calls, [&] {
      window.PlatformPaintCycle(whole, [&](HDC dc, const RECT&) { blendAndCopy(dc); });
    });
    char what[200];
    std::snprintf(what, sizeof(what),
                  "full repaint of the game window skin at %ldx%ld (vs one AlphaBlend + BitBlt)",
                  size.cx, size.cy);
    bench::Report(what, ours * 1e3, floor * 1e3, "ms", "-");
    std::snprintf(what, sizeof(what),
                  "full repaint at %ldx%ld (vs the same AlphaBlend + BitBlt inside the window's "
                  "paint cycle)",
                  size.cx, size.cy);
    bench::Report(what, ours * 1e3, cycle * 1e3, "ms", "<=1.1");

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
      const auto copyButton = [&](HDC to) {
        ::BitBlt(to, button.left, button.top, w, h, composed.dc, button.left, button.top,
                 SRCCOPY);
        ::GdiFlush();
      };
      const double copy = bench::TimePerCall(rounds, calls * 10, [&] { copyButton(target); });
      bench::Report("hover over a title-bar button (vs BitBlt of its rectangle)", hover * 1e3,
                    copy * 1e3, "ms", "-");
      // What the platform takes to get a rectangle repainted at all: invalidate it and have
      // a window procedure that does nothing but BeginPaint and EndPaint answer WM_PAINT.
      const double empty = bench::TimePerCall(rounds, calls, [&] {
        window.PlatformPaintCycle(button, [](HDC, const RECT&) {});
      });
      bench::Report("platform floor: invalidate + WM_PAINT with BeginPaint/EndPaint only (vs "
                    "BitBlt of the rectangle)", empty * 1e3, copy * 1e3, "ms", "-");
      const double copyCycle = bench::TimePerCall(rounds, calls, [&] {
        window.PlatformPaintCycle(button, [&](HDC dc, const RECT&) { copyButton(dc); });
      });
      bench::Report("hover over a title-bar button (vs the same BitBlt inside the window's "
                    "paint cycle)", hover * 1e3, copyCycle * 1e3, "ms", "<=1.5");
      // What drawing the button's rectangle again needs of GDI at the least: its two pictures
      // (the background's part under it, then the button's hot picture), each selected into
      // a memory context kept for the purpose, blended and selected out again, then the same
      // BitBlt.
      Frame picture(target, w, h);
      ::SelectObject(picture.dc, picture.previous);
      HDC kept = ::CreateCompatibleDC(target);
      const auto drawPictures = [&](HDC to) {
        for (int i = 0; i < 2; ++i) {
          HGDIOBJ previous = ::SelectObject(kept, picture.bitmap);
          alphaBlend(composed.dc, button.left, button.top, w, h, kept, 0, 0, w, h, blend);
          ::SelectObject(kept, previous);
        }
        copyButton(to);
      };
      const double picturesCycle = bench::TimePerCall(rounds, calls, [&] {
        window.PlatformPaintCycle(button, [&](HDC dc, const RECT&) { drawPictures(dc); });
      });
      ::DeleteDC(kept);
      ::SelectObject(picture.dc, picture.bitmap);
      bench::Report("platform floor: the button's two pictures, each selected into a kept memory "
                    "context and blended (AlphaBlend), then the same BitBlt, inside the paint "
                    "cycle (vs the same BitBlt inside the cycle)", picturesCycle * 1e3,
                    copyCycle * 1e3, "ms", "-");
      bench::Report("hover over a title-bar button (vs its two pictures and the same BitBlt "
                    "inside the paint cycle)", hover * 1e3, picturesCycle * 1e3, "ms", "-");
    }
    ::ReleaseDC(window.hwnd, target);
  }
  return 0;
}
