#include "engine/controls/ContainerUI.h"

#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/core/SkinRect.h"
#include "engine/render/RenderClip.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// A bar that exists may still be hidden because the content fits, so null and hidden are treated
// alike: neither takes room nor holds a position.
bool IsShown(const CScrollBarUI* bar) { return bar != nullptr && bar->IsVisible(); }

}  // namespace

CContainerUI::CContainerUI()
    : inset(),
      childPadding(0),
      autoDestroy(true),
      delayedDestroy(true),
      mouseChildEnabled(true),
      scrollProcess(false),
      verticalScrollBar(nullptr),
      horizontalScrollBar(nullptr) {}

CContainerUI::~CContainerUI() {
  // Children go at once: the container they could be deferred for is going away.
  delayedDestroy = false;
  // With autoDestroy off the children are only detached here and live on with their owner. The
  // bars are not in the list and belong to the container in either case, so they are deleted
  // directly.
  RemoveAll();
  delete verticalScrollBar;
  delete horizontalScrollBar;
}

LPCWSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr) {
    // The cast matters: a base class may lie at another address inside the object, and a caller
    // who turns the void pointer back into IContainerUI* needs exactly that address.
    if (wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
    if (wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
  }
  return CControlUI::GetInterface(pstrName);
}

// ---------------------------------------------------------------- the child list

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= items.GetSize()) return nullptr;
  return static_cast<CControlUI*>(items[iIndex]);
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return items.Find(pControl); }

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
  const int current = items.Find(pControl);
  // A place that the child can take once it has left its own: 0 to the count less one.
  if (current < 0 || iIndex < 0 || iIndex >= items.GetSize()) return false;
  NeedUpdate();
  // iIndex counts in the list without the child. Moving A to 2 in [A, B, C] first leaves [B, C],
  // and inserting at 2 then gives [B, C, A].
  items.Remove(current);
  return items.InsertAt(iIndex, pControl);
}

int CContainerUI::GetCount() const { return items.GetSize(); }

