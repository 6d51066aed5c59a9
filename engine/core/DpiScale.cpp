/*
 * Holds a scale as a reduced fraction and converts lengths both ways by multiplying and dividing
 * whole numbers. Conversions to pixels drop the fraction, those back count it as a whole, and
 * results outside the int range are clamped. Percent and DPI figures are derived from the same
 * fraction on request.
 */
#include "engine/core/DpiScale.h"

#include <climits>
#include <cstdint>

namespace SkinUI {

namespace {

const UINT kBaseDpi = 96;

// Euclid's algorithm: 144 and 96 leave 48, then 96 and 48 leave 0, so the answer is 48. The caller
// excludes zeros, so the result can be divided by.
UINT GreatestCommonDivisor(UINT a, UINT b) {
  while (b != 0) {
    const UINT rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// value x numerator / denominator, the fraction dropped, or (`up`) counted as a whole: in 64
// bits, so that no length of a skin (they reach INT_MAX) overflows on the way. Signs are
// kept apart, so that -x gives -(x's answer).
int64_t Multiply(int64_t value, UINT numerator, UINT denominator, bool up) {
  const bool negative = value < 0;
  const uint64_t magnitude = static_cast<uint64_t>(negative ? -value : value);
  // Callers pass an int or a difference of two ints, so the magnitude fits 32 bits and the product
  // fits 64.
  const uint64_t product = magnitude * numerator;
  // Adding denominator - 1 makes any remainder count: 4 pixels at 3/2 unscale as (4 x 2 + 2) / 3 =
  // 3, and 3 scales back to 4.
  const uint64_t quotient = (product + (up ? denominator - 1 : 0)) / denominator;
  return negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
}

// Figures that are not lengths (a percentage, dots per inch) go to the nearer whole number.
UINT MultiplyToNearest(UINT value, UINT numerator, UINT denominator) {
  // Doubling both sides adds half a unit without fractions, so ties go up: 55/48 as a percentage
  // is (100 x 55 x 2 + 48) / 96 = 115.
  return static_cast<UINT>((static_cast<uint64_t>(value) * numerator * 2 + denominator) /
                           (2 * static_cast<uint64_t>(denominator)));
}

}  // namespace

CDpiScale::CDpiScale() : numerator(1), denominator(1) {}

CDpiScale::CDpiScale(UINT num, UINT den) : numerator(1), denominator(1) {
  // A zero on either side leaves 1/1, so neither direction ever divides by zero.
  if (num == 0 || den == 0) return;
  const UINT divisor = GreatestCommonDivisor(num, den);
  numerator = num / divisor;
  denominator = den / divisor;
}

CDpiScale CDpiScale::FromDpi(UINT dpi) { return CDpiScale(dpi == 0 ? kBaseDpi : dpi, kBaseDpi); }

CDpiScale CDpiScale::FromPercent(UINT percent) {
  return CDpiScale(percent == 0 ? 100 : percent, 100);
}

int CDpiScale::Scale(int length) const {
  if (IsIdentity()) return length;
  return ClampToInt(Multiply(length, numerator, denominator, false));
}

int CDpiScale::Unscale(int pixels) const {
  if (IsIdentity()) return pixels;
  return ClampToInt(Multiply(pixels, denominator, numerator, true));
}

SIZE CDpiScale::Scale(SIZE lengths) const {
  SIZE scaled = {Scale(lengths.cx), Scale(lengths.cy)};
  return scaled;
}

SIZE CDpiScale::Unscale(SIZE pixels) const {
  SIZE lengths = {Unscale(pixels.cx), Unscale(pixels.cy)};
  return lengths;
}

RECT CDpiScale::ScaleMargins(const RECT& lengths) const {
  RECT scaled = {Scale(lengths.left), Scale(lengths.top), Scale(lengths.right),
                 Scale(lengths.bottom)};
  return scaled;
}

RECT CDpiScale::ScaleRect(const RECT& rect) const {
  if (IsIdentity()) return rect;
  const int left = Scale(rect.left);
  const int top = Scale(rect.top);
  // The width is scaled on its own: left 1 and right 4 at 3/2 give left 1, width 4 and right 5,
  // where scaling the right edge would give 6. The subtraction is done in 64 bits because two ints
  // can lie further apart than an int holds.
  const int width = ClampToInt(
      Multiply(static_cast<int64_t>(rect.right) - rect.left, numerator, denominator, false));
  const int height = ClampToInt(
      Multiply(static_cast<int64_t>(rect.bottom) - rect.top, numerator, denominator, false));
  RECT scaled = {left, top, ClampToInt(static_cast<int64_t>(left) + width),
                 ClampToInt(static_cast<int64_t>(top) + height)};
  return scaled;
}

UINT CDpiScale::WholePercent() const {
  // 5/4 divides evenly and gives 125; 55/48 leaves a remainder and gives 0.
  if ((static_cast<uint64_t>(numerator) * 100) % denominator != 0) return 0;
  return static_cast<UINT>(static_cast<uint64_t>(numerator) * 100 / denominator);
}

UINT CDpiScale::Percent() const { return MultiplyToNearest(100, numerator, denominator); }

UINT CDpiScale::Dpi() const { return MultiplyToNearest(kBaseDpi, numerator, denominator); }

}  // namespace SkinUI
