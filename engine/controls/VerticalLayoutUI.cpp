/*
 * Lays children out in a column and lets a separator member handle the drag band. Attributes and
 * events go to the separator first and reach the container base only when it declines them. A
 * layout pass sets the control's own rectangle, places the children inside the inner one and hands
 * the resulting extent to the scroll bar step.
 */
#include "engine/controls/VerticalLayoutUI.h"

#include <cwchar>

#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CVerticalLayoutUI::CVerticalLayoutUI() : separator(true) {}

LPCWSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const { return separator.GetControlFlags(*this); }

void CVerticalLayoutUI::SetSepHeight(int iHeight) { separator.size = iHeight; }

int CVerticalLayoutUI::GetSepHeight() const { return separator.size; }

void CVerticalLayoutUI::SetSepImmMode(bool bImmediately) {
  separator.SetImmMode(*this, bImmediately);
}

bool CVerticalLayoutUI::IsSepImmMode() const { return separator.IsImmMode(); }

RECT CVerticalLayoutUI::GetThumbRect(bool bUseNew) const {
  return separator.GetThumbRect(itemRect, bUseNew, GetScale());
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (!separator.SetAttribute(*this, pstrName, pstrValue)) {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CVerticalLayoutUI::DoEvent(TEventUI& event) {
  if (separator.DoEvent(*this, itemRect, fixedSize.cy, event)) return;
  CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  separator.DoPostPaint(hDC, GetScale());
}

void CVerticalLayoutUI::SetPos(RECT rc) {
  // Calls the control's version, bypassing the container's, because this class places the children
  // itself below.
  CControlUI::SetPos(rc);
  rc = GetInnerRect();
  if (items.IsEmpty()) {
    // With no children the scroll bar step still runs, with zero extents.
    ProcessScrollBar(rc, 0, 0);
    return;
  }
  const bool vbar = verticalScrollBar != nullptr && verticalScrollBar->IsVisible();
  const bool hbar = horizontalScrollBar != nullptr && horizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // A visible horizontal bar widens the space by its range: 200 wide with a range of 50 offers
  // 250, and at position 30 the origin lies 30 left of the inner edge.
  if (hbar) available.cx += horizontalScrollBar->GetScrollRange();
  const POINT origin = {rc.left - (hbar ? horizontalScrollBar->GetScrollPos() : 0),
                        rc.top - (vbar ? verticalScrollBar->GetScrollPos() : 0)};
  ProcessScrollBar(rc, 0, PlaceBoxChildren(*this, available, origin, true));
}

}  // namespace SkinUI
