#include "app/FullScreen.h"

#include <algorithm>

#include "engine/controls/ControlUI.h"
#include "engine/core/UIEvents.h"
#include "engine/window/PaintManagerUI.h"

using SkinUI::CControlUI;
using SkinUI::IContainerUI;

namespace {

bool MonitorOf(HWND window, RECT& monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  HMONITOR handle = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (handle == nullptr || !::GetMonitorInfoW(handle, &info)) return false;
  monitor = info.rcMonitor;
  return true;
}

}  // namespace

std::vector<CControlUI*> ControlsBesidePage(CControlUI* root, CControlUI* page) {
  std::vector<CControlUI*> beside;
  if (root == nullptr || page == nullptr) return beside;
  for (CControlUI* on = page; on != root; on = on->GetParent()) {
    CControlUI* parent = on->GetParent();
    if (parent == nullptr) return std::vector<CControlUI*>();  // not in root's tree
    IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
    if (container == nullptr) continue;
    for (int i = 0; i < container->GetCount(); ++i) {
      CControlUI* child = container->GetItemAt(i);
      if (child != nullptr && child != on && child->IsVisible()) beside.push_back(child);
    }
  }
  return beside;
}

CFullScreen::CFullScreen() : active(false), before(), sizeBox(), caption(), roundCorner() {}

bool CFullScreen::Enter(HWND window, SkinUI::CPaintManagerUI& manager, CControlUI* page) {
  if (active || window == nullptr || ::IsIconic(window)) return false;
  RECT monitor = {};
  before = WINDOWPLACEMENT();
  before.length = sizeof before;
  if (!MonitorOf(window, monitor) || !::GetWindowPlacement(window, &before)) return false;

  hidden = ControlsBesidePage(manager.GetRoot(), page);
  for (CControlUI* control : hidden) control->SetVisible(false);
  // Nothing of the window is left to drag or to size by, and no corner is cut off.
  sizeBox = manager.GetSizeBox();
  caption = manager.GetCaptionRect();
  roundCorner = manager.GetRoundCorner();
  const RECT none = {0, 0, 0, 0};
  manager.SetSizeBox(none);
  manager.SetCaptionRect(none);
  manager.SetRoundCorner(0, 0);
  ::SetWindowRgn(window, nullptr, TRUE);
  // A maximised window would be held to the work area (the taskbar left free): the window
  // stops being maximised, and the kept placement says that it was.
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  if ((style & WS_MAXIMIZE) != 0)
    ::SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_MAXIMIZE));
  active = true;
  return CoverMonitor(window);
}

bool CFullScreen::CoverMonitor(HWND window) const {
  RECT monitor = {};
  if (!active || window == nullptr || !MonitorOf(window, monitor)) return false;
  ::SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  return true;
}

bool CFullScreen::Leave(HWND window, SkinUI::CPaintManagerUI& manager) {
  if (!active) return false;
  active = false;
  manager.SetSizeBox(sizeBox);
  manager.SetCaptionRect(caption);
  manager.SetRoundCorner(roundCorner.cx, roundCorner.cy);
  for (CControlUI* control : hidden) control->SetVisible(true);
  hidden.clear();
  if (window == nullptr || !::IsWindow(window)) return true;
  // Restored at the kept place, or maximised over the work area with that as its restore
  // place; it does not take the activation from whoever has it.
  WINDOWPLACEMENT placement = before;
  if (placement.showCmd != SW_SHOWMAXIMIZED) placement.showCmd = SW_SHOWNOACTIVATE;
  if (::IsIconic(window)) {
    // Left while minimised: it comes back as it was before full screen when restored.
    placement.showCmd = SW_SHOWMINNOACTIVE;
    if (before.showCmd == SW_SHOWMAXIMIZED) placement.flags |= WPF_RESTORETOMAXIMIZED;
  }
  ::SetWindowPlacement(window, &placement);
  // The round corners come back with the next size change; the size may be what it was.
  RECT client = {};
  ::GetClientRect(window, &client);
  ::SendMessageW(window, WM_SIZE, ::IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(client.right, client.bottom));
  return true;
}

void CFullScreen::AdjustMinMaxInfo(HWND window, MINMAXINFO* info) const {
  if (!active || info == nullptr) return;
  RECT monitor = {};
  if (!MonitorOf(window, monitor)) return;
  info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, monitor.right - monitor.left);
  info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, monitor.bottom - monitor.top);
}
