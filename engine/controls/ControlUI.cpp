#include "engine/controls/ControlUI.h"

#include <algorithm>
#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/core/SkinRect.h"
#include "engine/render/RenderClip.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Narrows `rc` to the part that every ancestor of `control` shows; false when none is left.
bool ClipToAncestors(const CControlUI& control, RECT& rc) {
  for (CControlUI* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
    RECT visible;
    const RECT& parentPos = parent->GetPos();
    if (!::IntersectRect(&visible, &rc, &parentPos)) return false;
    rc = visible;
  }
  return true;
}

}  // namespace

CControlUI::CControlUI()
    : m_pManager(nullptr),
      m_pParent(nullptr),
      m_bUpdateNeeded(true),
      m_bMenuUsed(false),
      m_rcItem(),
      m_rcPadding(),
      m_cXY(),
      m_cxyFixed(),
      m_cxyMin(),
      m_bVisible(true),
      m_bInternVisible(true),
      m_bEnabled(true),
      m_bMouseEnabled(true),
      m_bKeyboardEnabled(true),
      m_bFocused(false),
      m_bFloat(false),
      m_bSetPos(false),
      m_tRelativePos(),
      m_chShortcut(L'\0'),
      m_pTag(0),
      m_dwBackColor(0),
      m_dwBackColor2(0),
      m_dwBackColor3(0),
      m_dwBorderColor(0),
      m_dwFocusBorderColor(0),
      m_bColorHSL(false),
      m_nBorderSize(0),
      m_nBorderStyle(PS_SOLID),
      m_nTooltipWidth(300),
      m_cxyBorderRound(),
      m_rcPaint(),
      m_rcBorderSize() {
  m_cxyMax.cx = 9999;
  m_cxyMax.cy = 9999;
}

CControlUI::~CControlUI() {
  if (onDestroy) onDestroy(this);
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

// ---------------------------------------------------------------- identity

CSkinString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(LPCWSTR pstrName) { m_sName = pstrName; }

LPCWSTR CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Control") == 0) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  m_pManager = pManager;
  m_pParent = pParent;
  if (bInit && m_pParent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CSkinString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(LPCWSTR pstrText) {
  if (m_sText == pstrText) return;
  m_sText = pstrText;
  Invalidate();
}

// ---------------------------------------------------------------- geometry

const RECT& CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  CSkinRect invalidate = m_rcItem;
  if (::IsRectEmpty(&invalidate)) invalidate = rc;

  m_rcItem = rc;
  if (m_pManager == nullptr) return;

  if (!m_bSetPos) {
    m_bSetPos = true;
    if (onSize) onSize(this);
    m_bSetPos = false;
  }

  // A floating control keeps where it was put: the next layout places it there again.
  if (m_bFloat && m_pParent != nullptr) {
    const RECT& parent = m_pParent->GetPos();
    m_cXY.cx = m_cXY.cx >= 0 ? m_rcItem.left - parent.left : m_rcItem.right - parent.right;
    m_cXY.cy = m_cXY.cy >= 0 ? m_rcItem.top - parent.top : m_rcItem.bottom - parent.bottom;
    m_cxyFixed.cx = m_rcItem.right - m_rcItem.left;
    m_cxyFixed.cy = m_rcItem.bottom - m_rcItem.top;
  }

  m_bUpdateNeeded = false;
  invalidate.Join(m_rcItem);
  if (ClipToAncestors(*this, invalidate)) m_pManager->Invalidate(invalidate);
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }

int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }

int CControlUI::GetX() const { return m_rcItem.left; }

int CControlUI::GetY() const { return m_rcItem.top; }

RECT CControlUI::GetPadding() const { return m_rcPadding; }

void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return m_cXY; }

void CControlUI::SetFixedXY(SIZE szXY) {
  m_cXY = szXY;
  NeedLayoutUpdate();
}

int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }

void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedLayoutUpdate();
}

int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedLayoutUpdate();
}

namespace {

// The size-limit setters share one rule: equal or negative values change nothing.
bool StoreLimit(LONG& field, int value) {
  if (field == value || value < 0) return false;
  field = value;
  return true;
}

}  // namespace

int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }

void CControlUI::SetMinWidth(int cx) {
  if (StoreLimit(m_cxyMin.cx, cx)) NeedLayoutUpdate();
}

int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }

void CControlUI::SetMaxWidth(int cx) {
  if (StoreLimit(m_cxyMax.cx, cx)) NeedLayoutUpdate();
}

