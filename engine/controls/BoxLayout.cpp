#include "engine/controls/BoxLayout.h"

#include <algorithm>

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

LONG ClampToWidthLimits(const CControlUI& child, LONG width) {
  width = std::max<LONG>(width, child.GetMinWidth());
  return std::min<LONG>(width, child.GetMaxWidth());
}

LONG ClampToHeightLimits(const CControlUI& child, LONG height) {
  height = std::max<LONG>(height, child.GetMinHeight());
  return std::min<LONG>(height, child.GetMaxHeight());
}

TBoxDemand MeasureBoxChildren(CContainerUI& box, SIZE available, bool vertical) {
  TBoxDemand demand = {0, 0, 0};
  for (int i = 0; i < box.GetCount(); ++i) {
    CControlUI* child = box.GetItemAt(i);
    if (!child->IsVisible() || child->IsFloat()) continue;
    const SIZE wanted = child->EstimateSize(available);
    const RECT padding = child->GetPadding();
    LONG size = vertical ? wanted.cy : wanted.cx;
    if (size == 0) {
      ++demand.flexibleCount;
    } else {
      size = vertical ? ClampToHeightLimits(*child, size) : ClampToWidthLimits(*child, size);
    }
    demand.fixedTotal += size + (vertical ? padding.top + padding.bottom
                                          : padding.left + padding.right);
    ++demand.placedCount;
  }
  demand.fixedTotal += (demand.placedCount - 1) * box.GetChildPadding();
  return demand;
}

}  // namespace SkinUI
