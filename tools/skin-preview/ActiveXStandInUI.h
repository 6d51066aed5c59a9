// What the preview builds in place of a control that would host an ActiveX object: it takes
// the same place in the layout and draws nothing, as the client's control draws nothing of
// its own where the object's window covers it.
#pragma once

#include "engine/controls/ControlUI.h"

class CActiveXStandInUI : public SkinUI::CControlUI {
 public:
  LPCWSTR GetClass() const override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
};
