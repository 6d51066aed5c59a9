/*
 * Implements the base control: a rectangle with attributes that a paint manager lays out, paints
 * and feeds with events. Setters that affect the look end in Invalidate, those that affect the
 * layout in NeedLayoutUpdate or NeedParentUpdate, and both paths lead to the manager. SetPos
 * closes a layout request by storing the rectangle, clearing the update flag and invalidating the
 * old and new areas. DoPaint records the part to repaint and then runs the Paint steps, which rely
 * on it. Events enter at Event, and those DoEvent does not handle climb the parent chain. The item
 * rectangle is in pixels, while the fixed size and the border widths are scaled when used.
 */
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
  // Item rectangles of parent and child share one coordinate space, so they are intersected
  // without any translation. For example {0,0,100,100} under a parent at {20,20,80,200} becomes
  // {20,20,80,100}. On false, rc may already be narrowed by nearer ancestors and should not be
  // used.
  for (CControlUI* parent = control.GetParent(); parent != nullptr; parent = parent->GetParent()) {
    RECT visible;
    const RECT& parentPos = parent->GetPos();
    if (!::IntersectRect(&visible, &rc, &parentPos)) return false;
    rc = visible;
  }
  return true;
}

}  // namespace

// A new control belongs to no manager or parent and starts with updateNeeded set, since it has not
// been laid out yet. A colour of 0 stands for "not set", and the painting code tests for it.
CControlUI::CControlUI()
    : manager(nullptr),
      parent(nullptr),
      updateNeeded(true),
      contextMenuUsed(false),
      itemRect(),
      padding(),
      fixedXY(),
      fixedSize(),
      minSize(),
      visible(true),
      internVisible(true),
      enabled(true),
      mouseEnabled(true),
      keyboardEnabled(true),
      focused(false),
      floating(false),
      inSetPos(false),
      relativePos(),
      shortcut(L'\0'),
      tag(0),
      backColor(0),
      backColor2(0),
      backColor3(0),
      borderColor(0),
      focusBorderColor(0),
      colorHSL(false),
      borderSize(0),
      borderStyle(PS_SOLID),
      tooltipWidth(300),
      borderRound(),
      paintRect(),
      borderSizes() {
  // Set in the body because the initializer list does not cover maxSize. The large value leaves a
  // control practically unlimited until a maximum is set.
  maxSize.cx = 9999;
  maxSize.cy = 9999;
}

// The handler runs before ReapObjects, so it can still reach the manager. Derived parts are
// already gone by then, so virtual calls made from the handler resolve to this class; GetClass,
// for one, returns "ControlUI".
CControlUI::~CControlUI() {
  if (onDestroy) onDestroy(this);
  if (manager != nullptr) manager->ReapObjects(this);
}

// ---------------------------------------------------------------- identity

CSkinString CControlUI::GetName() const { return name; }

void CControlUI::SetName(LPCWSTR pstrName) { name = pstrName; }

LPCWSTR CControlUI::GetClass() const { return L"ControlUI"; }

// The name is compared exactly, case included; null or another name gives null. The result points
// at the CControlUI part and must be cast back to that type, which matters for classes with
// several bases, such as the container.
LPVOID CControlUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Control") == 0) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return manager; }

