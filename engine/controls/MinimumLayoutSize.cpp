#include "engine/controls/MinimumLayoutSize.h"

#include <algorithm>

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

namespace {

LONG HeldToLimits(LONG size, int fixed, int minimum, int maximum) {
  if (fixed > 0) size = fixed;
  size = std::max<LONG>(size, minimum);
  return std::min<LONG>(size, maximum);
}

// What the children of a container need: laid one after the other along an axis, or over
// one another.
SIZE ChildrenSize(CContainerUI& container) {
  const bool horizontal = container.GetInterface(L"HorizontalLayout") != nullptr;
  const bool vertical = container.GetInterface(L"VerticalLayout") != nullptr;
  SIZE need = {0, 0};
  int placed = 0;
  for (int i = 0; i < container.GetCount(); ++i) {
    CControlUI* child = container.GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    const SIZE size = MinimumLayoutSize(*child);
    const RECT padding = child->GetPadding();
    const LONG width = size.cx + padding.left + padding.right;
    const LONG height = size.cy + padding.top + padding.bottom;
    if (horizontal) {
      need.cx += width;
      need.cy = std::max(need.cy, height);
    } else if (vertical) {
      need.cx = std::max(need.cx, width);
      need.cy += height;
    } else {
      need.cx = std::max(need.cx, width);
      need.cy = std::max(need.cy, height);
    }
    ++placed;
  }
  if (placed > 1 && (horizontal || vertical)) {
    (horizontal ? need.cx : need.cy) += (placed - 1) * container.GetChildPadding();
  }
  return need;
}

}  // namespace

SIZE MinimumLayoutSize(CControlUI& control) {
  SIZE need = {0, 0};
  if (CContainerUI* container = static_cast<CContainerUI*>(control.GetInterface(L"Container"))) {
    need = ChildrenSize(*container);
    const RECT inset = container->GetInset();
    need.cx += inset.left + inset.right;
    need.cy += inset.top + inset.bottom;
  }
  need.cx = HeldToLimits(need.cx, control.GetFixedWidth(), control.GetMinWidth(),
                         control.GetMaxWidth());
  need.cy = HeldToLimits(need.cy, control.GetFixedHeight(), control.GetMinHeight(),
                         control.GetMaxHeight());
  return need;
}

}  // namespace SkinUI
