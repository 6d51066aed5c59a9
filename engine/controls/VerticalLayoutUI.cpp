#include "engine/controls/VerticalLayoutUI.h"

#include <cwchar>

#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CVerticalLayoutUI::CVerticalLayoutUI() : m_separator(true) {}

LPCWSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const { return m_separator.GetControlFlags(*this); }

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
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (!m_separator.SetAttribute(*this, pstrName, pstrValue)) {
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
  const bool vbar = m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible();
  const bool hbar = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();
  const POINT origin = {rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0),
                        rc.top - (vbar ? m_pVerticalScrollBar->GetScrollPos() : 0)};
  ProcessScrollBar(rc, 0, PlaceBoxChildren(*this, available, origin, true));
}

}  // namespace SkinUI
