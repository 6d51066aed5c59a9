#include "engine/render/BlendRoutines.h"

#include "engine/render/RenderEngine.h"

namespace SkinUI {

namespace {

TBlendRoutines LookUpBlendRoutines() {
  TBlendRoutines routines = {&CRenderEngine::SoftwareAlphaBlend, nullptr};
  HMODULE msimg32 = ::GetModuleHandleW(L"msimg32.dll");
  if (msimg32 == nullptr) return routines;
  // GetProcAddress answers a generic FARPROC; the casts go through void* to say that the
  // export's real signature is the one declared above.
  if (void* alphaBlend = reinterpret_cast<void*>(::GetProcAddress(msimg32, "AlphaBlend"))) {
    routines.alphaBlend = reinterpret_cast<LPALPHABLEND>(alphaBlend);
  }
  routines.gradientFill = reinterpret_cast<LPGRADIENTFILL>(
      reinterpret_cast<void*>(::GetProcAddress(msimg32, "GradientFill")));
  return routines;
}

}  // namespace

const TBlendRoutines& GetBlendRoutines() {
  static const TBlendRoutines routines = LookUpBlendRoutines();
  return routines;
}

}  // namespace SkinUI
