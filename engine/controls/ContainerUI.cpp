#include "engine/controls/ContainerUI.h"

#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/core/SkinRect.h"
#include "engine/render/RenderClip.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

bool IsShown(const CScrollBarUI* bar) { return bar != nullptr && bar->IsVisible(); }

}  // namespace

CContainerUI::CContainerUI()
    : m_rcInset(),
      m_iChildPadding(0),
      m_bAutoDestroy(true),
      m_bDelayedDestroy(true),
      m_bMouseChildEnabled(true),
      m_bScrollProcess(false),
      m_pVerticalScrollBar(nullptr),
      m_pHorizontalScrollBar(nullptr) {}

CContainerUI::~CContainerUI() {
  // Children go at once: the container they could be deferred for is going away.
  m_bDelayedDestroy = false;
  RemoveAll();
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

LPCWSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr) {
    if (wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
  }
  return CControlUI::GetInterface(pstrName);
}

// ---------------------------------------------------------------- the child list

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= m_items.GetSize()) return nullptr;
  return static_cast<CControlUI*>(m_items[iIndex]);
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  const int current = m_items.Find(pControl);
  // A place that the child can take once it has left its own: 0 to the count less one.
  if (current < 0 || iIndex < 0 || iIndex >= m_items.GetSize()) return false;
  NeedUpdate();
  m_items.Remove(current);
  return m_items.InsertAt(iIndex, pControl);
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::Add(CControlUI* pControl) {
  return AddAt(pControl, m_items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  if (pControl == nullptr || iIndex < 0 || iIndex > m_items.GetSize()) return false;
  if (m_pManager != nullptr) m_pManager->InitControls(pControl, this);
  if (IsVisible()) {
    NeedUpdate();
  } else {
    pControl->SetInternVisible(false);
  }
  return m_items.InsertAt(iIndex, pControl);
}

void CContainerUI::DestroyChild(CControlUI* pControl) {
  if (!m_bAutoDestroy) {
    // The caller owns the child now: nothing of this tree stays with it.
    if (m_pManager != nullptr) {
      m_pManager->ReleaseSubtree(pControl);
    } else {
      pControl->SetManager(nullptr, nullptr, false);
    }
    return;
  }
  if (m_bDelayedDestroy && m_pManager != nullptr) {
    m_pManager->AddDelayedCleanup(pControl);
  } else {
    delete pControl;
  }
}

bool CContainerUI::Remove(CControlUI* pControl) {
  const int index = m_items.Find(pControl);
  if (index < 0) return false;
  NeedUpdate();
  // The list lets go first, so that nothing reaches the child through it while it dies.
  m_items.Remove(index);
  DestroyChild(pControl);
  return true;
}

bool CContainerUI::RemoveAt(int iIndex) {
  CControlUI* child = GetItemAt(iIndex);
  return child != nullptr && Remove(child);
}

void CContainerUI::RemoveAll() {
  // Emptied before any child dies, for the same reason as in Remove.
  CStdPtrArray children(m_items);
  m_items.Empty();
  for (int i = 0; i < children.GetSize(); ++i) {
    DestroyChild(static_cast<CControlUI*>(children[i]));
  }
  NeedUpdate();
}

// ---------------------------------------------------------------- settings

RECT CContainerUI::GetInset() const { return m_rcInset; }

void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return m_iChildPadding; }

void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding;
  NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }

void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }

bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }

void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }

bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }

void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }

void CContainerUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetMouseEnabled(bEnable);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
  CControlUI::SetMouseEnabled(bEnable);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
  const int count = m_items.GetSize();
  if (count == 0) return -1;
  if (iIndex < 0) iIndex = 0;
  if (iIndex >= count) iIndex = count - 1;
  const auto selectable = [this](int i) {
    CControlUI* child = GetItemAt(i);
    return child->GetInterface(L"ListItem") != nullptr && child->IsVisible() &&
           child->IsEnabled();
  };
  if (bForward) {
    for (int i = iIndex; i < count; ++i) {
      if (selectable(i)) return i;
    }
    return -1;
  }
  for (int i = iIndex; i >= 0; --i) {
    if (selectable(i)) return i;
  }
  return FindSelectable(0, true);
}