int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }

void CControlUI::SetMinHeight(int cy) {
  if (StoreLimit(m_cxyMin.cy, cy)) NeedLayoutUpdate();
}

int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }

void CControlUI::SetMaxHeight(int cy) {
  if (StoreLimit(m_cxyMax.cy, cy)) NeedLayoutUpdate();
}

void CControlUI::SetRelativePos(SIZE szMove, SIZE szZoom) {
  m_tRelativePos.bRelative = true;
  m_tRelativePos.nMoveXPercent = szMove.cx;
  m_tRelativePos.nMoveYPercent = szMove.cy;
  m_tRelativePos.nZoomXPercent = szZoom.cx;
  m_tRelativePos.nZoomYPercent = szZoom.cy;
}

void CControlUI::SetRelativeParentSize(SIZE sz) { m_tRelativePos.szParent = sz; }

TRelativePosUI CControlUI::GetRelativePos() const { return m_tRelativePos; }

bool CControlUI::IsRelativePos() const { return m_tRelativePos.bRelative; }

SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/) { return m_cxyFixed; }

// ---------------------------------------------------------------- tooltip, shortcut, data

CSkinString CControlUI::GetToolTip() const { return m_sToolTip; }

void CControlUI::SetToolTip(LPCWSTR pstrText) {
  CSkinString text(pstrText);
  text.Replace(L"<n>", L"\r\n");
  m_sToolTip = text;
}

void CControlUI::SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }

int CControlUI::GetToolTipWidth() const { return m_nTooltipWidth; }

WCHAR CControlUI::GetShortcut() const { return m_chShortcut; }

void CControlUI::SetShortcut(WCHAR ch) { m_chShortcut = ch; }

bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }

void CControlUI::SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }

const CSkinString& CControlUI::GetUserData() { return m_sUserData; }

void CControlUI::SetUserData(LPCWSTR pstrText) { m_sUserData = pstrText; }

UINT_PTR CControlUI::GetTag() const { return m_pTag; }

void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

CSkinString CControlUI::GetVirtualWnd() const {
  if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
  if (m_pParent != nullptr) return m_pParent->GetVirtualWnd();
  return CSkinString();
}

void CControlUI::SetVirtualWnd(LPCWSTR pstrValue) {
  m_sVirtualWnd = pstrValue;
  if (m_pManager != nullptr) m_pManager->UsedVirtualWnd(true);
}

// ---------------------------------------------------------------- state flags

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  const bool wasVisible = IsVisible();
  m_bVisible = bVisible;
  m_bFocused = false;
  if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
    m_pManager->SetFocus(nullptr);
  }
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
  m_bInternVisible = bVisible;
  if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
    m_pManager->SetFocus(nullptr);
  }
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }

void CControlUI::SetMouseEnabled(bool bEnable) { m_bMouseEnabled = bEnable; }

bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }

void CControlUI::SetKeyboardEnabled(bool bEnable) { m_bKeyboardEnabled = bEnable; }

bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
  if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool bFloat) {
  if (m_bFloat == bFloat) return;
  m_bFloat = bFloat;
  NeedParentUpdate();
}

// ---------------------------------------------------------------- search, events

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((uFlags & FIND_HITTEST) != 0 &&
      (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)))) {
    return nullptr;
  }
  return Proc(this, pData);
}