bool CContainerUI::Add(CControlUI* pControl) {
  return AddAt(pControl, items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  // An index equal to the count is allowed and appends. A refused child has not been touched and
  // stays with the caller.
  if (pControl == nullptr || iIndex < 0 || iIndex > items.GetSize()) return false;
  // Ties the child's subtree to the manager with this container as parent. Without a manager yet
  // this is skipped, and SetManager makes up for it when one arrives.
  if (manager != nullptr) manager->InitControls(pControl, this);
  if (IsVisible()) {
    NeedUpdate();
  } else {
    // A child added to a hidden container must not count as visible; SetVisible or
    // SetInternVisible lifts this when the container shows again. No layout is asked for until
    // then.
    pControl->SetInternVisible(false);
  }
  return items.InsertAt(iIndex, pControl);
}

// The child must be out of the list already. It ends in one of three ways: detached and left to
// the caller, handed to the manager for later deletion, or deleted at once.
void CContainerUI::DestroyChild(CControlUI* pControl) {
  if (!autoDestroy) {
    // The caller owns the child now: nothing of this tree stays with it.
    if (manager != nullptr) {
      manager->ReleaseSubtree(pControl);
    } else {
      pControl->SetManager(nullptr, nullptr, false);
    }
    return;
  }
  // Handing the child over lets it be removed by code that is still running inside it, where
  // deleting it here would pull the object away. Without a manager nobody could do the later
  // deletion, so it happens now.
  if (delayedDestroy && manager != nullptr) {
    manager->AddDelayedCleanup(pControl);
  } else {
    delete pControl;
  }
}

// After true the pointer may be used again only if autoDestroy is off; otherwise the child is
// deleted or waiting for it. A control that is not in the list is left alone and gives false.
bool CContainerUI::Remove(CControlUI* pControl) {
  const int index = items.Find(pControl);
  if (index < 0) return false;
  NeedUpdate();
  // The list lets go first, so that nothing reaches the child through it while it dies.
  items.Remove(index);
  DestroyChild(pControl);
  return true;
}

bool CContainerUI::RemoveAt(int iIndex) {
  CControlUI* child = GetItemAt(iIndex);
  return child != nullptr && Remove(child);
}

// Works on a copy of the list. The scroll bars stay, as they are not children.
void CContainerUI::RemoveAll() {
  // Emptied before any child dies, for the same reason as in Remove.
  CStdPtrArray children(items);
  items.Empty();
  for (int i = 0; i < children.GetSize(); ++i) {
    DestroyChild(static_cast<CControlUI*>(children[i]));
  }
  NeedUpdate();
}

// ---------------------------------------------------------------- settings

RECT CContainerUI::GetInset() const { return inset; }

void CContainerUI::SetInset(RECT rcInset) {
  inset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return childPadding; }

void CContainerUI::SetChildPadding(int iPadding) {
  childPadding = iPadding;
  NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const { return autoDestroy; }

// The flag is read when a child leaves, not when it is added, so a change also covers the children
// already in the list.
void CContainerUI::SetAutoDestroy(bool bAuto) { autoDestroy = bAuto; }

bool CContainerUI::IsDelayedDestroy() const { return delayedDestroy; }

void CContainerUI::SetDelayedDestroy(bool bDelayed) { delayedDestroy = bDelayed; }

bool CContainerUI::IsMouseChildEnabled() const { return mouseChildEnabled; }

// Off, the children no longer answer hit tests in FindControl, while searches of other kinds still
// reach them.
void CContainerUI::SetMouseChildEnabled(bool bEnable) { mouseChildEnabled = bEnable; }

void CContainerUI::SetVisible(bool bVisible) {
  if (visible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  // The children get IsVisible(), read after the base has taken the change, so that they follow
  // the state the container ended up in and not just the argument.
  for (int i = 0; i < items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  // A child that is a container does the same for its own children, which carries the change down
  // the whole subtree.
  for (int i = 0; i < items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
  // Only the bars follow the container; the children keep their own mouse setting.
  if (verticalScrollBar != nullptr) verticalScrollBar->SetMouseEnabled(bEnable);
  if (horizontalScrollBar != nullptr) horizontalScrollBar->SetMouseEnabled(bEnable);
  CControlUI::SetMouseEnabled(bEnable);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // Each child receives this container as its parent, and containers among them repeat the step,
  // so one call reaches the whole subtree. The bars have to be passed separately.
  for (int i = 0; i < items.GetSize(); ++i) GetItemAt(i)->SetManager(pManager, this, bInit);
  if (verticalScrollBar != nullptr) verticalScrollBar->SetManager(pManager, this, bInit);
  if (horizontalScrollBar != nullptr) horizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

// Answers the nearest selectable child from iIndex on, or -1. The index is held to the list first,
// so 9 in a list of 5 starts at 4. A forward search does not wrap; a backward one that finds
// nothing starts again forward from 0. If only item 4 is selectable, going back from 2 tries 2, 1
// and 0 and then finds 4.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
  const int count = items.GetSize();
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
  // The recursion goes one level deep at most, since the forward branch returns without calling
  // again.
  return FindSelectable(0, true);
}

// ---------------------------------------------------------------- events

void CContainerUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouseEvent(event)) return;
  // Focus moves set the flag without a repaint.
  if (TrackFocus(event)) return;
  // A disabled bar takes no part: keys and wheel then go to the other bar or on to the base class.
  const bool vertical = IsShown(verticalScrollBar) && verticalScrollBar->IsEnabled();
  const bool horizontal = IsShown(horizontalScrollBar) && horizontalScrollBar->IsEnabled();
  if (vertical || horizontal) {
    // One table for both bars: the vertical one takes the keys when it is there.
    void (CContainerUI::*step)() = nullptr;
    if (event.type == EVENT_KEYDOWN) {
      switch (event.key) {
        // With only the horizontal bar active the same keys move sideways, so Page Up becomes a
        // page to the left.
        case VK_PRIOR: step = vertical ? &CContainerUI::PageUp : &CContainerUI::PageLeft; break;
        case VK_NEXT: step = vertical ? &CContainerUI::PageDown : &CContainerUI::PageRight; break;
        case VK_END: step = vertical ? &CContainerUI::EndDown : &CContainerUI::EndRight; break;
        case VK_HOME: step = vertical ? &CContainerUI::HomeUp : &CContainerUI::HomeLeft; break;
        case VK_UP: step = vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft; break;
        case VK_DOWN: step = vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight; break;
        default: break;
      }
    } else if (event.type == EVENT_SCROLLWHEEL) {
      // The low word carries a scroll code, SB_LINEUP or SB_LINEDOWN, not a wheel distance; one
      // event moves one line.
      switch (LOWORD(event.wParam)) {
        case SB_LINEUP: step = vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft; break;
        case SB_LINEDOWN:
          step = vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight;
          break;
        default: break;
      }
    }
    // An event that maps to a step is used up here even if the bar is already at its end and
    // nothing moves.
    if (step != nullptr) {
      (this->*step)();
      return;
    }
  }
  CControlUI::DoEvent(event);
}

// ---------------------------------------------------------------- scrolling

SIZE CContainerUI::GetScrollPos() const {
  // A bar that is missing or hidden reports 0, which lets the step methods treat both axes alike.
  SIZE pos = {0, 0};
  if (IsShown(verticalScrollBar)) pos.cy = verticalScrollBar->GetScrollPos();
  if (IsShown(horizontalScrollBar)) pos.cx = horizontalScrollBar->GetScrollPos();
  return pos;
}

SIZE CContainerUI::GetScrollRange() const {
  SIZE range = {0, 0};
  if (IsShown(verticalScrollBar)) range.cy = verticalScrollBar->GetScrollRange();
  if (IsShown(horizontalScrollBar)) range.cx = horizontalScrollBar->GetScrollRange();
  return range;
}

// Moves the children directly instead of laying them out again. The shift is read back from the
// bars, which may not accept the position asked for: if a bar at 90 settles at 100 when asked for
// 130, the children move up by 10, not 40.
void CContainerUI::SetScrollPos(SIZE szPos) {
  int cx = 0;
  int cy = 0;
  if (IsShown(verticalScrollBar)) {
    const int last = verticalScrollBar->GetScrollPos();
    verticalScrollBar->SetScrollPos(szPos.cy);
    cy = verticalScrollBar->GetScrollPos() - last;
  }
  if (IsShown(horizontalScrollBar)) {
    const int last = horizontalScrollBar->GetScrollPos();
    horizontalScrollBar->SetScrollPos(szPos.cx);
    cx = horizontalScrollBar->GetScrollPos() - last;
  }
  if (cx == 0 && cy == 0) return;
  for (int i = 0; i < items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    // Floating children are fixed to the container's edges and do not scroll with the content.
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
  if (manager == nullptr) return 8;
  return manager->GetDefaultFontInfo()->metrics.tmHeight + GetScale().Scale(8);
}

int CContainerUI::GetLineWidth() const { return GetScale().Scale(8); }

int CContainerUI::GetPageHeight() const {
  const RECT margins = GetScale().ScaleMargins(inset);
  int page = GetHeight() - margins.top - margins.bottom;
  if (IsShown(horizontalScrollBar)) page -= GetScale().Scale(horizontalScrollBar->GetFixedHeight());
  return page;
}

int CContainerUI::GetPageWidth() const {
  const RECT margins = GetScale().ScaleMargins(inset);
  int page = GetWidth() - margins.left - margins.right;
  if (IsShown(verticalScrollBar)) page -= GetScale().Scale(verticalScrollBar->GetFixedWidth());
  return page;
}

// The steps do not hold the target to the range themselves, so it may be negative or too large
// here. SetScrollPos copes, as it goes by where the bar ends up.
void CContainerUI::LineUp() { SetScrollPos(Moved(GetScrollPos(), 0, -GetLineHeight())); }

void CContainerUI::LineDown() { SetScrollPos(Moved(GetScrollPos(), 0, GetLineHeight())); }

void CContainerUI::PageUp() { SetScrollPos(Moved(GetScrollPos(), 0, -GetPageHeight())); }

void CContainerUI::PageDown() { SetScrollPos(Moved(GetScrollPos(), 0, GetPageHeight())); }

// Starts from the present position so that the other axis keeps its place.
void CContainerUI::HomeUp() {
  SIZE pos = GetScrollPos();
  pos.cy = 0;
  SetScrollPos(pos);
}

void CContainerUI::EndDown() {
  SIZE pos = GetScrollPos();
  // The range is the overflow, content less visible height, so as a position it shows the end of
  // the content.
  pos.cy = GetScrollRange().cy;
  SetScrollPos(pos);
}

void CContainerUI::LineLeft() { SetScrollPos(Moved(GetScrollPos(), -GetLineWidth(), 0)); }

void CContainerUI::LineRight() { SetScrollPos(Moved(GetScrollPos(), GetLineWidth(), 0)); }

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

// Each argument gives the state wanted for that bar, not a change: false deletes an existing bar
// together with its settings, and true leaves an existing one as it is. To alter one bar, pass the
// other's present state, as SetAttribute does.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  const auto make = [this](bool horizontal) {
    CScrollBarUI* bar = new CScrollBarUI;
    // The bar knows the container as its owner and gets no parent here. The manager's default
    // attributes come last, so they are applied over these settings.
    bar->SetOwner(this);
    bar->SetHorizontal(horizontal);
    bar->SetManager(manager, nullptr, false);
    if (manager != nullptr) {
      LPCWSTR defaults =
          manager->GetDefaultAttributeList(horizontal ? L"HScrollBar" : L"VScrollBar");
      if (defaults != nullptr) bar->ApplyAttributeList(defaults);
    }
    return bar;
  };
  if (bEnableVertical && verticalScrollBar == nullptr) {
    verticalScrollBar = make(false);
  } else if (!bEnableVertical && verticalScrollBar != nullptr) {
    delete verticalScrollBar;
    verticalScrollBar = nullptr;
  }
  if (bEnableHorizontal && horizontalScrollBar == nullptr) {
    horizontalScrollBar = make(true);
  } else if (!bEnableHorizontal && horizontalScrollBar != nullptr) {
    delete horizontalScrollBar;
    horizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return verticalScrollBar; }

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return horizontalScrollBar; }

void CContainerUI::ProcessScrollBar(RECT rc, int /*cxRequired*/, int cyRequired) {
  const CDpiScale& scale = GetScale();
  if (IsShown(horizontalScrollBar)) {
    const RECT strip = {rc.left, rc.bottom, rc.right,
                        rc.bottom + scale.Scale(horizontalScrollBar->GetFixedHeight())};
    horizontalScrollBar->SetPos(strip);
  }
  if (verticalScrollBar == nullptr) return;
  const int height = rc.bottom - rc.top;
  if (cyRequired > height && !verticalScrollBar->IsVisible()) {
    verticalScrollBar->SetVisible(true);
    verticalScrollBar->SetScrollRange(cyRequired - height);
    verticalScrollBar->SetScrollPos(0);
    scrollProcess = true;
    SetPos(itemRect);
    scrollProcess = false;
    return;
  }
  if (!verticalScrollBar->IsVisible()) return;
  const int cyScroll = cyRequired - height;
  if (cyScroll <= 0 && !scrollProcess) {
    verticalScrollBar->SetVisible(false);
    verticalScrollBar->SetScrollPos(0);
    verticalScrollBar->SetScrollRange(0);
    SetPos(itemRect);
    return;
  }
  const RECT strip = {rc.right, rc.top, rc.right + scale.Scale(verticalScrollBar->GetFixedWidth()),
                      rc.bottom};
  verticalScrollBar->SetPos(strip);
  if (verticalScrollBar->GetScrollRange() != cyScroll) {
    const int lastPos = verticalScrollBar->GetScrollPos();
    verticalScrollBar->SetScrollRange(cyScroll);
    if (verticalScrollBar->GetScrollRange() == 0) {
      verticalScrollBar->SetVisible(false);
      verticalScrollBar->SetScrollPos(0);
    }
    if (lastPos > verticalScrollBar->GetScrollPos()) SetPos(itemRect);
  }
}

// ---------------------------------------------------------------- layout

RECT CContainerUI::GetInsetRect() const {
  const RECT margins = GetScale().ScaleMargins(inset);
  RECT rc = itemRect;
  rc.left += margins.left;
  rc.top += margins.top;
  rc.right -= margins.right;
  rc.bottom -= margins.bottom;
  return rc;
}

RECT CContainerUI::GetInnerRect() const {
  RECT rc = GetInsetRect();
  if (IsShown(verticalScrollBar)) rc.right -= GetScale().Scale(verticalScrollBar->GetFixedWidth());
  if (IsShown(horizontalScrollBar)) {
    rc.bottom -= GetScale().Scale(horizontalScrollBar->GetFixedHeight());
  }
  return rc;
}

void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (items.IsEmpty()) return;
  // The plain container overlaps its children over the inset rectangle; scroll bars and
  // paddings play no part here.
  const RECT insetRect = GetInsetRect();
  for (int i = 0; i < items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    // A hidden child keeps its old rectangle, so it needs a new layout once it is shown.
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
    } else {
      child->SetPos(insetRect);
    }
  }
}