// ---------------------------------------------------------------- events

void CContainerUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouseEvent(event)) return;
  // Focus moves set the flag without a repaint.
  if (TrackFocus(event)) return;
  const bool vertical = IsShown(m_pVerticalScrollBar) && m_pVerticalScrollBar->IsEnabled();
  const bool horizontal = IsShown(m_pHorizontalScrollBar) && m_pHorizontalScrollBar->IsEnabled();
  if (vertical || horizontal) {
    // One table for both bars: the vertical one takes the keys when it is there.
    void (CContainerUI::*step)() = nullptr;
    if (event.type == EVENT_KEYDOWN) {
      switch (event.key) {
        case VK_PRIOR: step = vertical ? &CContainerUI::PageUp : &CContainerUI::PageLeft; break;
        case VK_NEXT: step = vertical ? &CContainerUI::PageDown : &CContainerUI::PageRight; break;
        case VK_END: step = vertical ? &CContainerUI::EndDown : &CContainerUI::EndRight; break;
        case VK_HOME: step = vertical ? &CContainerUI::HomeUp : &CContainerUI::HomeLeft; break;
        case VK_UP: step = vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft; break;
        case VK_DOWN: step = vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight; break;
        default: break;
      }
    } else if (event.type == EVENT_SCROLLWHEEL) {
      switch (LOWORD(event.wParam)) {
        case SB_LINEUP: step = vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft; break;
        case SB_LINEDOWN:
          step = vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight;
          break;
        default: break;
      }
    }
    if (step != nullptr) {
      (this->*step)();
      return;
    }
  }
  CControlUI::DoEvent(event);
}

// ---------------------------------------------------------------- scrolling

SIZE CContainerUI::GetScrollPos() const {
  SIZE pos = {0, 0};
  if (IsShown(m_pVerticalScrollBar)) pos.cy = m_pVerticalScrollBar->GetScrollPos();
  if (IsShown(m_pHorizontalScrollBar)) pos.cx = m_pHorizontalScrollBar->GetScrollPos();
  return pos;
}

SIZE CContainerUI::GetScrollRange() const {
  SIZE range = {0, 0};
  if (IsShown(m_pVerticalScrollBar)) range.cy = m_pVerticalScrollBar->GetScrollRange();
  if (IsShown(m_pHorizontalScrollBar)) range.cx = m_pHorizontalScrollBar->GetScrollRange();
  return range;
}

void CContainerUI::SetScrollPos(SIZE szPos) {
  int cx = 0;
  int cy = 0;
  if (IsShown(m_pVerticalScrollBar)) {
    const int last = m_pVerticalScrollBar->GetScrollPos();
    m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    cy = m_pVerticalScrollBar->GetScrollPos() - last;
  }
  if (IsShown(m_pHorizontalScrollBar)) {
    const int last = m_pHorizontalScrollBar->GetScrollPos();
    m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    cx = m_pHorizontalScrollBar->GetScrollPos() - last;
  }
  if (cx == 0 && cy == 0) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT pos = child->GetPos();
    ::OffsetRect(&pos, -cx, -cy);
    child->SetPos(pos);
  }
  Invalidate();
}

namespace {

SIZE Moved(SIZE pos, int dx, int dy) {
  pos.cx += dx;
  pos.cy += dy;
  return pos;
}

}  // namespace

int CContainerUI::GetLineHeight() const {
  if (m_pManager == nullptr) return 8;
  return m_pManager->GetDefaultFontInfo()->metrics.tmHeight + 8;
}

int CContainerUI::GetPageHeight() const {
  int page = GetHeight() - m_rcInset.top - m_rcInset.bottom;
  if (IsShown(m_pHorizontalScrollBar)) page -= m_pHorizontalScrollBar->GetFixedHeight();
  return page;
}

int CContainerUI::GetPageWidth() const {
  int page = GetWidth() - m_rcInset.left - m_rcInset.right;
  if (IsShown(m_pVerticalScrollBar)) page -= m_pVerticalScrollBar->GetFixedWidth();
  return page;
}

