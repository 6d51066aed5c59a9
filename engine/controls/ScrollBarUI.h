// The scroll bar a container shows when its content does not fit: a position within a
// range, a plain thumb over the track, and page and line steps that it asks its owning
// container to take. Only what containers need of a scroll bar is here.
#pragma once

#include "engine/controls/ControlUI.h"

namespace SkinUI {

class CContainerUI;

class SKINUI_API CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;

  CContainerUI* GetOwner() const;
  void SetOwner(CContainerUI* pOwner);
  bool IsHorizontal() const;
  // Vertical bars have a fixed width, horizontal ones a fixed height.
  void SetHorizontal(bool bHorizontal = true);

  // The position stays within 0 to the range; a negative range is 0.
  int GetScrollRange() const;
  void SetScrollRange(int nRange);
  int GetScrollPos() const;
  void SetScrollPos(int nPos);
  int GetLineSize() const;
  void SetLineSize(int nSize);
  DWORD GetThumbColor() const;
  void SetThumbColor(DWORD dwColor);

  // The thumb inside the track: its length shows the visible share of the content.
  RECT GetThumbRect() const;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  // Moves a page (the track's length) or a line towards the end (forward) or the start.
  void Step(bool bPage, bool bForward);

  CContainerUI* owner;
  bool horizontal;
  int range;
  int scrollPos;
  int lineSize;
  DWORD thumbColor;
};

}  // namespace SkinUI