void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* child = GetItemAt(iIndex);
  if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;
  // The child's place and size are 96-DPI units; the offsets from the container's edges
  // and the size are scaled alike, so it keeps its place from either edge.
  const CDpiScale& scale = GetScale();
  const SIZE xy = scale.Scale(child->GetFixedXY());
  const SIZE size = scale.Scale(SIZE{child->GetFixedWidth(), child->GetFixedHeight()});
  RECT rc;
  if (xy.cx >= 0) {
    rc.left = itemRect.left + xy.cx;
    rc.right = rc.left + size.cx;
  } else {
    rc.left = itemRect.right + xy.cx - size.cx;
    rc.right = itemRect.right + xy.cx;
  }
  if (xy.cy >= 0) {
    rc.top = itemRect.top + xy.cy;
    rc.bottom = rc.top + size.cy;
  } else {
    rc.top = itemRect.bottom + xy.cy - size.cy;
    rc.bottom = itemRect.bottom + xy.cy;
  }
  if (child->IsRelativePos()) {
    const TRelativePosUI relative = child->GetRelativePos();
    const SIZE ownSize = {itemRect.right - itemRect.left, itemRect.bottom - itemRect.top};
    // The first layout only records the size; later ones apply the change since then.
    if (relative.szParent.cx != 0) {
      const int dx = ownSize.cx - relative.szParent.cx;
      const int dy = ownSize.cy - relative.szParent.cy;
      rc.left += dx * relative.nMoveXPercent / 100;
      rc.top += dy * relative.nMoveYPercent / 100;
      rc.right = rc.left + size.cx + dx * relative.nZoomXPercent / 100;
      rc.bottom = rc.top + size.cy + dy * relative.nZoomYPercent / 100;
    }
    child->SetRelativeParentSize(ownSize);
  }
  child->SetPos(rc);
}

