#include "engine/controls/VerticalLayoutUI.h"

#include <wchar.h>

#include <algorithm>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CVerticalLayoutUI::CVerticalLayoutUI() : m_separator(true) {}

LPCWSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != NULL && wcscmp(pstrName, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const {
  return IsEnabled() && m_separator.size != 0 ? static_cast<UINT>(CTRLFLAG_SETCURSOR) : 0;
}

void CVerticalLayoutUI::SetSepHeight(int iHeight) { m_separator.size = iHeight; }

int CVerticalLayoutUI::GetSepHeight() const { return m_separator.size; }

void CVerticalLayoutUI::SetSepImmMode(bool bImmediately) {
  m_separator.SetImmMode(*this, bImmediately);
}

bool CVerticalLayoutUI::IsSepImmMode() const { return m_separator.IsImmMode(); }

RECT CVerticalLayoutUI::GetThumbRect(bool bUseNew) const {
  return m_separator.GetThumbRect(m_rcItem, bUseNew);
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == NULL || pstrValue == NULL) return;
  if (wcscmp(pstrName, L"sepheight") == 0) {
    SetSepHeight(ParseAttributeInt(pstrValue));
  } else if (wcscmp(pstrName, L"sepimm") == 0) {
    SetSepImmMode(ParseAttributeBool(pstrValue));
  } else {
    CContainerUI::SetAttribute(pstrName, pstrValue);
  }
}

void CVerticalLayoutUI::DoEvent(TEventUI& event) {
  if (m_separator.DoEvent(*this, m_rcItem, m_cxyFixed.cy, event)) return;
  CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  m_separator.DoPostPaint(hDC);
}

void CVerticalLayoutUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  rc = GetInnerRect();
  if (m_items.IsEmpty()) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }
  const bool vbar = m_pVerticalScrollBar != NULL && m_pVerticalScrollBar->IsVisible();
  const bool hbar = m_pHorizontalScrollBar != NULL && m_pHorizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();

  const TBoxDemand demand = MeasureBoxChildren(*this, available, true);
  const int share =
      demand.flexibleCount > 0
          ? std::max(0, static_cast<int>(available.cy - demand.fixedTotal) / demand.flexibleCount)
          : 0;

  int y = rc.top - (vbar ? m_pVerticalScrollBar->GetScrollPos() : 0);
  const int x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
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
    remaining.cy -= padding.top;
    SIZE size = child->EstimateSize(remaining);
    const bool flexible = size.cy == 0;
    if (flexible) {
      ++flexibleSeen;
      size.cy = share;
      // The last flexible child takes what the rounding of the share left over.
      if (flexibleSeen == demand.flexibleCount) {
        size.cy = std::max(0, static_cast<int>(remaining.cy - padding.bottom - fixedRemaining));
      }
    }
    size.cy = ClampToHeightLimits(*child, size.cy);
    if (!flexible) fixedRemaining -= size.cy;
    size.cx = child->GetFixedWidth();
    if (size.cx == 0) size.cx = available.cx - padding.left - padding.right;
    size.cx = ClampToWidthLimits(*child, std::max<LONG>(size.cx, 0));
    // The bottom padding belongs to the child's rectangle, not to a gap below it.
    const RECT pos = {x + padding.left, y + padding.top, x + padding.left + size.cx,
                      y + padding.top + size.cy + padding.bottom};
    child->SetPos(pos);
    y += size.cy + m_iChildPadding + padding.top + padding.bottom;
    needed += size.cy + padding.top + padding.bottom;
    remaining.cy -= size.cy + m_iChildPadding + padding.bottom;
  }
  needed += (demand.placedCount - 1) * m_iChildPadding;
  ProcessScrollBar(rc, 0, needed);
}

}  // namespace SkinUI
