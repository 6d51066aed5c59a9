#include "engine/controls/ButtonUI.h"

#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

CButtonUI::CButtonUI()
    : m_uButtonState(0),
      m_dwHotBkColor(0),
      m_dwHotTextColor(0),
      m_dwPushedTextColor(0),
      m_dwFocusedTextColor(0) {
  m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Button") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
  UINT flags = 0;
  if (IsKeyboardEnabled()) flags |= CTRLFLAG_TABSTOP;
  if (IsEnabled()) flags |= CTRLFLAG_SETCURSOR;
  return flags;
}

bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  if (!IsEnabled()) m_uButtonState = 0;
}

UINT CButtonUI::GetButtonState() const { return m_uButtonState; }

void CButtonUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouseEvent(event)) return;
  switch (event.type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS:
      Invalidate();
      break;
    case EVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
      if (::PtInRect(&m_rcItem, event.mousePos) && IsEnabled()) {
        m_uButtonState |= STATE_PUSHED | STATE_CAPTURED;
        Invalidate();
      }
      return;
    case EVENT_MOUSEMOVE:
      if ((m_uButtonState & STATE_CAPTURED) != 0) {
        if (::PtInRect(&m_rcItem, event.mousePos)) {
          m_uButtonState |= STATE_PUSHED;
        } else {
          m_uButtonState &= ~STATE_PUSHED;
        }
        Invalidate();
      }
      return;
    case EVENT_BUTTONUP:
      if ((m_uButtonState & STATE_CAPTURED) != 0) {
        if (::PtInRect(&m_rcItem, event.mousePos)) Activate();
        m_uButtonState &= ~(STATE_PUSHED | STATE_CAPTURED);
        Invalidate();
      }
      return;
    case EVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager != nullptr) {
        m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
      }
      return;
    case EVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= STATE_HOT;
        Invalidate();
      }
      break;
    case EVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~STATE_HOT;
        Invalidate();
      }
      break;
    case EVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

// ---------------------------------------------------------------- pictures and colours

LPCWSTR CButtonUI::GetNormalImage() { return m_sNormalImage; }

