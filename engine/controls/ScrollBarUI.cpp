#include "engine/controls/ScrollBarUI.h"

#include <cwchar>

#include <algorithm>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/ContainerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

namespace {

const int kDefaultThickness = 16;
const int kDefaultLineSize = 8;
const int kMinThumbLength = 8;
const DWORD kDefaultThumbColor = 0xFF9C9C9C;

}  // namespace

CScrollBarUI::CScrollBarUI()
    : m_pOwner(nullptr),
      m_bHorizontal(false),
      m_nRange(0),
      m_nScrollPos(0),
      m_nLineSize(kDefaultLineSize),
      m_dwThumbColor(kDefaultThumbColor) {
  m_cxyFixed.cx = kDefaultThickness;
}

LPCWSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"ScrollBar") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

CContainerUI* CScrollBarUI::GetOwner() const { return m_pOwner; }

void CScrollBarUI::SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }

bool CScrollBarUI::IsHorizontal() const { return m_bHorizontal; }

void CScrollBarUI::SetHorizontal(bool bHorizontal) {
  if (m_bHorizontal == bHorizontal) return;
  m_bHorizontal = bHorizontal;
  m_cxyFixed.cx = bHorizontal ? 0 : kDefaultThickness;
  m_cxyFixed.cy = bHorizontal ? kDefaultThickness : 0;
  NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const { return m_nRange; }

void CScrollBarUI::SetScrollRange(int nRange) {
  nRange = std::max(nRange, 0);
  if (m_nRange == nRange) return;
  m_nRange = nRange;
  m_nScrollPos = std::min(m_nScrollPos, m_nRange);
  Invalidate();
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }

void CScrollBarUI::SetScrollPos(int nPos) {
  nPos = std::max(0, std::min(nPos, m_nRange));
  if (m_nScrollPos == nPos) return;
  m_nScrollPos = nPos;
  Invalidate();
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }

void CScrollBarUI::SetLineSize(int nSize) { m_nLineSize = std::max(nSize, 1); }

DWORD CScrollBarUI::GetThumbColor() const { return m_dwThumbColor; }

void CScrollBarUI::SetThumbColor(DWORD dwColor) {
  if (m_dwThumbColor == dwColor) return;
  m_dwThumbColor = dwColor;
  Invalidate();
}

RECT CScrollBarUI::GetThumbRect() const {
  RECT thumb = m_rcItem;
  const int track = m_bHorizontal ? GetWidth() : GetHeight();
  if (track <= 0) return thumb;
  // The thumb's share of the track is the visible share of the content.
  const long long content = static_cast<long long>(track) + m_nRange;
  int length = static_cast<int>(static_cast<long long>(track) * track / content);
  length = std::min(std::max(length, kMinThumbLength), track);
  const int offset = m_nRange == 0 ? 0
                                   : static_cast<int>(static_cast<long long>(track - length) *
                                                      m_nScrollPos / m_nRange);
  if (m_bHorizontal) {
    thumb.left += offset;
    thumb.right = thumb.left + length;
  } else {
    thumb.top += offset;
    thumb.bottom = thumb.top + length;
  }
  return thumb;
}

void CScrollBarUI::Step(bool bPage, bool bForward) {
  if (m_pOwner != nullptr) {
    // The owner moves its content and sets this bar's position with it.
    void (CContainerUI::*step)();
    if (m_bHorizontal) {
      step = bPage ? (bForward ? &CContainerUI::PageRight : &CContainerUI::PageLeft)
                   : (bForward ? &CContainerUI::LineRight : &CContainerUI::LineLeft);
    } else {
      step = bPage ? (bForward ? &CContainerUI::PageDown : &CContainerUI::PageUp)
                   : (bForward ? &CContainerUI::LineDown : &CContainerUI::LineUp);
    }
    (m_pOwner->*step)();
    return;
  }
  const int step = bPage ? (m_bHorizontal ? GetWidth() : GetHeight()) : m_nLineSize;
  SetScrollPos(m_nScrollPos + (bForward ? step : -step));
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (event.type == EVENT_BUTTONDOWN || event.type == EVENT_DBLCLICK) {
    if (!IsEnabled() || !::PtInRect(&m_rcItem, event.mousePos)) return;
    const RECT thumb = GetThumbRect();
    const bool beforeThumb =
        m_bHorizontal ? event.mousePos.x < thumb.left : event.mousePos.y < thumb.top;
    const bool afterThumb =
        m_bHorizontal ? event.mousePos.x >= thumb.right : event.mousePos.y >= thumb.bottom;
    if (beforeThumb || afterThumb) Step(true, afterThumb);
    return;
  }
  if (event.type == EVENT_SCROLLWHEEL) {
    if (!IsEnabled()) return;
    Step(false, LOWORD(event.wParam) == SB_LINEDOWN);
    return;
  }
  CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (wcscmp(pstrName, L"linesize") == 0) {
    SetLineSize(ParseAttributeInt(pstrValue));
  } else if (wcscmp(pstrName, L"range") == 0) {
    SetScrollRange(ParseAttributeInt(pstrValue));
  } else if (wcscmp(pstrName, L"value") == 0) {
    SetScrollPos(ParseAttributeInt(pstrValue));
  } else if (wcscmp(pstrName, L"thumbcolor") == 0) {
    SetThumbColor(ParseAttributeColor(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
  const RECT thumb = GetThumbRect();
  RECT visible;
  if (!::IntersectRect(&visible, &thumb, &m_rcPaint)) return;
  CRenderEngine::DrawColor(hDC, visible, GetAdjustColor(m_dwThumbColor));
}

}  // namespace SkinUI
