#include "engine/controls/LayoutSeparator.h"

#include <cwchar>

#include <algorithm>

#include "engine/controls/AttributeValues.h"
#include "engine/controls/ControlUI.h"
#include "engine/core/SkinRect.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The feedback band drawn over everything else during a drag: translucent black.
const DWORD kDragBandColor = 0xAA000000;

}  // namespace

// coord, low and high select the axis once, so the code below can say high - low for a height or a
// width alike. They must agree with vertical: y goes with top and bottom, x with left and right.
CLayoutSeparator::CLayoutSeparator(bool isVertical)
    : size(0),
      dragState(0),
      lastMouse(),
      newPos(),
      immMode(false),
      coord(isVertical ? &POINT::y : &POINT::x),
      low(isVertical ? &RECT::top : &RECT::left),
      high(isVertical ? &RECT::bottom : &RECT::right),
      vertical(isVertical) {}

bool CLayoutSeparator::IsDragging() const { return (dragState & STATE_CAPTURED) != 0; }

bool CLayoutSeparator::IsImmMode() const { return immMode; }

RECT CLayoutSeparator::GetThumbRect(const RECT& rcItem, bool useNew,
                                    const CDpiScale& scale) const {
  const RECT& base = IsDragging() && useNew ? newPos : rcItem;
  const int extent = scale.Scale(size);
  RECT band = base;
  // The vertical band stays inside the layout; the horizontal one is not held there.
  if (extent >= 0) {
    band.*low = band.*high - extent;
    if (vertical) band.*low = std::max(band.*low, base.*low);
  } else {
    band.*high = band.*low - extent;
    if (vertical) band.*high = std::min(band.*high, base.*high);
  }
  return band;
}

bool CLayoutSeparator::DoEvent(CControlUI& layout, RECT& rcItem, LONG& fixedAlongAxis,
                               TEventUI& event) {
  if (size == 0) return false;
  CPaintManagerUI* manager = layout.GetManager();
  const CDpiScale& scale = layout.GetScale();
  switch (event.type) {
    case EVENT_BUTTONDOWN: {
      if (!layout.IsEnabled()) return false;
      const RECT band = GetThumbRect(rcItem, false, scale);
      if (!::PtInRect(&band, event.mousePos)) return false;
      dragState |= STATE_CAPTURED;
      lastMouse = event.mousePos;
      newPos = rcItem;
      if (!immMode && manager != nullptr) manager->AddPostPaint(&layout);
      return true;
    }
    case EVENT_BUTTONUP: {
      if (!IsDragging()) return false;
      dragState &= ~STATE_CAPTURED;
      rcItem = newPos;
      if (!immMode && manager != nullptr) manager->RemovePostPaint(&layout);
      layout.NeedParentUpdate();
      return true;
    }
    case EVENT_MOUSEMOVE: {
      if (!IsDragging()) return false;
      const LONG d = event.mousePos.*coord - lastMouse.*coord;
      lastMouse = event.mousePos;
      const LONG mouse = event.mousePos.*coord;
      // How far past the band's moving edge the mouse must be before the edge follows; the
      // two layouts measure it from opposite sides of that edge.
      const LONG band = scale.Scale(size);
      const LONG reach = vertical ? band : -band;
      RECT rc = newPos;
      const LONG minSize = scale.Scale(vertical ? layout.GetMinHeight() : layout.GetMinWidth());
      const LONG maxSize = scale.Scale(vertical ? layout.GetMaxHeight() : layout.GetMaxWidth());
      const LONG oldSize = newPos.*high - newPos.*low;
      if (size >= 0) {
        if (d > 0 && mouse < newPos.*high + reach) return true;
        if (d < 0 && mouse > newPos.*high) return true;
        rc.*high += d;
        if (rc.*high - rc.*low <= minSize) {
          if (oldSize <= minSize) return true;
          rc.*high = rc.*low + minSize;
        }
        if (rc.*high - rc.*low >= maxSize) {
          if (oldSize >= maxSize) return true;
          rc.*high = rc.*low + maxSize;
        }
      } else {
        if (d > 0 && mouse < newPos.*low) return true;
        if (d < 0 && mouse > newPos.*low + reach) return true;
        rc.*low += d;
        if (rc.*high - rc.*low <= minSize) {
          if (oldSize <= minSize) return true;
          rc.*low = rc.*high - minSize;
        }
        if (rc.*high - rc.*low >= maxSize) {
          if (oldSize >= maxSize) return true;
          rc.*low = rc.*high - maxSize;
        }
      }
      CSkinRect invalidate = GetThumbRect(rcItem, true, scale);
      newPos = rc;
      fixedAlongAxis = scale.Unscale(newPos.*high - newPos.*low);
      if (immMode) {
        rcItem = newPos;
        layout.NeedParentUpdate();
      } else {
        invalidate.Join(GetThumbRect(rcItem, true, scale));
        invalidate.Join(GetThumbRect(rcItem, false, scale));
        if (manager != nullptr) manager->Invalidate(invalidate);
      }
      return true;
    }
    case EVENT_SETCURSOR: {
      const RECT band = GetThumbRect(rcItem, false, scale);
      if (!layout.IsEnabled() || !::PtInRect(&band, event.mousePos)) return false;
      ::SetCursor(::LoadCursorW(nullptr, vertical ? IDC_SIZENS : IDC_SIZEWE));
      return true;
    }
    default:
      return false;
  }
}

void CLayoutSeparator::DoPostPaint(HDC hDC, const CDpiScale& scale) const {
  if (!IsDragging() || immMode) return;
  CRenderEngine::DrawColor(hDC, GetThumbRect(newPos, true, scale), kDragBandColor);
}

UINT CLayoutSeparator::GetControlFlags(const CControlUI& layout) const {
  return layout.IsEnabled() && size != 0 ? static_cast<UINT>(CTRLFLAG_SETCURSOR) : 0;
}

bool CLayoutSeparator::SetAttribute(CControlUI& layout, LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (wcscmp(pstrName, vertical ? L"sepheight" : L"sepwidth") == 0) {
    size = ParseAttributeInt(pstrValue);
  } else if (wcscmp(pstrName, L"sepimm") == 0) {
    SetImmMode(layout, ParseAttributeBool(pstrValue));
  } else {
    return false;
  }
  return true;
}

void CLayoutSeparator::SetImmMode(CControlUI& layout, bool bImmediately) {
  if (immMode == bImmediately) return;
  // A switch to immediate mode in mid-drag has to drop the registration here, because the
  // button-up branch removes it only when immMode is off.
  if (IsDragging() && !immMode && layout.GetManager() != nullptr) {
    layout.GetManager()->RemovePostPaint(&layout);
  }
  immMode = bImmediately;
}

}  // namespace SkinUI