// Both pointers are stored before Init so that initialization code can use them. A control without
// a parent is not initialized here, and each call with bInit set and a parent runs Init again.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  manager = pManager;
  parent = pParent;
  if (bInit && parent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const { return parent; }

CSkinString CControlUI::GetText() const { return text; }

// Asks for a repaint only, not for a layout, and does nothing when the text is the same.
void CControlUI::SetText(LPCWSTR pstrText) {
  if (text == pstrText) return;
  text = pstrText;
  Invalidate();
}

// ---------------------------------------------------------------- geometry

const RECT& CControlUI::GetPos() const { return itemRect; }

// An inverted rectangle is collapsed to zero width or height at its left or top edge, so the
// stored rectangle never has a negative extent: left 50 and right 30 become 50 and 50.
void CControlUI::SetPos(RECT rc) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  // The repaint area starts from the old rectangle, so that the place being left is redrawn as
  // well as the one being entered. An empty old rectangle has nothing to erase and gives way to
  // the new one.
  CSkinRect invalidate = itemRect;
  if (::IsRectEmpty(&invalidate)) invalidate = rc;

  itemRect = rc;
  // Without a manager only the rectangle is kept: onSize does not fire and the update flag stays
  // as it was.
  if (manager == nullptr) return;

  // The flag keeps an onSize handler that calls SetPos from firing onSize again without end. Such
  // a nested call may replace itemRect, which is why the code below reads itemRect and not rc.
  if (!inSetPos) {
    inSetPos = true;
    if (onSize) onSize(this);
    inSetPos = false;
  }

  // A floating control keeps where it was put: the next layout places it there again. The
  // place and size are kept in 96-DPI units; one that the scale already gives is left as
  // it is, so that laying out a control where its own values put it changes none of them.
  if (floating && parent != nullptr) {
    const CDpiScale& scale = GetScale();
    // Writes the units only when they no longer scale to the given pixels, which avoids rounding
    // drift over repeated layouts. At a scale of 150%, 40 units give 60 pixels: a control still at
    // 60 keeps its 40, one moved to 90 gets 60.
    const auto keep = [&scale](LONG& units, LONG pixels) {
      if (scale.Scale(units) != pixels) units = scale.Unscale(pixels);
    };
    const RECT& parentRect = parent->GetPos();
    // The sign of the stored offset picks the edge it is measured from: zero or more from the
    // parent's left, negative from its right. With the parent's right at 500 and the item's right
    // at 480, a right-anchored control stores -20 before unscaling.
    keep(fixedXY.cx, fixedXY.cx >= 0 ? itemRect.left - parentRect.left : itemRect.right - parentRect.right);
    keep(fixedXY.cy, fixedXY.cy >= 0 ? itemRect.top - parentRect.top : itemRect.bottom - parentRect.bottom);
    keep(fixedSize.cx, itemRect.right - itemRect.left);
    keep(fixedSize.cy, itemRect.bottom - itemRect.top);
  }

  // The layout request is now met. The joined old and new area is cut to what the ancestors show,
  // and nothing is invalidated when none of it remains.
  updateNeeded = false;
  invalidate.Join(itemRect);
  if (ClipToAncestors(*this, invalidate)) manager->Invalidate(invalidate);
}

int CControlUI::GetWidth() const { return itemRect.right - itemRect.left; }

int CControlUI::GetHeight() const { return itemRect.bottom - itemRect.top; }

int CControlUI::GetX() const { return itemRect.left; }

int CControlUI::GetY() const { return itemRect.top; }

RECT CControlUI::GetPadding() const { return padding; }

// The request goes to the parent even for a floating control, unlike the size setters, which
// choose through NeedLayoutUpdate.
void CControlUI::SetPadding(RECT rcPadding) {
  padding = rcPadding;
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return fixedXY; }

void CControlUI::SetFixedXY(SIZE szXY) {
  fixedXY = szXY;
  NeedLayoutUpdate();
}

int CControlUI::GetFixedWidth() const { return fixedSize.cx; }

// A negative width is ignored and the old one stays; zero is accepted. There is no test for an
// equal value, so each accepted call asks for a layout.
void CControlUI::SetFixedWidth(int cx) {
  if (cx < 0) return;
  fixedSize.cx = cx;
  NeedLayoutUpdate();
}

int CControlUI::GetFixedHeight() const { return fixedSize.cy; }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  fixedSize.cy = cy;
  NeedLayoutUpdate();
}

namespace {

// The size-limit setters share one rule: equal or negative values change nothing.
bool StoreLimit(LONG& field, int value) {
  // The result tells the caller whether the field changed, so that a layout is requested only when
  // it did.
  if (field == value || value < 0) return false;
  field = value;
  return true;
}

}  // namespace

int CControlUI::GetMinWidth() const { return minSize.cx; }

void CControlUI::SetMinWidth(int cx) {
  if (StoreLimit(minSize.cx, cx)) NeedLayoutUpdate();
}

int CControlUI::GetMaxWidth() const { return maxSize.cx; }

void CControlUI::SetMaxWidth(int cx) {
  if (StoreLimit(maxSize.cx, cx)) NeedLayoutUpdate();
}

int CControlUI::GetMinHeight() const { return minSize.cy; }

void CControlUI::SetMinHeight(int cy) {
  if (StoreLimit(minSize.cy, cy)) NeedLayoutUpdate();
}

int CControlUI::GetMaxHeight() const { return maxSize.cy; }

void CControlUI::SetMaxHeight(int cy) {
  if (StoreLimit(maxSize.cy, cy)) NeedLayoutUpdate();
}