// ---------------------------------------------------------------- painting and search

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT outer;
  if (!::IntersectRect(&outer, &rcPaint, &itemRect)) return;
  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, outer, clip);
  // The container's own look comes first, so that the children and then the bars lie over it.
  CControlUI::DoPaint(hDC, rcPaint);

  if (!items.IsEmpty()) {
    const RECT inner = GetInnerRect();
    RECT innerPaint;
    const bool innerPainted = ::IntersectRect(&innerPaint, &rcPaint, &inner) != FALSE;
    CRenderClip childClip;
    if (innerPainted) CRenderClip::GenerateClip(hDC, innerPaint, childClip);
    // List order is painting order, so a later child covers an earlier one. FindControl walks the
    // list backwards under FIND_TOP_FIRST to match this.
    for (int i = 0; i < items.GetSize(); ++i) {
      CControlUI* child = GetItemAt(i);
      if (!child->IsVisible() || !RectsOverlap(rcPaint, child->GetPos())) continue;
      if (child->IsFloat()) {
        // Floating children may cover the inset: they paint within the outer clip.
        if (!RectsOverlap(itemRect, child->GetPos())) continue;
        // The child clip exists only if the inner rectangle is being painted, so lifting it and
        // putting it back are tied to the same flag. Both calls have to stay paired around the
        // child.
        if (innerPainted) CRenderClip::UseOldClipBegin(hDC, childClip);
        child->DoPaint(hDC, rcPaint);
        if (innerPainted) CRenderClip::UseOldClipEnd(hDC, childClip);
      } else if (innerPainted && RectsOverlap(inner, child->GetPos())) {
        child->DoPaint(hDC, rcPaint);
      }
    }
  }

  // The bars lie outside the inner rectangle, so they are painted after the block that holds the
  // child clip, and over floating children.
  if (IsShown(verticalScrollBar) && RectsOverlap(rcPaint, verticalScrollBar->GetPos())) {
    verticalScrollBar->DoPaint(hDC, rcPaint);
  }
  if (IsShown(horizontalScrollBar) && RectsOverlap(rcPaint, horizontalScrollBar->GetPos())) {
    horizontalScrollBar->DoPaint(hDC, rcPaint);
  }
}

