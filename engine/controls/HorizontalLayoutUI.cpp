#include "engine/controls/HorizontalLayoutUI.h"

#include <wchar.h>

#include <algorithm>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CHorizontalLayoutUI::CHorizontalLayoutUI() : m_separator(false) {}

LPCWSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != NULL && wcscmp(pstrName, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const {
  return IsEnabled() && m_separator.size != 0 ? static_cast<UINT>(CTRLFLAG_SETCURSOR) : 0;
}

void CHorizontalLayoutUI::SetSepWidth(int iWidth) { m_separator.size = iWidth; }

int CHorizontalLayoutUI::GetSepWidth() const { return m_separator.size; }

void CHorizontalLayoutUI::SetSepImmMode(bool bImmediately) {
  m_separator.SetImmMode(*this, bImmediately);
}

bool CHorizontalLayoutUI::IsSepImmMode() const { return m_separator.IsImmMode(); }

RECT CHorizontalLayoutUI::GetThumbRect(bool bUseNew) const {
  return m_separator.GetThumbRect(m_rcItem, bUseNew);
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == NULL || pstrValue == NULL) return;
  if (wcscmp(pstrName, L"sepwidth") == 0) {
    SetSepWidth(ParseAttributeInt(pstrValue));
  } else if (wcscmp(pstrName, L"sepimm") == 0) {
    SetSepImmMode(ParseAttributeBool(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHorizontalLayoutUI::DoEvent(TEventUI& event) {
  if (m_separator.DoEvent(*this, m_rcItem, m_cxyFixed.cx, event)) return;
  CContainerUI::DoEvent(event);
}

void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  m_separator.DoPostPaint(hDC);
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (m_items.IsEmpty()) {
    // Without children the scroll bars are placed against the inset rectangle alone.
    ProcessScrollBar(GetInsetRect(), 0, 0);
    return;
  }
  rc = GetInnerRect();
  const bool hbar = m_pHorizontalScrollBar != NULL && m_pHorizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();

  const TBoxDemand demand = MeasureBoxChildren(*this, available, false);
  const int share =
      demand.flexibleCount > 0
          ? std::max(0, static_cast<int>(available.cx - demand.fixedTotal) / demand.flexibleCount)
          : 0;

  // Only the layout axis scrolls here.
  int x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
  SIZE remaining = available;
  int fixedRemaining = demand.fixedTotal;
  int flexibleSeen = 0;
  int needed = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    const RECT padding = child->GetPadding();
    remaining.cx -= padding.left;
    SIZE size = child->EstimateSize(remaining);
    const bool flexible = size.cx == 0;
    if (flexible) {
      ++flexibleSeen;
      size.cx = share;
      // The last flexible child takes what the rounding of the share left over.
      if (flexibleSeen == demand.flexibleCount) {
        size.cx = std::max(0, static_cast<int>(remaining.cx - padding.right - fixedRemaining));
      }
    }
    size.cx = ClampToWidthLimits(*child, size.cx);
    if (!flexible) fixedRemaining -= size.cx;
    size.cy = child->GetFixedHeight();
    if (size.cy == 0) size.cy = rc.bottom - rc.top - padding.top - padding.bottom;
    size.cy = ClampToHeightLimits(*child, std::max<LONG>(size.cy, 0));
    // The right padding belongs to the child's rectangle, not to a gap after it.
    const RECT pos = {x + padding.left, rc.top + padding.top,
                      x + padding.left + size.cx + padding.right,
                      rc.top + padding.top + size.cy};
    child->SetPos(pos);
    x += size.cx + m_iChildPadding + padding.left + padding.right;
    needed += size.cx + padding.left + padding.right;
    remaining.cx -= size.cx + m_iChildPadding + padding.right;
  }
  needed += (demand.placedCount - 1) * m_iChildPadding;
  ProcessScrollBar(rc, needed, 0);
}

}  // namespace SkinUI
