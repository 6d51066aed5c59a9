// Full screen for the game window: the page alone over the whole monitor the window is on, no
// title bar, no border, above the taskbar; and back to exactly what was before (maximised or
// restored, at its size and place).
//
//   state       | Enter                                | Leave
//   ------------+--------------------------------------+---------------------------------------
//   windowed    | the placement is kept; every control | nothing
//               | beside the page's way up the tree    |
//               | hidden, the resize border, caption   |
//               | and round corners off; the window    |
//               | (not maximised any more) covers the  |
//               | monitor                              |
//   full screen | nothing                              | controls, border, caption and corners
//               |                                      | back; the kept placement again
//               |                                      | (maximised where it was)
//
// A minimised window does not go to full screen. The window's own handlers ask the object
// while it is in full screen: the size limits must let it cover the monitor.
#pragma once

#include <windows.h>

#include <vector>

namespace SkinUI {
class CControlUI;
class CPaintManagerUI;
}  // namespace SkinUI

// The controls that full screen hides to leave `page` alone in its window: at every level
// from `page` up to `root`, the shown siblings of the control on the way (floating ones too).
// Empty when `page` is not in `root`'s tree.
std::vector<SkinUI::CControlUI*> ControlsBesidePage(SkinUI::CControlUI* root,
                                                    SkinUI::CControlUI* page);

class CFullScreen {
 public:
  CFullScreen();
  CFullScreen(const CFullScreen&) = delete;
  CFullScreen& operator=(const CFullScreen&) = delete;

  bool IsActive() const { return active; }
  // False when nothing changed (already in full screen, minimised, no monitor).
  bool Enter(HWND window, SkinUI::CPaintManagerUI& manager, SkinUI::CControlUI* page);
  bool Leave(HWND window, SkinUI::CPaintManagerUI& manager);
  // WM_GETMINMAXINFO after the frame's own answer: in full screen the window may be as large
  // as its monitor.
  void AdjustMinMaxInfo(HWND window, MINMAXINFO* info) const;
  // In full screen, covers the monitor the window is on again: after the system has placed
  // it elsewhere (WM_DPICHANGED on a move to a monitor of another scale). False otherwise.
  bool CoverMonitor(HWND window) const;

 private:
  bool active;
  WINDOWPLACEMENT before;
  std::vector<SkinUI::CControlUI*> hidden;
  RECT sizeBox;
  RECT caption;
  SIZE roundCorner;
};
