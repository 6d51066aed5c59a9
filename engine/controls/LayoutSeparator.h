// The draggable separator of a box layout: a band along one edge of the layout with which
// the user resizes it along the layout's axis. The vertical and the horizontal layout each
// hold one and differ only in the axis.
//
// Drag states (the state word uses only STATE_CAPTURED):
//
//   state    | event                               | action                        | next
//   ---------+-------------------------------------+-------------------------------+---------
//   idle     | button down in the band, enabled    | new position := item rectangle; post-paint registration unless immediate | captured
//   captured | mouse move                          | moves the band's edge within the min/max size; immediate mode lays out at once, else repaints the bands | captured
//   captured | button up                           | item rectangle := new position; registration removed; parent lays out | idle
#pragma once

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/UIEvents.h"

namespace SkinUI {

class CLayoutSeparator {
 public:
  // `vertical`: the band lies at the bottom (or top) edge and moves up and down.
  explicit CLayoutSeparator(bool vertical);

  // The band: the new position's during a drag when `useNew`, else the item rectangle's.
  // A positive size puts it at the bottom or right edge, a negative one (of the absolute
  // size) at the top or left edge. The size is 96-DPI units, the band device pixels at
  // `scale`.
  RECT GetThumbRect(const RECT& rcItem, bool useNew, const CDpiScale& scale) const;

  // Takes the separator's part of an event for `layout`, whose item rectangle and fixed
  // size along the axis (96-DPI units) it may change; true when the event is consumed.
  bool DoEvent(CControlUI& layout, RECT& rcItem, LONG& fixedAlongAxis, TEventUI& event);

  // Draws the band at its new position during a drag that is not immediate.
  void DoPostPaint(HDC hDC, const CDpiScale& scale) const;

  void SetImmMode(CControlUI& layout, bool bImmediately);
  bool IsImmMode() const;
  bool IsDragging() const;

  // CTRLFLAG_SETCURSOR while `layout` is enabled and has a band, else 0.
  UINT GetControlFlags(const CControlUI& layout) const;

  // Takes the separator's attributes of `layout`: its size ("sepheight" for the vertical
  // band, "sepwidth" for the horizontal one) and "sepimm"; false for any other name.
  bool SetAttribute(CControlUI& layout, LPCWSTR pstrName, LPCWSTR pstrValue);

  int size;         // 0: no separator
  UINT dragState;   // STATE_CAPTURED while a drag is in progress
  POINT lastMouse;
  RECT newPos;
  bool immMode;

 private:
  // The axis: the coordinates of a point and the edges of a rectangle it moves along.
  LONG POINT::*coord;
  LONG RECT::*low;
  LONG RECT::*high;
  bool vertical;
};

}  // namespace SkinUI
