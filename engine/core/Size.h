// A Win32 SIZE with constructors.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CSize : public tagSIZE {
 public:
  CSize();
  CSize(const SIZE& src);
  CSize(const RECT rc);
  CSize(int cx, int cy);
};

}  // namespace SkinUI