// Asks the bars, the children and the container itself for a control that Proc accepts. A
// container that fails the visible, enabled or hit test ends the search for its whole subtree, so
// nothing inside it is found.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  const bool hitTest = (uFlags & FIND_HITTEST) != 0;
  // pData is a point only in a hit test; in other searches it means something to Proc alone, so pt
  // must not be followed unless hitTest is set.
  const POINT* pt = static_cast<const POINT*>(pData);
  if (hitTest && !::PtInRect(&itemRect, *pt)) return nullptr;

  CControlUI* found = nullptr;
  // The bars are asked before the children because they lie on top of them.
  if (verticalScrollBar != nullptr) found = verticalScrollBar->FindControl(Proc, pData, uFlags);
  if (found == nullptr && horizontalScrollBar != nullptr) {
    found = horizontalScrollBar->FindControl(Proc, pData, uFlags);
  }
  if (found != nullptr) return found;
  // The children are passed over, so a click anywhere but on a bar goes to the container itself.
  if (hitTest && !mouseChildEnabled) return CControlUI::FindControl(Proc, pData, uFlags);

  if ((uFlags & FIND_ME_FIRST) != 0) {
    found = CControlUI::FindControl(Proc, pData, uFlags);
    if (found != nullptr) return found;
  }
  const RECT inner = GetInnerRect();
  const int count = items.GetSize();
  const bool topFirst = (uFlags & FIND_TOP_FIRST) != 0;
  for (int n = 0; n < count; ++n) {
    // With three children the order is 2, 1, 0 from the top, or 0, 1, 2 otherwise.
    CControlUI* child = GetItemAt(topFirst ? count - 1 - n : n);
    // The result may be a deeper descendant. A hit rejected below does not end the search; the
    // next child is tried.
    found = child->FindControl(Proc, pData, uFlags);
    if (found == nullptr) continue;
    // Outside the inner rectangle only floating controls can be hit.
    if (!hitTest || found->IsFloat() || ::PtInRect(&inner, *pt)) return found;
  }
  // The container is the last choice here; with FIND_ME_FIRST it has already been asked above.
  if ((uFlags & FIND_ME_FIRST) == 0) return CControlUI::FindControl(Proc, pData, uFlags);
  return nullptr;
}

