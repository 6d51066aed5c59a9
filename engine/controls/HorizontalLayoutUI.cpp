#include "engine/controls/HorizontalLayoutUI.h"

#include <cwchar>

#include "engine/controls/BoxLayout.h"
#include "engine/controls/ScrollBarUI.h"

namespace SkinUI {

CHorizontalLayoutUI::CHorizontalLayoutUI() : m_separator(false) {}

LPCWSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const { return m_separator.GetControlFlags(*this); }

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
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (!m_separator.SetAttribute(*this, pstrName, pstrValue)) {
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
  const bool hbar = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();
  // Only the layout axis scrolls here.
  const POINT origin = {rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0), rc.top};
  ProcessScrollBar(rc, PlaceBoxChildren(*this, available, origin, false), 0);
}

}  // namespace SkinUI
