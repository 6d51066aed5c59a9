// Stacks its children top to bottom: fixed heights first, the rest shared among the
// children without a height; optionally a separator band at its bottom (or top) edge with
// which the user drags its height.
#pragma once

#include "engine/controls/ContainerUI.h"
#include "engine/controls/LayoutSeparator.h"

namespace SkinUI {

class SKINUI_API CVerticalLayoutUI : public CContainerUI {
 public:
  CVerticalLayoutUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;
  UINT GetControlFlags() const override;

  // Height of the drag band: positive at the bottom edge, negative at the top, 0 none.
  void SetSepHeight(int iHeight);
  int GetSepHeight() const;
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
