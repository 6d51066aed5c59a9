// How many device pixels a length of the skin takes on a window's display. Skin documents,
// the configuration and the engine's own constants are written in 96-DPI units, what
// designers and operators see at 100 % display scaling; a window on a display of D dots per
// inch shows each unit as D / 96 device pixels. The paint manager of each window holds one
// scale and is the only owner of one; everything that places or draws asks it.
//
// The rule, the only one the engine uses to turn lengths into device pixels:
//
//   device pixels = length x D / 96, the fraction dropped (rounded toward zero)
//
//   length | 125 % | 150 % | 175 % | 200 %
//   -------+-------+-------+-------+------
//        1 |     1 |     1 |     1 |     2
//        2 |     2 |     3 |     3 |     4
//        3 |     3 |     4 |     5 |     6
//       27 |    33 |    40 |    47 |    54
//      189 |   236 |   283 |   330 |   378
//       -3 |    -3 |    -4 |    -5 |    -6
//
// Dropping the fraction keeps what fits at 100 % fitting at every scale: lengths that add up
// to a box's length at 100 % add up to no more than the box's length scaled (seven title-bar
// buttons of 27 in a group of 189 are 280 pixels in 283 at 150 %; rounded to the nearer
// pixel they would be 287 in 284, and the last one cut off). Unscale turns device pixels back
// into the shortest length that takes at least that many. A rectangle that places something
// is scaled as a place and a size: left and top as positions, width and height as lengths,
// so that a rectangle and a control placed at its corner with its size come out the same.
// Four margins (an inset, a padding, the size box, nine-grid corners) are four lengths.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CDpiScale {
 public:
  // 100 %: lengths are device pixels.
  CDpiScale();
  // D / 96 for a display of `dpi` dots per inch; 0 (no answer from the system) is 96.
  static CDpiScale FromDpi(UINT dpi);
  // `percent` / 100; 0 is 100 %.
  static CDpiScale FromPercent(UINT percent);

  int Scale(int length) const;
  int Unscale(int pixels) const;
  SIZE Scale(SIZE lengths) const;
  SIZE Unscale(SIZE pixels) const;
  // Four lengths: margins, insets, corners.
  RECT ScaleMargins(const RECT& lengths) const;
  // A place and a size: left and top as positions, width and height as lengths.
  RECT ScaleRect(const RECT& rect) const;

  bool IsIdentity() const { return numerator == denominator; }
  // The scale in percent when it is a whole number of percent, else 0 (the name of a
  // picture drawn for a scale carries it).
  UINT WholePercent() const;
  // The scale in percent, to the nearer whole percent.
  UINT Percent() const;
  // The dots per inch the scale stands for, to the nearer whole number.
  UINT Dpi() const;

  bool operator==(const CDpiScale& other) const {
    return numerator == other.numerator && denominator == other.denominator;
  }
  bool operator!=(const CDpiScale& other) const { return !(*this == other); }

 private:
  CDpiScale(UINT numerator, UINT denominator);

  // In lowest terms, so that equal scales compare equal.
  UINT numerator;
  UINT denominator;
};

}  // namespace SkinUI
