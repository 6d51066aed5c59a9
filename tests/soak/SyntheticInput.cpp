#include "soak/SyntheticInput.h"

#include "engine/window/PaintManagerUI.h"

namespace {

// Keys a player might press; none of them is a system key, so the frames' own key handling
// is what answers them (Escape included). Space and Enter are left out: Tab takes the focus
// to the close button sooner or later, and either key would then click it.
const WORD kKeys[] = {'A', 'Q', 'Z', '0', '7', VK_TAB, VK_ESCAPE, VK_BACK, VK_LEFT,
                      VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_DELETE, VK_SHIFT};

enum EventKind { kMove, kHover, kLeave, kPress, kDoubleClick, kWheel, kKey, kFocus, kKinds };

// Moves are the most common input by far; the rest come now and then.
const int kWeights[kKinds] = {8, 2, 1, 3, 1, 2, 3, 1};

}  // namespace

CSyntheticInput::CSyntheticInput(HWND window, HWND focusPartner, unsigned seed)
    : window(window), focusPartner(focusPartner), state(seed), buttonDown(false), focusAway(false),
      posted(0) {}

void CSyntheticInput::AvoidPressing(const RECT& rect, bool fromRight) {
  avoided.push_back({rect, fromRight});
}

unsigned CSyntheticInput::Random(unsigned bound) {
  // A linear congruential generator: the same seed gives the same run on every machine.
  state = state * 1103515245u + 12345u;
  return bound == 0 ? 0 : (state >> 8) % bound;
}

bool CSyntheticInput::Avoided(POINT at) const {
  RECT client = {};
  ::GetClientRect(window, &client);
  for (const TAvoided& area : avoided) {
    RECT rect = area.rect;
    if (area.fromRight) {
      rect.left = client.right - area.rect.left;
      rect.right = client.right - area.rect.right;
    }
    if (::PtInRect(&rect, at)) return true;
  }
  return false;
}

POINT CSyntheticInput::ClientPoint(bool forPress) {
  RECT client = {};
  ::GetClientRect(window, &client);
  const unsigned width = client.right > 0 ? static_cast<unsigned>(client.right) : 1;
  const unsigned height = client.bottom > 0 ? static_cast<unsigned>(client.bottom) : 1;
  for (;;) {
    const POINT at = {static_cast<LONG>(Random(width)), static_cast<LONG>(Random(height))};
    if (!forPress || !Avoided(at)) return at;
  }
}

void CSyntheticInput::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(window, message, wParam, lParam);
  ++posted;
  Pump();
}

void CSyntheticInput::Event() {
  int total = 0;
  for (int weight : kWeights) total += weight;
  int pick = static_cast<int>(Random(static_cast<unsigned>(total)));
  int kind = 0;
  while (pick >= kWeights[kind]) pick -= kWeights[kind++];

  const WPARAM buttons = buttonDown ? MK_LBUTTON : 0;
  switch (kind) {
    case kMove: {
      const POINT at = ClientPoint(false);
      Post(WM_MOUSEMOVE, buttons, MAKELPARAM(at.x, at.y));
      break;
    }
    case kHover: {
      const POINT at = ClientPoint(false);
      Post(WM_MOUSEHOVER, buttons, MAKELPARAM(at.x, at.y));
      break;
    }
    case kLeave:
      Post(WM_MOUSELEAVE, 0, 0);
      break;
    case kPress: {
      // Presses and releases alternate; a release may land elsewhere, as after a drag.
      const POINT at = ClientPoint(!buttonDown);
      if (buttonDown) {
        buttonDown = false;
        Post(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
      } else {
        buttonDown = true;
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
      }
      break;
    }
    case kDoubleClick: {
      const POINT at = ClientPoint(true);
      const LPARAM where = MAKELPARAM(at.x, at.y);
      if (!buttonDown) Post(WM_LBUTTONDOWN, MK_LBUTTON, where);
      Post(WM_LBUTTONUP, 0, where);
      Post(WM_LBUTTONDBLCLK, MK_LBUTTON, where);
      Post(WM_LBUTTONUP, 0, where);
      buttonDown = false;
      break;
    }
    case kWheel: {
      POINT at = ClientPoint(false);
      ::ClientToScreen(window, &at);
      const short delta = Random(2) == 0 ? WHEEL_DELTA : -WHEEL_DELTA;
      Post(WM_MOUSEWHEEL, MAKEWPARAM(buttons, static_cast<WORD>(delta)), MAKELPARAM(at.x, at.y));
      break;
    }
    case kKey: {
      const WORD key = kKeys[Random(sizeof(kKeys) / sizeof(kKeys[0]))];
      Post(WM_KEYDOWN, key, 1);
      Post(WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
      break;
    }
    case kFocus:
      ::SetFocus(focusAway ? window : focusPartner);
      focusAway = !focusAway;
      ++posted;
      Pump();
      break;
    default:
      break;
  }
}

void CSyntheticInput::Visit(POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  if (buttonDown) Post(WM_LBUTTONUP, 0, where);
  buttonDown = false;
  Post(WM_MOUSEMOVE, 0, where);
  Post(WM_MOUSEHOVER, 0, where);
  if (Avoided(at)) return;
  Post(WM_LBUTTONDOWN, MK_LBUTTON, where);
  Post(WM_LBUTTONUP, 0, where);
}

void CSyntheticInput::Resize() {
  // Wide enough for the game window's title bar, whose buttons the run must find where it
  // expects them.
  const int width = 640 + static_cast<int>(Random(900));
  const int height = 240 + static_cast<int>(Random(700));
  ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
}

void CSyntheticInput::MinimiseAndRestore() {
  ::ShowWindow(window, SW_MINIMIZE);
  Pump();
  ::ShowWindow(window, SW_RESTORE);
  Pump();
}

void CSyntheticInput::Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (SkinUI::CPaintManagerUI::TranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}
