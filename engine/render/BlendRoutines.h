// msimg32's AlphaBlend and GradientFill, looked up once per process in the module as it
// is already loaded (the first paint manager loads it); this lookup never loads it.
// Without AlphaBlend the engine's software blend takes its place; GradientFill may be
// missing, and gradients are then drawn in bands.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

typedef BOOL(WINAPI* LPALPHABLEND)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* LPGRADIENTFILL)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

struct TBlendRoutines {
  LPALPHABLEND alphaBlend;      // never null
  LPGRADIENTFILL gradientFill;  // null when missing
};

const TBlendRoutines& GetBlendRoutines();

}  // namespace SkinUI
