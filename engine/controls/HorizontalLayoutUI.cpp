/*
 * Supplies a container that places its children in a row and leaves the drag band to a separator
 * helper. Layout runs in SetPos, which gives the inner rectangle to PlaceBoxChildren and passes
 * the result on to ProcessScrollBar. Attributes and events are offered to the separator first and
 * reach CContainerUI only when it declines them.
 */
#include "engine/controls/HorizontalLayoutUI.h"

#include <cwchar>

#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CHorizontalLayoutUI::CHorizontalLayoutUI() : separator(false) {}

LPCWSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const { return separator.GetControlFlags(*this); }

void CHorizontalLayoutUI::SetSepWidth(int iWidth) { separator.size = iWidth; }

int CHorizontalLayoutUI::GetSepWidth() const { return separator.size; }

void CHorizontalLayoutUI::SetSepImmMode(bool bImmediately) {
  separator.SetImmMode(*this, bImmediately);
}

bool CHorizontalLayoutUI::IsSepImmMode() const { return separator.IsImmMode(); }

RECT CHorizontalLayoutUI::GetThumbRect(bool bUseNew) const {
  return separator.GetThumbRect(itemRect, bUseNew, GetScale());
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (!separator.SetAttribute(*this, pstrName, pstrValue)) {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHorizontalLayoutUI::DoEvent(TEventUI& event) {
  // The rectangle is in device pixels but the fixed width is in 96-DPI units. An event the
  // separator takes ends here.
  if (separator.DoEvent(*this, itemRect, fixedSize.cx, event)) return;
  CContainerUI::DoEvent(event);
}

void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  separator.DoPostPaint(hDC, GetScale());
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (items.IsEmpty()) {
    // Without children the scroll bars are placed against the inset rectangle alone.
    ProcessScrollBar(GetInsetRect(), 0, 0);
    return;
  }
  rc = GetInnerRect();
  const bool hbar = horizontalScrollBar != nullptr && horizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // A visible bar widens the space by its range, and the origin below moves left by its position.
  // For a 200 pixel wide rectangle, range 100 and position 40, the children get 300 pixels
  // starting 40 left of the edge.
  if (hbar) available.cx += horizontalScrollBar->GetScrollRange();
  // Only the layout axis scrolls here.
  const POINT origin = {rc.left - (hbar ? horizontalScrollBar->GetScrollPos() : 0), rc.top};
  ProcessScrollBar(rc, PlaceBoxChildren(*this, available, origin, false), 0);
}

}  // namespace SkinUI