void CControlUI::Init() {
  DoInit();
  if (onInit) onInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  if (onEvent(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.type) {
    case EVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return;
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS:
      TrackFocus(event);
      Invalidate();
      return;
    case EVENT_TIMER:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    case EVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        if (m_pManager != nullptr) {
          m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        }
        return;
      }
      break;
    default:
      break;
  }
  // Bubbled events skip the parent's onEvent delegates, which saw only its own events.
  if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

bool CControlUI::ForwardDisabledMouseEvent(TEventUI& event) {
  if (IsMouseEnabled() || !IsMouseEventType(event.type)) return false;
  if (m_pParent != nullptr) {
    m_pParent->DoEvent(event);
  } else {
    CControlUI::DoEvent(event);
  }
  return true;
}

bool CControlUI::TrackFocus(const TEventUI& event) {
  if (event.type != EVENT_SETFOCUS && event.type != EVENT_KILLFOCUS) return false;
  m_bFocused = event.type == EVENT_SETFOCUS;
  return true;
}

// ---------------------------------------------------------------- attributes

void CControlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const auto is = [pstrName](LPCWSTR name) { return wcscmp(pstrName, name) == 0; };
  if (is(L"pos")) {
    const RECT rcPos = ParseAttributeRect(pstrValue);
    SIZE szXY = {rcPos.left >= 0 ? rcPos.left : rcPos.right,
                 rcPos.top >= 0 ? rcPos.top : rcPos.bottom};
    SetFixedXY(szXY);
    SetFixedWidth(rcPos.right - rcPos.left);
    SetFixedHeight(rcPos.bottom - rcPos.top);
  } else if (is(L"relativepos")) {
    int n[4];
    ParseAttributeIntList(pstrValue, n, 4);
    const SIZE szMove = {n[0], n[1]};
    const SIZE szZoom = {n[2], n[3]};
    SetRelativePos(szMove, szZoom);
  } else if (is(L"padding")) {
    SetPadding(ParseAttributeRect(pstrValue));
  } else if (is(L"bkcolor") || is(L"bkcolor1")) {
    SetBkColor(ParseAttributeColor(pstrValue, true));
  } else if (is(L"bkcolor2")) {
    SetBkColor2(ParseAttributeColor(pstrValue, true));
  } else if (is(L"bkcolor3")) {
    SetBkColor3(ParseAttributeColor(pstrValue, true));
  } else if (is(L"bordercolor")) {
    SetBorderColor(ParseAttributeColor(pstrValue));
  } else if (is(L"focusbordercolor")) {
    SetFocusBorderColor(ParseAttributeColor(pstrValue));
  } else if (is(L"colorhsl")) {
    SetColorHSL(ParseAttributeBool(pstrValue));
  } else if (is(L"bordersize")) {
    if (wcschr(pstrValue, L',') == nullptr) {
      SetBorderSize(ParseAttributeInt(pstrValue));
      const RECT none = {0, 0, 0, 0};
      SetBorderSize(none);
    } else {
      SetBorderSize(ParseAttributeRect(pstrValue));
    }
  } else if (is(L"leftbordersize")) {
    SetLeftBorderSize(ParseAttributeInt(pstrValue));
  } else if (is(L"topbordersize")) {
    SetTopBorderSize(ParseAttributeInt(pstrValue));
  } else if (is(L"rightbordersize")) {
    SetRightBorderSize(ParseAttributeInt(pstrValue));
  } else if (is(L"bottombordersize")) {
    SetBottomBorderSize(ParseAttributeInt(pstrValue));
  } else if (is(L"borderstyle")) {
    SetBorderStyle(ParseAttributeInt(pstrValue));
  } else if (is(L"borderround")) {
    SetBorderRound(ParseAttributeSize(pstrValue));
  } else if (is(L"bkimage")) {
    SetBkImage(pstrValue);
  } else if (is(L"width")) {
    SetFixedWidth(ParseAttributeInt(pstrValue));
  } else if (is(L"height")) {
    SetFixedHeight(ParseAttributeInt(pstrValue));
  } else if (is(L"minwidth")) {
    SetMinWidth(ParseAttributeInt(pstrValue));
  } else if (is(L"minheight")) {
    SetMinHeight(ParseAttributeInt(pstrValue));
  } else if (is(L"maxwidth")) {
    SetMaxWidth(ParseAttributeInt(pstrValue));
  } else if (is(L"maxheight")) {
    SetMaxHeight(ParseAttributeInt(pstrValue));
  } else if (is(L"name")) {
    SetName(pstrValue);
  } else if (is(L"text")) {
    SetText(pstrValue);
  } else if (is(L"tooltip")) {
    SetToolTip(pstrValue);
  } else if (is(L"userdata")) {
    SetUserData(pstrValue);
  } else if (is(L"enabled")) {
    SetEnabled(ParseAttributeBool(pstrValue));
  } else if (is(L"mouse")) {
    SetMouseEnabled(ParseAttributeBool(pstrValue));
  } else if (is(L"keyboard")) {
    SetKeyboardEnabled(ParseAttributeBool(pstrValue));
  } else if (is(L"visible")) {
    SetVisible(ParseAttributeBool(pstrValue));
  } else if (is(L"float")) {
    SetFloat(ParseAttributeBool(pstrValue));
  } else if (is(L"shortcut")) {
    SetShortcut(pstrValue[0]);
  } else if (is(L"menu")) {
    SetContextMenuUsed(ParseAttributeBool(pstrValue));
  } else if (is(L"virtualwnd")) {
    SetVirtualWnd(pstrValue);
  }
}

