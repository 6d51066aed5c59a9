// Cost of the engine's software alpha blend relative to the platform's AlphaBlend, both
// measured in this run on the same premultiplied picture and the same destination, and
// of drawing a window background nine-grid through each of them.
#include <cstdio>

#include <vector>

#include "bench/BenchReport.h"

#include "engine/core/SkinDefs.h"
#include "engine/render/DibSection.h"
#include "engine/render/RenderEngine.h"

using SkinUI::CRenderEngine;

namespace {

typedef BOOL(WINAPI* AlphaBlendRoutine)(HDC, int, int, int, int, HDC, int, int, int, int,
                                        BLENDFUNCTION);

struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  DWORD* bits = nullptr;
  Surface(int width, int height) {
    void* pixels = nullptr;
    dc = ::CreateCompatibleDC(nullptr);
    bitmap = SkinUI::CreateDibSection32(dc, width, height, &pixels);
    previous = ::SelectObject(dc, bitmap);
    bits = static_cast<DWORD*>(pixels);
    for (int i = 0; i < width * height; ++i) {
      const DWORD a = (i * 7) & 0xFF;
      bits[i] = (a << 24) | ((a * (i & 0xFF) / 255) << 16) | ((a / 2) << 8) | (a / 3);
    }
  }
  ~Surface() {
    ::SelectObject(dc, previous);  // harmless when already deselected
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::LoadLibraryW(L"msimg32.dll");
  AlphaBlendRoutine platform = reinterpret_cast<AlphaBlendRoutine>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"msimg32.dll"), "AlphaBlend")));
  if (platform == nullptr) {
    printf("msimg32 AlphaBlend not found\n");
    return 1;
  }
  const int width = 1286, height = 768;
  const int rounds = bench::Quick(argc, argv) ? 1 : 40;
  Surface source(width, height), target(width, height);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};

  const double platformFrame = bench::TimePerCall(3, rounds, [&] {
    platform(target.dc, 0, 0, width, height, source.dc, 0, 0, width, height, blend);
  });
  const double softwareFrame = bench::TimePerCall(3, rounds, [&] {
    CRenderEngine::SoftwareAlphaBlend(target.dc, 0, 0, width, height, source.dc, 0, 0, width,
                                      height, blend);
  });
  const double platformStretch = bench::TimePerCall(3, rounds, [&] {
    platform(target.dc, 0, 0, width, height, source.dc, 0, 0, width / 4, height / 4, blend);
  });
  const double softwareStretch = bench::TimePerCall(3, rounds, [&] {
    CRenderEngine::SoftwareAlphaBlend(target.dc, 0, 0, width, height, source.dc, 0, 0, width / 4,
                                      height / 4, blend);
  });
  // The nine-grid of a window background (its blend routine is the platform's here). A
  // bitmap is drawn from its own context, so the picture must not stay selected elsewhere.
  Surface picture(126, 101);
  ::SelectObject(picture.dc, picture.previous);
  const RECT dest = {0, 0, width, height}, part = {0, 0, 126, 101}, corners = {10, 32, 10, 10};
  const double nineGrid = bench::TimePerCall(3, rounds, [&] {
    CRenderEngine::DrawImage(target.dc, picture.bitmap, dest, dest, part, corners, true);
  });

  bench::Report("software alpha blend 1:1 (vs AlphaBlend)", softwareFrame * 1e3,
                platformFrame * 1e3, "ms", "-");
  bench::Report("software alpha blend stretched (vs AlphaBlend)", softwareStretch * 1e3,
                platformStretch * 1e3, "ms", "-");
  bench::Report("nine-grid background, blended (vs one 1:1 AlphaBlend)", nineGrid * 1e3,
                platformFrame * 1e3, "ms", "-");
  return 0;
}
