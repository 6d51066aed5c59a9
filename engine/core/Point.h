// A Win32 POINT with constructors, including one from a mouse message's LPARAM.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CPoint : public tagPOINT {
 public:
  CPoint();
  CPoint(const POINT& src);
  CPoint(int x, int y);
  // x from the low and y from the high word, each sign-extended from 16 bits.
  CPoint(LPARAM lParam);
};

}  // namespace SkinUI