CControlUI* CControlUI::ApplyAttributeList(LPCWSTR pstrList) {
  if (pstrList == nullptr) return this;
  LPCWSTR p = pstrList;
  while (*p != L'\0') {
    LPCWSTR start = p;
    while (*p != L'\0' && *p != L'=') p = ::CharNextW(p);
    const CSkinString name(start, static_cast<int>(p - start));
    if (*p != L'=' || p[1] != L'"') return this;
    p += 2;
    start = p;
    while (*p != L'\0' && *p != L'"') p = ::CharNextW(p);
    if (*p != L'"') return this;
    const CSkinString value(start, static_cast<int>(p - start));
    ++p;
    SetAttribute(name, value);
    if (*p != L' ') return this;
    ++p;
  }
  return this;
}

// ---------------------------------------------------------------- layout and repaint

void CControlUI::Invalidate() {
  if (!IsVisible()) return;
  RECT invalidate = m_rcItem;
  if (ClipToAncestors(*this, invalidate) && m_pManager != nullptr) m_pManager->Invalidate(invalidate);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

void CControlUI::NeedUpdate() {
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedLayoutUpdate() {
  if (m_bFloat) {
    NeedUpdate();
  } else {
    NeedParentUpdate();
  }
}

void CControlUI::NeedParentUpdate() {
  if (GetParent() != nullptr) {
    GetParent()->NeedUpdate();
    GetParent()->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

// ---------------------------------------------------------------- painting

bool CControlUI::DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage,
                                        pStrModify);
}

DWORD CControlUI::GetAdjustColor(DWORD dwColor) {
  if (!m_bColorHSL) return dwColor;
  short H = 0, S = 0, L = 0;
  CPaintManagerUI::GetHSL(&H, &S, &L);
  return CRenderEngine::AdjustColor(dwColor, H, S, L);
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  // An empty clip object restores nothing, so square controls pay for no region.
  CRenderClip roundClip;
  if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
    CRenderClip::GenerateRoundClip(hDC, m_rcPaint, m_rcItem, m_cxyBorderRound.cx,
                                   m_cxyBorderRound.cy, roundClip);
  }
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 == 0) {
    // An opaque fill need only cover what is repainted; a translucent one is laid over the
    // whole item so that its blend does not depend on the repainted part.
    if (m_dwBackColor >= 0xFF000000) {
      CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwBackColor));
    } else {
      CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwBackColor));
    }
    return;
  }
  if (m_dwBackColor3 != 0) {
    RECT rc = m_rcItem;
    rc.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
    CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor),
                                GetAdjustColor(m_dwBackColor2), true, 8);
    rc.top = rc.bottom;
    rc.bottom = m_rcItem.bottom;
    CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(m_dwBackColor2),
                                GetAdjustColor(m_dwBackColor3), true, 8);
  } else {
    CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor),
                                GetAdjustColor(m_dwBackColor2), true, 16);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (m_sBkImage.IsEmpty()) return;
  if (!DrawImage(hDC, m_sBkImage)) m_sBkImage.Empty();
}

void CControlUI::PaintStatusImage(HDC /*hDC*/) {}

void CControlUI::PaintText(HDC /*hDC*/) {}

namespace {

// A border is drawn no wider than the control it frames, nor than the largest picture side:
// wider pens change nothing that can be seen, and a pen a million pixels wide (a skin may
// say anything) brings the system's line drawing down.
int BorderWidth(int size, const RECT& item) {
  const int kMaxWidth = 16384;
  const int extent = std::max(RectWidth(item), RectHeight(item));
  return std::min(size, std::min(std::max(extent, 1), kMaxWidth));
}

}  // namespace