void CButtonUI::SetNormalImage(LPCWSTR pStrImage) {
  m_sNormalImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetHotImage() { return m_sHotImage; }

void CButtonUI::SetHotImage(LPCWSTR pStrImage) {
  m_sHotImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetHotForeImage() { return m_sHotForeImage; }

void CButtonUI::SetHotForeImage(LPCWSTR pStrImage) {
  m_sHotForeImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetPushedImage() { return m_sPushedImage; }

void CButtonUI::SetPushedImage(LPCWSTR pStrImage) {
  m_sPushedImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetFocusedImage() { return m_sFocusedImage; }

void CButtonUI::SetFocusedImage(LPCWSTR pStrImage) {
  m_sFocusedImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetDisabledImage() { return m_sDisabledImage; }

void CButtonUI::SetDisabledImage(LPCWSTR pStrImage) {
  m_sDisabledImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetForeImage() { return m_sForeImage; }

void CButtonUI::SetForeImage(LPCWSTR pStrImage) {
  m_sForeImage = pStrImage;
  Invalidate();
}

void CButtonUI::SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; }

DWORD CButtonUI::GetHotBkColor() const { return m_dwHotBkColor; }

void CButtonUI::SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }

DWORD CButtonUI::GetHotTextColor() const { return m_dwHotTextColor; }

void CButtonUI::SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }

DWORD CButtonUI::GetPushedTextColor() const { return m_dwPushedTextColor; }

void CButtonUI::SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; }

DWORD CButtonUI::GetFocusedTextColor() const { return m_dwFocusedTextColor; }

SIZE CButtonUI::EstimateSize(SIZE szAvailable) {
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable);
  SIZE size = {m_cxyFixed.cx, m_pManager->GetFontInfo(GetFont())->metrics.tmHeight + 8};
  return size;
}

void CButtonUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const auto is = [pstrName](LPCWSTR name) { return wcscmp(pstrName, name) == 0; };
  if (is(L"normalimage")) {
    SetNormalImage(pstrValue);
  } else if (is(L"hotimage")) {
    SetHotImage(pstrValue);
  } else if (is(L"pushedimage")) {
    SetPushedImage(pstrValue);
  } else if (is(L"focusedimage")) {
    SetFocusedImage(pstrValue);
  } else if (is(L"disabledimage")) {
    SetDisabledImage(pstrValue);
  } else if (is(L"foreimage")) {
    SetForeImage(pstrValue);
  } else if (is(L"hotforeimage")) {
    SetHotForeImage(pstrValue);
  } else if (is(L"hotbkcolor")) {
    SetHotBkColor(ParseAttributeColor(pstrValue));
  } else if (is(L"hottextcolor")) {
    SetHotTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"pushedtextcolor")) {
    SetPushedTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"focusedtextcolor")) {
    SetFocusedTextColor(ParseAttributeColor(pstrValue));
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- painting

void CButtonUI::RefreshPaintState() {
  if (IsFocused()) {
    m_uButtonState |= STATE_FOCUSED;
  } else {
    m_uButtonState &= ~STATE_FOCUSED;
  }
  if (!IsEnabled()) {
    m_uButtonState |= STATE_DISABLED;
  } else {
    m_uButtonState &= ~STATE_DISABLED;
  }
}

bool CButtonUI::DrawStateImage(HDC hDC, CSkinString& image) {
  if (DrawImage(hDC, image)) return true;
  image.Empty();
  return false;
}

void CButtonUI::PaintText(HDC hDC) {
  RefreshPaintState();
  if (m_pManager == nullptr) return;
  UseDefaultTextColors();
  if (m_sText.IsEmpty()) return;

  RECT rc = GetTextRect();
  DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if ((m_uButtonState & STATE_PUSHED) != 0 && m_dwPushedTextColor != 0) {
    color = m_dwPushedTextColor;
  } else if ((m_uButtonState & STATE_HOT) != 0 && m_dwHotTextColor != 0) {
    color = m_dwHotTextColor;
  } else if ((m_uButtonState & STATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) {
    color = m_dwFocusedTextColor;
  }
  DrawLabelText(hDC, rc, color, m_uTextStyle);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  RefreshPaintState();
  const UINT state = m_uButtonState;
  bool drawFore = false;
  if ((state & STATE_DISABLED) != 0 && !m_sDisabledImage.IsEmpty()) {
    drawFore = DrawStateImage(hDC, m_sDisabledImage);
  } else if ((state & STATE_PUSHED) != 0 && !m_sPushedImage.IsEmpty()) {
    DrawStateImage(hDC, m_sPushedImage);
    if (!m_sPushedForeImage.IsEmpty()) {
      DrawStateImage(hDC, m_sPushedForeImage);
      return;
    }
    drawFore = true;
  } else if ((state & STATE_HOT) != 0 && !m_sHotImage.IsEmpty()) {
    DrawStateImage(hDC, m_sHotImage);
    if (!m_sHotForeImage.IsEmpty()) {
      DrawStateImage(hDC, m_sHotForeImage);
      return;
    }
    drawFore = true;
  } else if ((state & STATE_HOT) != 0 && m_dwHotBkColor != 0) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwHotBkColor));
    return;
  } else if ((state & STATE_FOCUSED) != 0 && !m_sFocusedImage.IsEmpty()) {
    drawFore = DrawStateImage(hDC, m_sFocusedImage);
  }
  // A state without a picture of its own (or whose picture failed) shows the normal one.
  if (!drawFore) {
    if (!m_sNormalImage.IsEmpty()) {
      DrawStateImage(hDC, m_sNormalImage);
    } else if (m_sForeImage.IsEmpty()) {
      return;
    }
  }
  if (!m_sForeImage.IsEmpty()) DrawStateImage(hDC, m_sForeImage);
}

}  // namespace SkinUI