void CContainerUI::LineUp() { SetScrollPos(Moved(GetScrollPos(), 0, -GetLineHeight())); }

void CContainerUI::LineDown() { SetScrollPos(Moved(GetScrollPos(), 0, GetLineHeight())); }

void CContainerUI::PageUp() { SetScrollPos(Moved(GetScrollPos(), 0, -GetPageHeight())); }

void CContainerUI::PageDown() { SetScrollPos(Moved(GetScrollPos(), 0, GetPageHeight())); }

void CContainerUI::HomeUp() {
  SIZE pos = GetScrollPos();
  pos.cy = 0;
  SetScrollPos(pos);
}

void CContainerUI::EndDown() {
  SIZE pos = GetScrollPos();
  pos.cy = GetScrollRange().cy;
  SetScrollPos(pos);
}

void CContainerUI::LineLeft() { SetScrollPos(Moved(GetScrollPos(), -8, 0)); }

void CContainerUI::LineRight() { SetScrollPos(Moved(GetScrollPos(), 8, 0)); }

void CContainerUI::PageLeft() { SetScrollPos(Moved(GetScrollPos(), -GetPageWidth(), 0)); }

void CContainerUI::PageRight() { SetScrollPos(Moved(GetScrollPos(), GetPageWidth(), 0)); }

void CContainerUI::HomeLeft() {
  SIZE pos = GetScrollPos();
  pos.cx = 0;
  SetScrollPos(pos);
}

void CContainerUI::EndRight() {
  SIZE pos = GetScrollPos();
  pos.cx = GetScrollRange().cx;
  SetScrollPos(pos);
}

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  const auto make = [this](bool horizontal) {
    CScrollBarUI* bar = new CScrollBarUI;
    bar->SetOwner(this);
    bar->SetHorizontal(horizontal);
    bar->SetManager(m_pManager, nullptr, false);
    if (m_pManager != nullptr) {
      LPCWSTR defaults =
          m_pManager->GetDefaultAttributeList(horizontal ? L"HScrollBar" : L"VScrollBar");
      if (defaults != nullptr) bar->ApplyAttributeList(defaults);
    }
    return bar;
  };
  if (bEnableVertical && m_pVerticalScrollBar == nullptr) {
    m_pVerticalScrollBar = make(false);
  } else if (!bEnableVertical && m_pVerticalScrollBar != nullptr) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (bEnableHorizontal && m_pHorizontalScrollBar == nullptr) {
    m_pHorizontalScrollBar = make(true);
  } else if (!bEnableHorizontal && m_pHorizontalScrollBar != nullptr) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

void CContainerUI::ProcessScrollBar(RECT rc, int /*cxRequired*/, int cyRequired) {
  if (IsShown(m_pHorizontalScrollBar)) {
    const RECT strip = {rc.left, rc.bottom, rc.right,
                        rc.bottom + m_pHorizontalScrollBar->GetFixedHeight()};
    m_pHorizontalScrollBar->SetPos(strip);
  }
  if (m_pVerticalScrollBar == nullptr) return;
  const int height = rc.bottom - rc.top;
  if (cyRequired > height && !m_pVerticalScrollBar->IsVisible()) {
    m_pVerticalScrollBar->SetVisible(true);
    m_pVerticalScrollBar->SetScrollRange(cyRequired - height);
    m_pVerticalScrollBar->SetScrollPos(0);
    m_bScrollProcess = true;
    SetPos(m_rcItem);
    m_bScrollProcess = false;
    return;
  }
  if (!m_pVerticalScrollBar->IsVisible()) return;
  const int cyScroll = cyRequired - height;
  if (cyScroll <= 0 && !m_bScrollProcess) {
    m_pVerticalScrollBar->SetVisible(false);
    m_pVerticalScrollBar->SetScrollPos(0);
    m_pVerticalScrollBar->SetScrollRange(0);
    SetPos(m_rcItem);
    return;
  }
  const RECT strip = {rc.right, rc.top, rc.right + m_pVerticalScrollBar->GetFixedWidth(),
                      rc.bottom};
  m_pVerticalScrollBar->SetPos(strip);
  if (m_pVerticalScrollBar->GetScrollRange() != cyScroll) {
    const int lastPos = m_pVerticalScrollBar->GetScrollPos();
    m_pVerticalScrollBar->SetScrollRange(cyScroll);
    if (m_pVerticalScrollBar->GetScrollRange() == 0) {
      m_pVerticalScrollBar->SetVisible(false);
      m_pVerticalScrollBar->SetScrollPos(0);
    }
    if (lastPos > m_pVerticalScrollBar->GetScrollPos()) SetPos(m_rcItem);
  }
}