// Setting the percentages also switches the relative mode on. No layout is requested, so the
// values wait until the next one reads them.
void CControlUI::SetRelativePos(SIZE szMove, SIZE szZoom) {
  relativePos.bRelative = true;
  relativePos.nMoveXPercent = szMove.cx;
  relativePos.nMoveYPercent = szMove.cy;
  relativePos.nZoomXPercent = szZoom.cx;
  relativePos.nZoomYPercent = szZoom.cy;
}

void CControlUI::SetRelativeParentSize(SIZE sz) { relativePos.szParent = sz; }

TRelativePosUI CControlUI::GetRelativePos() const { return relativePos; }

bool CControlUI::IsRelativePos() const { return relativePos.bRelative; }

// The space on offer is ignored: the base control wants its fixed size, converted to pixels.
// Controls sized by their content have to override this.
SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/) { return GetScale().Scale(fixedSize); }

const CDpiScale& CControlUI::GetScale() const {
  // The result is a reference, so the fallback for a control without a manager must outlive the
  // call; hence the static object.
  static const CDpiScale unscaled;
  return manager != nullptr ? manager->GetScale() : unscaled;
}

// ---------------------------------------------------------------- tooltip, shortcut, data

CSkinString CControlUI::GetToolTip() const { return toolTip; }

// Each "<n>" becomes a line break, so "Open<n>Ctrl+O" is shown on two lines. The replacement is
// done on a copy, and GetToolTip returns the converted text.
void CControlUI::SetToolTip(LPCWSTR pstrText) {
  CSkinString tip(pstrText);
  tip.Replace(L"<n>", L"\r\n");
  toolTip = tip;
}

void CControlUI::SetToolTipWidth(int nWidth) { tooltipWidth = nWidth; }

int CControlUI::GetToolTipWidth() const { return tooltipWidth; }

WCHAR CControlUI::GetShortcut() const { return shortcut; }

void CControlUI::SetShortcut(WCHAR ch) { shortcut = ch; }

bool CControlUI::IsContextMenuUsed() const { return contextMenuUsed; }

void CControlUI::SetContextMenuUsed(bool bMenuUsed) { contextMenuUsed = bMenuUsed; }

const CSkinString& CControlUI::GetUserData() { return userData; }

void CControlUI::SetUserData(LPCWSTR pstrText) { userData = pstrText; }

UINT_PTR CControlUI::GetTag() const { return tag; }

void CControlUI::SetTag(UINT_PTR pTag) { tag = pTag; }

// The control's own value wins; otherwise the nearest ancestor that has one supplies it. The
// result is empty when nobody up to the root has set it.
CSkinString CControlUI::GetVirtualWnd() const {
  if (!virtualWnd.IsEmpty()) return virtualWnd;
  if (parent != nullptr) return parent->GetVirtualWnd();
  return CSkinString();
}

void CControlUI::SetVirtualWnd(LPCWSTR pstrValue) {
  virtualWnd = pstrValue;
  if (manager != nullptr) manager->UsedVirtualWnd(true);
}

// ---------------------------------------------------------------- state flags

bool CControlUI::IsVisible() const { return visible && internVisible; }

