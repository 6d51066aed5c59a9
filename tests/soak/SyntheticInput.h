// Drives a frame window with a long, reproducible stream of input messages: pointer moves,
// hovers and leaves, left presses and releases, double clicks, wheel turns, keys and focus
// changes, each posted and then taken through the engine's own message handling as the
// client's message loop would; and with resizes and minimise/restore cycles. Points come
// from a fixed-seed generator, so a run that finds a fault can be repeated exactly.
#pragma once

#include <windows.h>

#include <vector>

class CSyntheticInput {
 public:
  // `focusPartner` is a window of this thread that takes the focus away now and then.
  CSyntheticInput(HWND window, HWND focusPartner, unsigned seed);

  // No press or double click lands in this rectangle (client coordinates; with `fromRight`
  // its left and right count leftwards from the client area's right edge, for title-bar
  // buttons): for buttons that would end the run (a close button) or start programs outside
  // the test.
  void AvoidPressing(const RECT& rect, bool fromRight = false);

  // Posts one input event (a key's press and release, or a double click, are several
  // messages) and handles everything that follows from it.
  void Event();
  // Moves to the point, hovers and, unless the point is to be avoided, presses and releases
  // there: for the first events of a run, so that every state of the buttons at the given
  // points has been drawn (and its picture loaded) before a run is measured.
  void Visit(POINT at);
  // Input messages posted and focus changes made so far.
  int Posted() const { return posted; }
  // A new window size, chosen at random within the screen, and the paint that follows.
  void Resize();
  // Minimises the window and restores it again.
  void MinimiseAndRestore();

  // Handles every message waiting for this thread, the paint ones included, as the client's
  // loop does (the paint managers' pre-translation first). A quit message is left alone
  // for the caller's loop and ends the handling.
  static void Pump();

 private:
  unsigned Random(unsigned bound);
  POINT ClientPoint(bool forPress);
  bool Avoided(POINT at) const;
  void Post(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window;
  HWND focusPartner;
  unsigned state;
  bool buttonDown;
  bool focusAway;
  int posted;
  struct TAvoided {
    RECT rect;
    bool fromRight;
  };
  std::vector<TAvoided> avoided;
};
