// Lines its children up left to right: fixed widths first, the rest shared among the
// children without a width; optionally a separator band at its right (or left) edge with
// which the user drags its width.
#pragma once

#include "engine/controls/ContainerUI.h"
#include "engine/controls/LayoutSeparator.h"

namespace SkinUI {

class SKINUI_API CHorizontalLayoutUI : public CContainerUI {
 public:
  CHorizontalLayoutUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;
  UINT GetControlFlags() const override;

  // Width of the drag band: positive at the right edge, negative at the left, 0 none.
  void SetSepWidth(int iWidth);
  int GetSepWidth() const;
  // Immediate mode lays the window out on every move of a drag instead of at its end.
  void SetSepImmMode(bool bImmediately);
  bool IsSepImmMode() const;

  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  RECT GetThumbRect(bool bUseNew = false) const;

 protected:
  CLayoutSeparator separator;
};

}  // namespace SkinUI