// Two flags decide visibility, and a layout is requested only when their combination changes.
// Setting visible while internVisible is false, for example, stores the flag and moves nothing.
void CControlUI::SetVisible(bool bVisible) {
  if (visible == bVisible) return;
  const bool wasVisible = IsVisible();
  visible = bVisible;
  focused = false;
  // The manager must not go on holding a hidden control as its focus, or keyboard input would
  // still be aimed at it.
  if (!bVisible && manager != nullptr && manager->GetFocus() == this) {
    manager->SetFocus(nullptr);
  }
  // The parent is asked because NeedUpdate returns at once on a control that has just been hidden,
  // and because the siblings may have to move.
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Unlike SetVisible, this asks for neither layout nor repaint; whoever switches the flag has to do
// so. Focus is still given up on hiding.
void CControlUI::SetInternVisible(bool bVisible) {
  internVisible = bVisible;
  if (!bVisible && manager != nullptr && manager->GetFocus() == this) {
    manager->SetFocus(nullptr);
  }
}

bool CControlUI::IsEnabled() const { return enabled; }

void CControlUI::SetEnabled(bool bEnable) {
  if (enabled == bEnable) return;
  enabled = bEnable;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return mouseEnabled; }

void CControlUI::SetMouseEnabled(bool bEnable) { mouseEnabled = bEnable; }

bool CControlUI::IsKeyboardEnabled() const { return keyboardEnabled; }

void CControlUI::SetKeyboardEnabled(bool bEnable) { keyboardEnabled = bEnable; }

bool CControlUI::IsFocused() const { return focused; }

// Only passes the request to the manager. The focused flag itself changes when the focus event
// reaches TrackFocus.
void CControlUI::SetFocus() {
  if (manager != nullptr) manager->SetFocus(this);
}

bool CControlUI::IsFloat() const { return floating; }

void CControlUI::SetFloat(bool bFloat) {
  if (floating == bFloat) return;
  floating = bFloat;
  NeedParentUpdate();
}

// ---------------------------------------------------------------- search, events

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  // Each flag adds a condition that the control must meet before Proc sees it. With FIND_HITTEST,
  // pData must point to a POINT, and Proc receives the same pointer.
  if ((uFlags & FIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & FIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  // PtInRect leaves out the right and bottom edges: in {0,0,10,10} the point (9,9) hits and
  // (10,10) does not, so adjoining controls never both claim a point.
  if ((uFlags & FIND_HITTEST) != 0 &&
      (!mouseEnabled || !::PtInRect(&itemRect, *static_cast<LPPOINT>(pData)))) {
    return nullptr;
  }
  return Proc(this, pData);
}

// DoInit, the hook for derived classes, runs first, so the onInit handler meets a control that is
// already set up.
void CControlUI::Init() {
  DoInit();
  if (onInit) onInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  // The delegates see the event first, and a false result from them keeps it from DoEvent and so
  // from the parents too.
  if (onEvent(&event)) DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.type) {
    case EVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return;
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS:
      // The flag must follow the event before the repaint, since PaintBorder picks its colour by
      // it.
      TrackFocus(event);
      Invalidate();
      return;
    case EVENT_TIMER:
      if (manager != nullptr) manager->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    case EVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) {
        if (manager != nullptr) {
          manager->SendNotify(this, L"menu", event.wParam, event.lParam);
        }
        return;
      }
      // A control that uses no context menu lets the event climb, so the nearest ancestor that
      // does use one sends the "menu" notification with itself as the sender.
      break;
    default:
      break;
  }
  // Bubbled events skip the parent's onEvent delegates, which saw only its own events.
  if (parent != nullptr) parent->DoEvent(event);
}

// For use at the start of a derived DoEvent: true means the mouse event of a mouse-disabled
// control has been dealt with and the caller should return.
bool CControlUI::ForwardDisabledMouseEvent(TEventUI& event) {
  if (IsMouseEnabled() || !IsMouseEventType(event.type)) return false;
  if (parent != nullptr) {
    parent->DoEvent(event);
  } else {
    // The qualified call is needed: a virtual one would re-enter the derived DoEvent that called
    // this method and recurse without end.
    CControlUI::DoEvent(event);
  }
  return true;
}

// Returns true for either focus event, even when the flag already had that value, and false for
// others, which it leaves alone.
bool CControlUI::TrackFocus(const TEventUI& event) {
  if (event.type != EVENT_SETFOCUS && event.type != EVENT_KILLFOCUS) return false;
  focused = event.type == EVENT_SETFOCUS;
  return true;
}

// ---------------------------------------------------------------- attributes

void CControlUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  // Names are matched exactly, case included; one that matches no branch below is ignored without
  // a sign.
  const auto is = [pstrName](LPCWSTR attribute) { return wcscmp(pstrName, attribute) == 0; };
  if (is(L"pos")) {
    // A negative left or top anchors that axis to the parent's far edge, so the right or bottom
    // value is stored, as SetPos expects. "10,20,110,60" gives the place 10,20 and the size 100 by
    // 40; "-120,10,-20,50" gives the place -20,10 and the same size.
    const RECT rcPos = ParseAttributeRect(pstrValue);
    SIZE szXY = {rcPos.left >= 0 ? rcPos.left : rcPos.right,
                 rcPos.top >= 0 ? rcPos.top : rcPos.bottom};
    SetFixedXY(szXY);
    // When right is less than left the difference is negative, and the setter keeps the former
    // width. The height works the same way.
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
    // One number sets the all-round width and must also clear the side widths, because PaintBorder
    // prefers those whenever one is above zero. A list with commas sets the sides and leaves the
    // all-round width alone.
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
    // Only the first character counts; an empty value yields the terminator, which is also the
    // initial "no shortcut" value.
    SetShortcut(pstrValue[0]);
  } else if (is(L"menu")) {
    SetContextMenuUsed(ParseAttributeBool(pstrValue));
  } else if (is(L"virtualwnd")) {
    SetVirtualWnd(pstrValue);
  }
}

