/*
 * Checks the construction and in-place arithmetic of the point, size and rectangle types against
 * small hand-computed numbers. The rectangle tests run several operations on one object, so an
 * expectation depends on the steps before it. Unpacking a point from an LPARAM is driven by a
 * table of packed values and the coordinates they must give.
 */
#include <gtest/gtest.h>

#include "engine/core/Point.h"
#include "engine/core/Size.h"
#include "engine/core/SkinRect.h"
#include "support/RectChecks.h"

using SkinUI::CPoint;
using SkinUI::CSize;
using SkinUI::CSkinRect;
using testsupport::ExpectRect;

namespace {

// The size checks happen at compile time, so a data member or virtual function added to one of
// these types stops the build.
TEST(GeometryTest, RecordsHaveTheWin32Layout) {
  static_assert(sizeof(CSkinRect) == sizeof(RECT), "a CSkinRect is a RECT");
  static_assert(sizeof(CPoint) == sizeof(POINT), "a CPoint is a POINT");
  static_assert(sizeof(CSize) == sizeof(SIZE), "a CSize is a SIZE");
  SUCCEED();
}

TEST(GeometryTest, RectBasics) {
  CSkinRect rc(10, 20, 110, 70);
  EXPECT_EQ(100, rc.GetWidth());
  EXPECT_EQ(50, rc.GetHeight());
  EXPECT_FALSE(rc.IsNull());
  rc.Empty();
  EXPECT_TRUE(rc.IsNull());
  EXPECT_TRUE(CSkinRect().IsNull());
  const RECT raw = {1, 2, 3, 4};
  ExpectRect(CSkinRect(raw), 1, 2, 3, 4);
}

TEST(GeometryTest, RectArithmetic) {
  CSkinRect rc(10, 20, 30, 40);
  rc.Offset(5, -5);
  ExpectRect(rc, 15, 15, 35, 35);
  // Each edge moves outwards: 15-2=13, 15-3=12, 35+2=37, 35+3=38. Deflate with the same amounts
  // undoes it.
  rc.Inflate(2, 3);
  ExpectRect(rc, 13, 12, 37, 38);
  rc.Deflate(2, 3);
  ExpectRect(rc, 15, 15, 35, 35);
  rc.ResetOffset();
  ExpectRect(rc, 0, 0, 20, 20);

  CSkinRect flipped(30, 40, 10, 20);
  flipped.Normalize();
  ExpectRect(flipped, 10, 20, 30, 40);
}

TEST(GeometryTest, JoinCoversEvenEmptyRectangles) {
  CSkinRect rc(10, 10, 20, 20);
  // The joined rectangle has no width, yet its edges count: left min(10,0)=0, top min(10,15)=10,
  // right max(20,0)=20, bottom max(20,30)=30.
  rc.Join(CSkinRect(0, 15, 0, 30));
  ExpectRect(rc, 0, 10, 20, 30);
  // Union, unlike Join, ignores an empty rectangle.
  CSkinRect un(10, 10, 20, 20);
  CSkinRect empty(0, 0, 0, 0);
  un.Union(empty);
  ExpectRect(un, 10, 10, 20, 20);
  CSkinRect other(15, 5, 40, 12);
  un.Union(other);
  ExpectRect(un, 10, 5, 40, 20);
}

struct PointCase {
  LPARAM lParam;
  LONG x;
  LONG y;
};

class PointFromLParamTest : public ::testing::TestWithParam<PointCase> {};

// The low word gives x and the high word y, each read as a signed 16-bit number, so 0xFFFF becomes
// -1.
TEST_P(PointFromLParamTest, SignExtendsBothWords) {
  const CPoint pt(GetParam().lParam);
  EXPECT_EQ(GetParam().x, pt.x);
  EXPECT_EQ(GetParam().y, pt.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointFromLParamTest,
    ::testing::Values(PointCase{MAKELPARAM(10, 20), 10, 20}, PointCase{0x0000FFFF, -1, 0},
                      PointCase{static_cast<LPARAM>(0xFFFF0000u), 0, -1},
                      PointCase{MAKELPARAM(-300, -2), -300, -2},
                      PointCase{MAKELPARAM(0x7FFF, 0x8000), 32767, -32768},
                      // bits above the low 32 (a sign-extended 64-bit value) are ignored
                      PointCase{static_cast<LPARAM>(-2), -2, -1}));

TEST(GeometryTest, PointAndSizeConstructors) {
  const POINT raw = {3, -4};
  const CPoint copy(raw);
  EXPECT_EQ(3, copy.x);
  EXPECT_EQ(-4, copy.y);
  const CPoint pair(7, 8);
  EXPECT_EQ(7, pair.x);
  EXPECT_EQ(8, pair.y);
  EXPECT_EQ(0, CPoint().x);

  const RECT rc = {10, 20, 15, 60};
  const CSize fromRect(rc);
  EXPECT_EQ(5, fromRect.cx);
  EXPECT_EQ(40, fromRect.cy);
  const CSize zero;
  EXPECT_EQ(0, zero.cx);
  EXPECT_EQ(0, zero.cy);
}

}  // namespace