// ---------------------------------------------------------------- layout

RECT CContainerUI::GetInsetRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  return rc;
}

RECT CContainerUI::GetInnerRect() const {
  RECT rc = GetInsetRect();
  if (IsShown(m_pVerticalScrollBar)) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
  if (IsShown(m_pHorizontalScrollBar)) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  return rc;
}

void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (m_items.IsEmpty()) return;
  // The plain container overlaps its children over the inset rectangle; scroll bars and
  // paddings play no part here.
  const RECT inset = GetInsetRect();
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
    } else {
      child->SetPos(inset);
    }
  }
}

void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* child = GetItemAt(iIndex);
  if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;
  const SIZE xy = child->GetFixedXY();
  const SIZE size = {child->GetFixedWidth(), child->GetFixedHeight()};
  RECT rc;
  if (xy.cx >= 0) {
    rc.left = m_rcItem.left + xy.cx;
    rc.right = rc.left + size.cx;
  } else {
    rc.left = m_rcItem.right + xy.cx - size.cx;
    rc.right = m_rcItem.right + xy.cx;
  }
  if (xy.cy >= 0) {
    rc.top = m_rcItem.top + xy.cy;
    rc.bottom = rc.top + size.cy;
  } else {
    rc.top = m_rcItem.bottom + xy.cy - size.cy;
    rc.bottom = m_rcItem.bottom + xy.cy;
  }
  if (child->IsRelativePos()) {
    const TRelativePosUI relative = child->GetRelativePos();
    const SIZE parent = {m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top};
    // The first layout only records the size; later ones apply the change since then.
    if (relative.szParent.cx != 0) {
      const int dx = parent.cx - relative.szParent.cx;
      const int dy = parent.cy - relative.szParent.cy;
      rc.left += dx * relative.nMoveXPercent / 100;
      rc.top += dy * relative.nMoveYPercent / 100;
      rc.right = rc.left + size.cx + dx * relative.nZoomXPercent / 100;
      rc.bottom = rc.top + size.cy + dy * relative.nZoomYPercent / 100;
    }
    child->SetRelativeParentSize(parent);
  }
  child->SetPos(rc);
}