// Reads pairs such as width="80" text="OK", separated by exactly one space. Parsing stops at the
// first thing that breaks this form, but attributes applied before it stay in force. The control
// itself is returned in every case, so calls can be chained.
CControlUI* CControlUI::ApplyAttributeList(LPCWSTR pstrList) {
  if (pstrList == nullptr) return this;
  LPCWSTR p = pstrList;
  while (*p != L'\0') {
    LPCWSTR start = p;
    while (*p != L'\0' && *p != L'=') p = ::CharNextW(p);
    const CSkinString attributeName(start, static_cast<int>(p - start));
    // Looking at p[1] stays inside the string because it is reached only when *p is '=' and
    // therefore not the terminator.
    if (*p != L'=' || p[1] != L'"') return this;
    p += 2;
    start = p;
    while (*p != L'\0' && *p != L'"') p = ::CharNextW(p);
    // A value with no closing quote is dropped, not applied in part. Since the first quote ends
    // it, a value cannot contain one.
    if (*p != L'"') return this;
    const CSkinString value(start, static_cast<int>(p - start));
    ++p;
    SetAttribute(attributeName, value);
    // The end of the list also leaves here, as the terminator is not a space. A second space would
    // become part of the next name, which would then match no attribute.
    if (*p != L' ') return this;
    ++p;
  }
  return this;
}

// ---------------------------------------------------------------- layout and repaint

void CControlUI::Invalidate() {
  // A hidden control has nothing on screen to refresh; the area it leaves behind is repainted
  // through its parent.
  if (!IsVisible()) return;
  RECT invalidate = itemRect;
  if (ClipToAncestors(*this, invalidate) && manager != nullptr) manager->Invalidate(invalidate);
}

bool CControlUI::IsUpdateNeeded() const { return updateNeeded; }

// Marks this control for layout, and SetPos clears the mark. A hidden control is not even marked;
// when it is shown again, SetVisible asks the parent for a layout.
void CControlUI::NeedUpdate() {
  if (!IsVisible()) return;
  updateNeeded = true;
  Invalidate();
  if (manager != nullptr) manager->NeedUpdate();
}

// A floating control can be placed again by itself, while a size change in any other may shift its
// siblings, so the parent has to lay them all out.
void CControlUI::NeedLayoutUpdate() {
  if (floating) {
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
  // Reached even when NeedUpdate returned early for a hidden control, so the manager hears of the
  // request either way.
  if (manager != nullptr) manager->NeedUpdate();
}

// ---------------------------------------------------------------- painting

bool CControlUI::DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify) {
  // Relies on paintRect, which DoPaint sets, so it is meant to be called from the Paint steps.
  return CRenderEngine::DrawImageString(hDC, manager, itemRect, paintRect, pStrImage,
                                        pStrModify);
}

