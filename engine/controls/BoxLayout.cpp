#include "engine/controls/BoxLayout.h"

#include <algorithm>

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

namespace {

// A size held to the child's minimum first and then its maximum, so the maximum wins. The
// limits are 96-DPI units, the size device pixels.
LONG ClampToWidthLimits(const CControlUI& child, LONG width) {
  const CDpiScale& scale = child.GetScale();
  width = std::max<LONG>(width, scale.Scale(child.GetMinWidth()));
  return std::min<LONG>(width, scale.Scale(child.GetMaxWidth()));
}

LONG ClampToHeightLimits(const CControlUI& child, LONG height) {
  const CDpiScale& scale = child.GetScale();
  height = std::max<LONG>(height, scale.Scale(child.GetMinHeight()));
  return std::min<LONG>(height, scale.Scale(child.GetMaxHeight()));
}

// A child's padding in device pixels.
RECT PaddingOf(const CControlUI& child) { return child.GetScale().ScaleMargins(child.GetPadding()); }

// The axis of a box layout: the parts of a size, point and rectangle along it and across it.
struct TBoxAxis {
  explicit TBoxAxis(bool isVertical)
      : vertical(isVertical),
        along(isVertical ? &SIZE::cy : &SIZE::cx),
        across(isVertical ? &SIZE::cx : &SIZE::cy),
        position(isVertical ? &POINT::y : &POINT::x),
        crossPosition(isVertical ? &POINT::x : &POINT::y),
        start(isVertical ? &RECT::top : &RECT::left),
        end(isVertical ? &RECT::bottom : &RECT::right),
        crossStart(isVertical ? &RECT::left : &RECT::top),
        crossEnd(isVertical ? &RECT::right : &RECT::bottom) {}

  LONG ClampAlong(const CControlUI& child, LONG size) const {
    return vertical ? ClampToHeightLimits(child, size) : ClampToWidthLimits(child, size);
  }
  LONG ClampAcross(const CControlUI& child, LONG size) const {
    return vertical ? ClampToWidthLimits(child, size) : ClampToHeightLimits(child, size);
  }
  LONG FixedAcross(const CControlUI& child) const {
    return child.GetScale().Scale(vertical ? child.GetFixedWidth() : child.GetFixedHeight());
  }

  bool vertical;
  LONG SIZE::*along;
  LONG SIZE::*across;
  LONG POINT::*position;
  LONG POINT::*crossPosition;
  LONG RECT::*start;
  LONG RECT::*end;
  LONG RECT::*crossStart;
  LONG RECT::*crossEnd;
};

// What the visible, laid-out children want along the axis; the first pass of a layout.
struct TBoxDemand {
  int flexibleCount;  // children without a size of their own along the axis
  int fixedTotal;     // fixed sizes and paddings along the axis, and the child paddings
  int placedCount;    // visible children that are not floating
};

TBoxDemand MeasureBoxChildren(CContainerUI& box, SIZE available, const TBoxAxis& axis) {
  TBoxDemand demand = {0, 0, 0};
  for (int i = 0; i < box.GetCount(); ++i) {
    CControlUI* child = box.GetItemAt(i);
    if (!child->IsVisible() || child->IsFloat()) continue;
    const SIZE wanted = child->EstimateSize(available);
    const RECT padding = PaddingOf(*child);
    LONG size = wanted.*axis.along;
    if (size == 0) {
      ++demand.flexibleCount;
    } else {
      size = axis.ClampAlong(*child, size);
    }
    demand.fixedTotal += size + padding.*axis.start + padding.*axis.end;
    ++demand.placedCount;
  }
  demand.fixedTotal += (demand.placedCount - 1) * box.GetScale().Scale(box.GetChildPadding());
  return demand;
}

}  // namespace

int PlaceBoxChildren(CContainerUI& box, SIZE available, POINT origin, bool vertical) {
  const TBoxAxis axis(vertical);
  const TBoxDemand demand = MeasureBoxChildren(box, available, axis);
  const int share = demand.flexibleCount > 0
                        ? std::max(0, static_cast<int>(available.*axis.along - demand.fixedTotal) /
                                          demand.flexibleCount)
                        : 0;
  const int childPadding = box.GetScale().Scale(box.GetChildPadding());
  int position = origin.*axis.position;
  const int crossPosition = origin.*axis.crossPosition;
  SIZE remaining = available;
  int fixedRemaining = demand.fixedTotal;
  int flexibleSeen = 0;
  int needed = 0;
  for (int i = 0; i < box.GetCount(); ++i) {
    CControlUI* child = box.GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      box.SetFloatPos(i);
      continue;
    }
    const RECT padding = PaddingOf(*child);
    const LONG leading = padding.*axis.start;
    const LONG trailing = padding.*axis.end;
    remaining.*axis.along -= leading;
    SIZE size = child->EstimateSize(remaining);
    LONG& length = size.*axis.along;
    LONG& breadth = size.*axis.across;
    const bool flexible = length == 0;
    if (flexible) {
      ++flexibleSeen;
      length = share;
      // The last flexible child takes what the rounding of the share left over.
      if (flexibleSeen == demand.flexibleCount) {
        length = std::max(0, static_cast<int>(remaining.*axis.along - trailing - fixedRemaining));
      }
    }
    length = axis.ClampAlong(*child, length);
    if (!flexible) fixedRemaining -= length;
    breadth = axis.FixedAcross(*child);
    if (breadth == 0) {
      breadth = available.*axis.across - padding.*axis.crossStart - padding.*axis.crossEnd;
    }
    breadth = axis.ClampAcross(*child, std::max<LONG>(breadth, 0));
    // The trailing padding belongs to the child's rectangle, not to a gap after it.
    RECT pos;
    pos.*axis.start = position + leading;
    pos.*axis.end = position + leading + length + trailing;
    pos.*axis.crossStart = crossPosition + padding.*axis.crossStart;
    pos.*axis.crossEnd = pos.*axis.crossStart + breadth;
    child->SetPos(pos);
    position += length + childPadding + leading + trailing;
    needed += length + leading + trailing;
    remaining.*axis.along -= length + childPadding + trailing;
  }
  needed += (demand.placedCount - 1) * childPadding;
  return needed;
}

}  // namespace SkinUI
