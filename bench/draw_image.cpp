// Cost of the engine's software alpha blend relative to the platform's AlphaBlend, both
// measured in this run on the same premultiplied picture and the same destination, and
// of drawing a window background nine-grid through each of them.
#include <cstdio>

#include <vector>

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

double Seconds() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename F>
double TimePerCall(int rounds, F call) {
  call();  // warm up
  const double start = Seconds();
  for (int i = 0; i < rounds; ++i) call();
  return (Seconds() - start) / rounds;
}

}  // namespace

int main() {
  ::LoadLibraryW(L"msimg32.dll");
  AlphaBlendRoutine platform = reinterpret_cast<AlphaBlendRoutine>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"msimg32.dll"), "AlphaBlend")));
  if (platform == nullptr) {
    printf("msimg32 AlphaBlend not found\n");
    return 1;
  }
  const int width = 1286, height = 768, rounds = 40;
  Surface source(width, height), target(width, height);
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};

  const double platformFrame = TimePerCall(rounds, [&] {
    platform(target.dc, 0, 0, width, height, source.dc, 0, 0, width, height, blend);
  });
  const double softwareFrame = TimePerCall(rounds, [&] {
    CRenderEngine::SoftwareAlphaBlend(target.dc, 0, 0, width, height, source.dc, 0, 0, width,
                                      height, blend);
  });
  const double platformStretch = TimePerCall(rounds, [&] {
    platform(target.dc, 0, 0, width, height, source.dc, 0, 0, width / 4, height / 4, blend);
  });
  const double softwareStretch = TimePerCall(rounds, [&] {
    CRenderEngine::SoftwareAlphaBlend(target.dc, 0, 0, width, height, source.dc, 0, 0, width / 4,
                                      height / 4, blend);
  });
  // The nine-grid of a window background (its blend routine is the platform's here). A
  // bitmap is drawn from its own context, so the picture must not stay selected elsewhere.
  Surface picture(126, 101);
  ::SelectObject(picture.dc, picture.previous);
  const RECT dest = {0, 0, width, height}, part = {0, 0, 126, 101}, corners = {10, 32, 10, 10};
  const double nineGrid = TimePerCall(rounds, [&] {
    CRenderEngine::DrawImage(target.dc, picture.bitmap, dest, dest, part, corners, true);
  });

  printf("frame %dx%d, %d rounds each\n", width, height, rounds);
  printf("platform AlphaBlend 1:1        %8.3f ms  (baseline)\n", platformFrame * 1e3);
  printf("software blend 1:1             %8.3f ms  ratio %.2f\n", softwareFrame * 1e3,
         softwareFrame / platformFrame);
  printf("platform AlphaBlend stretched  %8.3f ms  (baseline)\n", platformStretch * 1e3);
  printf("software blend stretched       %8.3f ms  ratio %.2f\n", softwareStretch * 1e3,
         softwareStretch / platformStretch);
  printf("nine-grid background, blended  %8.3f ms  ratio %.2f to a 1:1 platform blend\n",
         nineGrid * 1e3, nineGrid / platformFrame);
  return 0;
}