// The shift is read from a static function of the manager, so one setting serves all controls that
// have colorHSL on; the others get their colour back unchanged.
DWORD CControlUI::GetAdjustColor(DWORD dwColor) {
  if (!colorHSL) return dwColor;
  short H = 0, S = 0, L = 0;
  CPaintManagerUI::GetHSL(&H, &S, &L);
  return CRenderEngine::AdjustColor(dwColor, H, S, L);
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // Keeps the visible part in paintRect for the steps below, and skips them all when nothing of
  // the control needs repainting.
  if (!::IntersectRect(&paintRect, &rcPaint, &itemRect)) return;
  // An empty clip object restores nothing, so square controls pay for no region.
  CRenderClip roundClip;
  if (borderRound.cx > 0 || borderRound.cy > 0) {
    const SIZE round = GetScale().Scale(borderRound);
    // The clip object lives to the end of the method, so the rounded corners bound all the steps
    // that follow.
    CRenderClip::GenerateRoundClip(hDC, paintRect, itemRect, round.cx, round.cy, roundClip);
  }
  // Each step draws over the one before, so the order matters: the border comes last and neither
  // image nor text can cover it.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
  if (backColor == 0) return;
  if (backColor2 == 0) {
    // An opaque fill need only cover what is repainted; a translucent one is laid over the
    // whole item so that its blend does not depend on the repainted part.
    if (backColor >= 0xFF000000) {
      CRenderEngine::DrawColor(hDC, paintRect, GetAdjustColor(backColor));
    } else {
      CRenderEngine::DrawColor(hDC, itemRect, GetAdjustColor(backColor));
    }
    return;
  }
  if (backColor3 != 0) {
    RECT rc = itemRect;
    // With three colours the item is split at its middle and both halves share that edge, leaving
    // no gap. From top 10 to bottom 111 the middle is 60, so the halves are 50 and 51 rows high
    // and meet in the second colour.
    rc.bottom = (itemRect.top + itemRect.bottom) / 2;
    CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(backColor),
                                GetAdjustColor(backColor2), true, 8);
    rc.top = rc.bottom;
    rc.bottom = itemRect.bottom;
    CRenderEngine::DrawGradient(hDC, rc, GetAdjustColor(backColor2),
                                GetAdjustColor(backColor3), true, 8);
  } else {
    CRenderEngine::DrawGradient(hDC, itemRect, GetAdjustColor(backColor),
                                GetAdjustColor(backColor2), true, 16);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (bkImage.IsEmpty()) return;
  // An image that cannot be drawn is forgotten, so it is not tried again at every paint; it takes
  // a new SetBkImage to bring one back.
  if (!DrawImage(hDC, bkImage)) bkImage.Empty();
}

// Empty steps that derived controls override to draw between the background and the border.
void CControlUI::PaintStatusImage(HDC /*hDC*/) {}

void CControlUI::PaintText(HDC /*hDC*/) {}

namespace {

// A border is drawn no wider than the control it frames, nor than the largest picture side:
// wider pens change nothing that can be seen, and a pen a million pixels wide (a skin may
// say anything) brings the system's line drawing down.
int BorderWidth(int size, const RECT& item) {
  const int kMaxWidth = 16384;
  const int extent = std::max(RectWidth(item), RectHeight(item));
  // A size of 1000000 on a 200 by 40 item gives 200. An empty item still allows 1, and zero or
  // negative sizes pass through, so callers test for a width above zero.
  return std::min(size, std::min(std::max(extent, 1), kMaxWidth));
}

}  // namespace

// Draws the first kind that applies and returns: a rounded frame, the focus frame, the separate
// sides, then the plain frame. A focused control with a focus colour and an all-round width
// therefore shows no separate sides.
void CControlUI::PaintBorder(HDC hDC) {
  if (borderColor == 0 && focusBorderColor == 0) return;
  const CDpiScale& scale = GetScale();
  const auto scaled = [&scale](int width) { return scale.Scale(width); };
  const int size = BorderWidth(scaled(borderSize), itemRect);
  if (size > 0 && (borderRound.cx > 0 || borderRound.cy > 0)) {
    const DWORD color =
        IsFocused() && focusBorderColor != 0 ? focusBorderColor : borderColor;
    const SIZE round = scale.Scale(borderRound);
    CRenderEngine::DrawRoundRect(hDC, itemRect, size, round.cx, round.cy, GetAdjustColor(color));
    return;
  }
  if (IsFocused() && focusBorderColor != 0 && size > 0) {
    CRenderEngine::DrawRect(hDC, itemRect, size, GetAdjustColor(focusBorderColor));
    return;
  }
  const RECT sides = {scaled(borderSizes.left), scaled(borderSizes.top), scaled(borderSizes.right),
                      scaled(borderSizes.bottom)};
  // One side is enough to choose this branch: with widths 0,0,0,1 only the bottom line is drawn,
  // and the all-round width is not used.
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    const DWORD color = GetAdjustColor(borderColor);
    const RECT& rc = itemRect;
    if (sides.left > 0) {
      const RECT edge = {rc.left, rc.top, rc.left, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.left, rc), color, borderStyle);
    }
    if (sides.top > 0) {
      const RECT edge = {rc.left, rc.top, rc.right, rc.top};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.top, rc), color, borderStyle);
    }
    if (sides.right > 0) {
      const RECT edge = {rc.right, rc.top, rc.right, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.right, rc), color, borderStyle);
    }
    if (sides.bottom > 0) {
      const RECT edge = {rc.left, rc.bottom, rc.right, rc.bottom};
      CRenderEngine::DrawLine(hDC, edge, BorderWidth(sides.bottom, rc), color, borderStyle);
    }
    return;
  }
  if (size > 0) CRenderEngine::DrawRect(hDC, itemRect, size, GetAdjustColor(borderColor));
}