void CControlUI::PaintBorder(HDC hDC) {
  if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
  const int size = BorderWidth(m_nBorderSize, m_rcItem);
  if (size > 0 && (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)) {
    const DWORD color =
        IsFocused() && m_dwFocusBorderColor != 0 ? m_dwFocusBorderColor : m_dwBorderColor;
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, size, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                 GetAdjustColor(color));
    return;
  }
  if (IsFocused() && m_dwFocusBorderColor != 0 && size > 0) {
    CRenderEngine::DrawRect(hDC, m_rcItem, size, GetAdjustColor(m_dwFocusBorderColor));
    return;
  }
  const RECT& sides = m_rcBorderSize;
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    const DWORD color = GetAdjustColor(m_dwBorderColor);
    const RECT& rc = m_rcItem;
    if (sides.left > 0) {
      const RECT edge = {rc.left, rc.top, rc.left, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.left, rc), color, m_nBorderStyle);
    }
    if (sides.top > 0) {
      const RECT edge = {rc.left, rc.top, rc.right, rc.top};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.top, rc), color, m_nBorderStyle);
    }
    if (sides.right > 0) {
      const RECT edge = {rc.right, rc.top, rc.right, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.right, rc), color, m_nBorderStyle);
    }
    if (sides.bottom > 0) {
      const RECT edge = {rc.left, rc.bottom, rc.right, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.bottom, rc), color, m_nBorderStyle);
    }
    return;
  }
  if (size > 0) CRenderEngine::DrawRect(hDC, m_rcItem, size, GetAdjustColor(m_dwBorderColor));
}

void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) {}

// ---------------------------------------------------------------- colours, image, borders

DWORD CControlUI::GetBkColor() const { return m_dwBackColor; }

void CControlUI::SetBkColor(DWORD dwBackColor) {
  if (m_dwBackColor == dwBackColor) return;
  m_dwBackColor = dwBackColor;
  Invalidate();
}

DWORD CControlUI::GetBkColor2() const { return m_dwBackColor2; }

void CControlUI::SetBkColor2(DWORD dwBackColor) {
  if (m_dwBackColor2 == dwBackColor) return;
  m_dwBackColor2 = dwBackColor;
  Invalidate();
}

DWORD CControlUI::GetBkColor3() const { return m_dwBackColor3; }

void CControlUI::SetBkColor3(DWORD dwBackColor) {
  if (m_dwBackColor3 == dwBackColor) return;
  m_dwBackColor3 = dwBackColor;
  Invalidate();
}

LPCWSTR CControlUI::GetBkImage() { return m_sBkImage; }

void CControlUI::SetBkImage(LPCWSTR pStrImage) {
  if (m_sBkImage == pStrImage) return;
  m_sBkImage = pStrImage;
  Invalidate();
}

DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
  if (m_dwBorderColor == dwBorderColor) return;
  m_dwBorderColor = dwBorderColor;
  Invalidate();
}

DWORD CControlUI::GetFocusBorderColor() const { return m_dwFocusBorderColor; }

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
  if (m_dwFocusBorderColor == dwBorderColor) return;
  m_dwFocusBorderColor = dwBorderColor;
  Invalidate();
}

bool CControlUI::IsColorHSL() const { return m_bColorHSL; }

void CControlUI::SetColorHSL(bool bColorHSL) {
  if (m_bColorHSL == bColorHSL) return;
  m_bColorHSL = bColorHSL;
  Invalidate();
}

int CControlUI::GetBorderSize() const { return m_nBorderSize; }

void CControlUI::SetBorderSize(int nSize) {
  if (m_nBorderSize == nSize) return;
  m_nBorderSize = nSize;
  Invalidate();
}

void CControlUI::SetBorderSize(RECT rc) {
  m_rcBorderSize = rc;
  Invalidate();
}

int CControlUI::GetLeftBorderSize() const { return m_rcBorderSize.left; }

void CControlUI::SetLeftBorderSize(int nSize) {
  m_rcBorderSize.left = nSize;
  Invalidate();
}

int CControlUI::GetTopBorderSize() const { return m_rcBorderSize.top; }

void CControlUI::SetTopBorderSize(int nSize) {
  m_rcBorderSize.top = nSize;
  Invalidate();
}

int CControlUI::GetRightBorderSize() const { return m_rcBorderSize.right; }

void CControlUI::SetRightBorderSize(int nSize) {
  m_rcBorderSize.right = nSize;
  Invalidate();
}

int CControlUI::GetBottomBorderSize() const { return m_rcBorderSize.bottom; }

void CControlUI::SetBottomBorderSize(int nSize) {
  m_rcBorderSize.bottom = nSize;
  Invalidate();
}

int CControlUI::GetBorderStyle() const { return m_nBorderStyle; }

void CControlUI::SetBorderStyle(int nStyle) {
  m_nBorderStyle = nStyle;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const { return m_cxyBorderRound; }

void CControlUI::SetBorderRound(SIZE cxyRound) {
  m_cxyBorderRound = cxyRound;
  Invalidate();
}

}  // namespace SkinUI