// ---------------------------------------------------------------- attributes

void CContainerUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  const auto is = [pstrName](LPCWSTR attribute) { return wcscmp(pstrName, attribute) == 0; };
  if (is(L"inset")) {
    SetInset(ParseAttributeRect(pstrValue));
  } else if (is(L"mousechild")) {
    SetMouseChildEnabled(ParseAttributeBool(pstrValue));
  } else if (is(L"vscrollbar")) {
    // Passes the other bar's present state along, as a plain false would delete it.
    EnableScrollBar(ParseAttributeBool(pstrValue), horizontalScrollBar != nullptr);
  } else if (is(L"vscrollbarstyle")) {
    // Makes the bar if needed, so the pointer in the next line is not null and a style alone is
    // enough to get a bar.
    EnableScrollBar(true, horizontalScrollBar != nullptr);
    verticalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(L"hscrollbar")) {
    EnableScrollBar(verticalScrollBar != nullptr, ParseAttributeBool(pstrValue));
  } else if (is(L"hscrollbarstyle")) {
    EnableScrollBar(verticalScrollBar != nullptr, true);
    horizontalScrollBar->ApplyAttributeList(pstrValue);
  } else if (is(L"childpadding")) {
    SetChildPadding(ParseAttributeInt(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- descendants by name

CControlUI* CContainerUI::FindSubControl(LPCWSTR pstrSubControlName) {
  // Names are looked up through the manager, so before the container has one nothing is found and
  // the methods below give their "not found" answers.
  if (manager == nullptr) return nullptr;
  return manager->FindSubControlByName(this, pstrSubControlName);
}

CSkinString CContainerUI::GetSubControlText(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  // A control that is not found and one without text both give an empty string; FindSubControl
  // tells them apart.
  return sub != nullptr ? sub->GetText() : CSkinString();
}

// True says that the control was found, not that its text changed. The other setters below answer
// in the same way.
bool CContainerUI::SetSubControlText(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetText(pstrText);
  return true;
}

int CContainerUI::GetSubControlFixedHeight(LPCWSTR pstrSubControlName) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  // -1 marks a missing control, as 0 can be the answer of a control without a fixed height. The
  // width getter follows the same rule.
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
  // As with the text, an empty answer can also mean that there is no such control.
  return sub != nullptr ? sub->GetUserData() : CSkinString();
}

bool CContainerUI::SetSubControlUserData(LPCWSTR pstrSubControlName, LPCWSTR pstrText) {
  CControlUI* sub = FindSubControl(pstrSubControlName);
  if (sub == nullptr) return false;
  sub->SetUserData(pstrText);
  return true;
}

}  // namespace SkinUI