void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) {}

// ---------------------------------------------------------------- colours, image, borders

DWORD CControlUI::GetBkColor() const { return backColor; }

void CControlUI::SetBkColor(DWORD dwBackColor) {
  if (backColor == dwBackColor) return;
  backColor = dwBackColor;
  Invalidate();
}

DWORD CControlUI::GetBkColor2() const { return backColor2; }

// Zero turns the gradient off, and PaintBkColor then fills with the first colour alone.
void CControlUI::SetBkColor2(DWORD dwBackColor) {
  if (backColor2 == dwBackColor) return;
  backColor2 = dwBackColor;
  Invalidate();
}

DWORD CControlUI::GetBkColor3() const { return backColor3; }

// Has a visible effect only while the first two colours are also non-zero.
void CControlUI::SetBkColor3(DWORD dwBackColor) {
  if (backColor3 == dwBackColor) return;
  backColor3 = dwBackColor;
  Invalidate();
}

// The pointer leads into the control's own string, so copy the text if it must survive a later
// SetBkImage, a failed draw or the control's end.
LPCWSTR CControlUI::GetBkImage() { return bkImage; }

void CControlUI::SetBkImage(LPCWSTR pStrImage) {
  if (bkImage == pStrImage) return;
  bkImage = pStrImage;
  Invalidate();
}

DWORD CControlUI::GetBorderColor() const { return borderColor; }

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
  if (borderColor == dwBorderColor) return;
  borderColor = dwBorderColor;
  Invalidate();
}

DWORD CControlUI::GetFocusBorderColor() const { return focusBorderColor; }

void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
  if (focusBorderColor == dwBorderColor) return;
  focusBorderColor = dwBorderColor;
  Invalidate();
}

bool CControlUI::IsColorHSL() const { return colorHSL; }

void CControlUI::SetColorHSL(bool bColorHSL) {
  if (colorHSL == bColorHSL) return;
  colorHSL = bColorHSL;
  Invalidate();
}

int CControlUI::GetBorderSize() const { return borderSize; }

void CControlUI::SetBorderSize(int nSize) {
  if (borderSize == nSize) return;
  borderSize = nSize;
  Invalidate();
}

// Sets the four sides and leaves the all-round width of the other overload as it is. Any side
// above zero takes precedence over that width in PaintBorder, save for rounded and focus frames.
void CControlUI::SetBorderSize(RECT rc) {
  borderSizes = rc;
  Invalidate();
}

int CControlUI::GetLeftBorderSize() const { return borderSizes.left; }

// Giving one side a width replaces an all-round frame by that side alone, not by a frame with one
// thicker edge.
void CControlUI::SetLeftBorderSize(int nSize) {
  borderSizes.left = nSize;
  Invalidate();
}

int CControlUI::GetTopBorderSize() const { return borderSizes.top; }

void CControlUI::SetTopBorderSize(int nSize) {
  borderSizes.top = nSize;
  Invalidate();
}

int CControlUI::GetRightBorderSize() const { return borderSizes.right; }

void CControlUI::SetRightBorderSize(int nSize) {
  borderSizes.right = nSize;
  Invalidate();
}

int CControlUI::GetBottomBorderSize() const { return borderSizes.bottom; }

void CControlUI::SetBottomBorderSize(int nSize) {
  borderSizes.bottom = nSize;
  Invalidate();
}

int CControlUI::GetBorderStyle() const { return borderStyle; }

// A pen style such as PS_SOLID. It reaches only the separate side lines; the rounded, focus and
// plain frames are drawn without it.
void CControlUI::SetBorderStyle(int nStyle) {
  borderStyle = nStyle;
  Invalidate();
}

SIZE CControlUI::GetBorderRound() const { return borderRound; }

// One component above zero is enough to turn on both the rounded clip in DoPaint and the rounded
// frame. The value is scaled for DPI at each paint.
void CControlUI::SetBorderRound(SIZE cxyRound) {
  borderRound = cxyRound;
  Invalidate();
}

}  // namespace SkinUI
