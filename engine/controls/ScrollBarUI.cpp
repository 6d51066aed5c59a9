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
    : owner(nullptr),
      horizontal(false),
      range(0),
      scrollPos(0),
      lineSize(kDefaultLineSize),
      thumbColor(kDefaultThumbColor) {
  fixedSize.cx = kDefaultThickness;
}

LPCWSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"ScrollBar") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

CContainerUI* CScrollBarUI::GetOwner() const { return owner; }

void CScrollBarUI::SetOwner(CContainerUI* pOwner) { owner = pOwner; }

bool CScrollBarUI::IsHorizontal() const { return horizontal; }

// The thickness moves to the other dimension and the old one is cleared to 0, so a fixed size set
// before the switch is lost.
void CScrollBarUI::SetHorizontal(bool bHorizontal) {
  if (horizontal == bHorizontal) return;
  horizontal = bHorizontal;
  fixedSize.cx = bHorizontal ? 0 : kDefaultThickness;
  fixedSize.cy = bHorizontal ? kDefaultThickness : 0;
  NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const { return range; }

void CScrollBarUI::SetScrollRange(int nRange) {
  nRange = std::max(nRange, 0);
  if (range == nRange) return;
  range = nRange;
  // A shrinking range pulls the position along: at position 80, a range cut from 100 to 50 leaves
  // 50.
  scrollPos = std::min(scrollPos, range);
  Invalidate();
}

int CScrollBarUI::GetScrollPos() const { return scrollPos; }

void CScrollBarUI::SetScrollPos(int nPos) {
  nPos = std::max(0, std::min(nPos, range));
  if (scrollPos == nPos) return;
  scrollPos = nPos;
  Invalidate();
}

int CScrollBarUI::GetLineSize() const { return lineSize; }

void CScrollBarUI::SetLineSize(int nSize) { lineSize = std::max(nSize, 1); }

DWORD CScrollBarUI::GetThumbColor() const { return thumbColor; }

void CScrollBarUI::SetThumbColor(DWORD dwColor) {
  if (thumbColor == dwColor) return;
  thumbColor = dwColor;
  Invalidate();
}

RECT CScrollBarUI::GetThumbRect() const {
  RECT thumb = itemRect;
  const int track = horizontal ? GetWidth() : GetHeight();
  if (track <= 0) return thumb;
  // The thumb's share of the track is the visible share of the content.
  const long long content = static_cast<long long>(track) + range;
  int length = static_cast<int>(static_cast<long long>(track) * track / content);
  length = std::min(std::max(length, GetScale().Scale(kMinThumbLength)), track);
  const int offset = range == 0 ? 0
                                   : static_cast<int>(static_cast<long long>(track - length) *
                                                      scrollPos / range);
  if (horizontal) {
    thumb.left += offset;
    thumb.right = thumb.left + length;
  } else {
    thumb.top += offset;
    thumb.bottom = thumb.top + length;
  }
  return thumb;
}

void CScrollBarUI::Step(bool bPage, bool bForward) {
  if (owner != nullptr) {
    // The owner moves its content and sets this bar's position with it.
    void (CContainerUI::*step)();
    if (horizontal) {
      step = bPage ? (bForward ? &CContainerUI::PageRight : &CContainerUI::PageLeft)
                   : (bForward ? &CContainerUI::LineRight : &CContainerUI::LineLeft);
    } else {
      step = bPage ? (bForward ? &CContainerUI::PageDown : &CContainerUI::PageUp)
                   : (bForward ? &CContainerUI::LineDown : &CContainerUI::LineUp);
    }
    (owner->*step)();
    return;
  }
  const int step = bPage ? (horizontal ? GetWidth() : GetHeight()) : GetScale().Scale(lineSize);
  SetScrollPos(scrollPos + (bForward ? step : -step));
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  if (event.type == EVENT_BUTTONDOWN || event.type == EVENT_DBLCLICK) {
    if (!IsEnabled() || !::PtInRect(&itemRect, event.mousePos)) return;
    const RECT thumb = GetThumbRect();
    const bool beforeThumb =
        horizontal ? event.mousePos.x < thumb.left : event.mousePos.y < thumb.top;
    const bool afterThumb =
        horizontal ? event.mousePos.x >= thumb.right : event.mousePos.y >= thumb.bottom;
    // A press on the thumb itself matches neither test and moves nothing. Otherwise exactly one of
    // the two holds, so afterThumb alone gives the direction.
    if (beforeThumb || afterThumb) Step(true, afterThumb);
    return;
  }
  if (event.type == EVENT_SCROLLWHEEL) {
    if (!IsEnabled()) return;
    // Any low word other than SB_LINEDOWN steps back towards the start.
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
  RECT shownPart;
  if (!::IntersectRect(&shownPart, &thumb, &paintRect)) return;
  CRenderEngine::DrawColor(hDC, shownPart, GetAdjustColor(thumbColor));
}

}  // namespace SkinUI