// ---------------------------------------------------------------- painting and search

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT outer;
  if (!::IntersectRect(&outer, &rcPaint, &m_rcItem)) return;
  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, outer, clip);
  CControlUI::DoPaint(hDC, rcPaint);

  if (!m_items.IsEmpty()) {
    const RECT inner = GetInnerRect();
    RECT innerPaint;
    const bool innerPainted = ::IntersectRect(&innerPaint, &rcPaint, &inner) != FALSE;
    CRenderClip childClip;
    if (innerPainted) CRenderClip::GenerateClip(hDC, innerPaint, childClip);
    for (int i = 0; i < m_items.GetSize(); ++i) {
      CControlUI* child = GetItemAt(i);
      if (!child->IsVisible() || !RectsOverlap(rcPaint, child->GetPos())) continue;
      if (child->IsFloat()) {
        // Floating children may cover the inset: they paint within the outer clip.
        if (!RectsOverlap(m_rcItem, child->GetPos())) continue;
        if (innerPainted) CRenderClip::UseOldClipBegin(hDC, childClip);
        child->DoPaint(hDC, rcPaint);
        if (innerPainted) CRenderClip::UseOldClipEnd(hDC, childClip);
      } else if (innerPainted && RectsOverlap(inner, child->GetPos())) {
        child->DoPaint(hDC, rcPaint);
      }
    }
  }

  if (IsShown(m_pVerticalScrollBar) && RectsOverlap(rcPaint, m_pVerticalScrollBar->GetPos())) {
    m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
  }
  if (IsShown(m_pHorizontalScrollBar) && RectsOverlap(rcPaint, m_pHorizontalScrollBar->GetPos())) {
    m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
  }
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  const bool hitTest = (uFlags & FIND_HITTEST) != 0;
  const POINT* pt = static_cast<const POINT*>(pData);
  if (hitTest && !::PtInRect(&m_rcItem, *pt)) return nullptr;

  CControlUI* found = nullptr;
  if (m_pVerticalScrollBar != nullptr) found = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
  if (found == nullptr && m_pHorizontalScrollBar != nullptr) {
    found = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
  }
  if (found != nullptr) return found;
  if (hitTest && !m_bMouseChildEnabled) return CControlUI::FindControl(Proc, pData, uFlags);

  if ((uFlags & FIND_ME_FIRST) != 0) {
    found = CControlUI::FindControl(Proc, pData, uFlags);
    if (found != nullptr) return found;
  }
  const RECT inner = GetInnerRect();
  const int count = m_items.GetSize();
  const bool topFirst = (uFlags & FIND_TOP_FIRST) != 0;
  for (int n = 0; n < count; ++n) {
    CControlUI* child = GetItemAt(topFirst ? count - 1 - n : n);
    found = child->FindControl(Proc, pData, uFlags);
    if (found == nullptr) continue;
    // Outside the inner rectangle only floating controls can be hit.
    if (!hitTest || found->IsFloat() || ::PtInRect(&inner, *pt)) return found;
  }
  if ((uFlags & FIND_ME_FIRST) == 0) return CControlUI::FindControl(Proc, pData, uFlags);
  return nullptr;
}

// ---------------------------------------------------------------- attributes

void CContainerUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const auto is = [pstrName](LPCWSTR name) { return wcscmp(pstrName, name) == 0; };
  if (is(L"inset")) {
    SetInset(ParseAttributeRect(pstrValue));
  } else if (is(L"mousechild")) {
    SetMouseChildEnabled(ParseAttributeBool(pstrValue));
  } else if (is(L"vscrollbar")) {
    EnableScrollBar(ParseAttributeBool(pstrValue), m_pHorizontalScrollBar != nullptr);
  } else if (is(L"vscrollbarstyle")) {
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    m_pVerticalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(L"hscrollbar")) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseAttributeBool(pstrValue));
  } else if (is(L"hscrollbarstyle")) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
    m_pHorizontalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(L"childpadding")) {
    SetChildPadding(ParseAttributeInt(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- descendants by name

CControlUI* CContainerUI::FindSubControl(LPCWSTR pstrSubControlName) {
  if (m_pManager == nullptr) return nullptr;
  return m_pManager->FindSubControlByName(this, pstrSubControlName);
}

CSkinString CContainerUI::GetSubControlText(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  return sub != nullptr ? sub->GetText() : CSkinString();
}

bool CContainerUI::SetSubControlText(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetText(pstrText);
  return true;
}

int CContainerUI::GetSubControlFixedHeight(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  return sub != nullptr ? sub->GetFixedHeight() : -1;
}

bool CContainerUI::SetSubControlFixedHeight(LPCWSTR pstrSubControlName, int cy) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetFixedHeight(cy);
  return true;
}

int CContainerUI::GetSubControlFixedWdith(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  return sub != nullptr ? sub->GetFixedWidth() : -1;
}

bool CContainerUI::SetSubControlFixedWdith(LPCWSTR pstrSubControlName, int cx) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetFixedWidth(cx);
  return true;
}

CSkinString CContainerUI::GetSubControlUserData(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  return sub != nullptr ? sub->GetUserData() : CSkinString();
}

bool CContainerUI::SetSubControlUserData(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetUserData(pstrText);
  return true;
}

}  // namespace SkinUI
