#include "engine/window/MaximisedArea.h"

#include <shellapi.h>

namespace SkinUI {

namespace {

// ABM_GETAUTOHIDEBAREX, which the headers declare only for Windows 8 and later; an older
// system answers 0 and the primary monitor's question is asked instead.
constexpr DWORD kGetAutoHideBarOnMonitor = 0x0B;

}  // namespace

RECT MaximisedArea(const RECT& monitor, const RECT& work, UINT autoHideEdges) {
  RECT area = work;
  // An auto-hide bar reserves nothing, so the work area reaches the monitor's edge there;
  // a bar that does reserve room already keeps the window off its edge.
  if ((autoHideEdges & kEdgeLeft) && area.left == monitor.left) ++area.left;
  if ((autoHideEdges & kEdgeTop) && area.top == monitor.top) ++area.top;
  if ((autoHideEdges & kEdgeRight) && area.right == monitor.right) --area.right;
  if ((autoHideEdges & kEdgeBottom) && area.bottom == monitor.bottom) --area.bottom;
  ::OffsetRect(&area, -monitor.left, -monitor.top);
  return area;
}

RECT MaximisedAreaOfWindow(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  // The monitor with the largest share of the window, as the system picks it for maximising.
  if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    info.rcMonitor = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  UINT edges = 0;
  APPBARDATA state = {};
  state.cbSize = sizeof(state);
  if ((::SHAppBarMessage(ABM_GETSTATE, &state) & ABS_AUTOHIDE) != 0) {
    const UINT kEdges[] = {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM};
    for (UINT i = 0; i < 4; ++i) {
      APPBARDATA bar = {};
      bar.cbSize = sizeof(bar);
      bar.uEdge = kEdges[i];
      bar.rc = info.rcMonitor;
      // Per monitor where the system knows that (Windows 8.1 on), else the primary one's.
      if (::SHAppBarMessage(kGetAutoHideBarOnMonitor, &bar) != 0 ||
          ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 &&
           ::SHAppBarMessage(ABM_GETAUTOHIDEBAR, &bar) != 0)) {
        edges |= 1u << i;
      }
    }
  }
  return MaximisedArea(info.rcMonitor, info.rcWork, edges);
}

}  // namespace SkinUI
