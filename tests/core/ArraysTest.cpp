/*
 * Checks the two growable arrays, one of pointers and one of fixed-size values copied in by
 * address, through the same kinds of steps: adding, reading, removing and emptying. Both grow by
 * one rule, so a single table of cases drives the capacity tests of both, with small derived
 * classes making the capacity readable. The two differ when emptied: the pointer array gives up
 * its block, the value array keeps it for the next elements. Indexes outside the elements are
 * refused with nullptr or false and leave the contents as they were.
 */
#include <gtest/gtest.h>

#include "engine/core/StdPtrArray.h"
#include "engine/core/StdValArray.h"

using SkinUI::CStdPtrArray;
using SkinUI::CStdValArray;

namespace {

// Exposes the capacity, which is otherwise invisible.
class PtrArrayProbe : public CStdPtrArray {
 public:
  using CStdPtrArray::CStdPtrArray;
  int Capacity() const { return capacity; }
};

class ValArrayProbe : public CStdValArray {
 public:
  using CStdValArray::CStdValArray;
  int Capacity() const { return capacity; }
};

// Turns a small number into a pointer that is only compared, never followed. P(0) is nullptr, so
// expected lists can write a null element as 0.
LPVOID P(INT_PTR value) { return reinterpret_cast<LPVOID>(value); }

// Compares the size first. A mismatch ends this helper before any element is read, but the calling
// test goes on.
void ExpectElements(const CStdPtrArray& a, std::initializer_list<INT_PTR> expected) {
  ASSERT_EQ(static_cast<int>(expected.size()), a.GetSize());
  int i = 0;
  for (INT_PTR value : expected) EXPECT_EQ(P(value), a.GetAt(i++)) << "at " << (i - 1);
}

// One row of the growth table: the capacity asked for at construction, the number of elements
// added, and the capacity expected afterwards.
struct GrowthCase {
  int prealloc;
  int adds;
  int capacity;
};

class ArrayGrowthTest : public ::testing::TestWithParam<GrowthCase> {};

// A capacity of c holds c - 1 elements: growth happens when the count reaches it.
TEST_P(ArrayGrowthTest, PointerArray) {
  const GrowthCase& c = GetParam();
  PtrArrayProbe a(c.prealloc);
  // Counting from 1 keeps every stored pointer different from nullptr, so a lost element cannot
  // pass for a stored one.
  for (int i = 0; i < c.adds; ++i) ASSERT_TRUE(a.Add(P(i + 1)));
  EXPECT_EQ(c.adds, a.GetSize());
  EXPECT_EQ(c.capacity, a.Capacity());
  for (int i = 0; i < c.adds; ++i) ASSERT_EQ(P(i + 1), a[i]);
}

TEST_P(ArrayGrowthTest, ValueArray) {
  const GrowthCase& c = GetParam();
  ValArrayProbe a(sizeof(int), c.prealloc);
  // Add copies the int behind the address, so passing the same loop variable each time still
  // stores different values.
  for (int i = 0; i < c.adds; ++i) ASSERT_TRUE(a.Add(&i));
  EXPECT_EQ(c.adds, a.GetSize());
  EXPECT_EQ(c.capacity, a.Capacity());
  for (int i = 0; i < c.adds; ++i) ASSERT_EQ(i, *static_cast<int*>(a[i]));
}

// An array without a block starts at 11, then doubles. With 100 adds it grows at the 1st, 11th,
// 22nd, 44th and 88th: 11, 22, 44, 88, 176. A start of 5 holds 4 elements and doubles to 10 at the
// fifth. A negative start counts as none.
INSTANTIATE_TEST_SUITE_P(Cases, ArrayGrowthTest,
                         ::testing::Values(GrowthCase{0, 0, 0}, GrowthCase{0, 1, 11},
                                           GrowthCase{0, 10, 11}, GrowthCase{0, 11, 22},
                                           GrowthCase{0, 21, 22}, GrowthCase{0, 22, 44},
                                           GrowthCase{0, 100, 176}, GrowthCase{5, 4, 5},
                                           GrowthCase{5, 5, 10}, GrowthCase{-3, 1, 11}));

TEST(PtrArrayTest, InsertAt) {
  CStdPtrArray a;
  // On an empty array 0 is the only valid index.
  EXPECT_FALSE(a.InsertAt(-1, P(1)));
  EXPECT_FALSE(a.InsertAt(1, P(1)));
  EXPECT_TRUE(a.InsertAt(0, P(2)));  // index == count appends
  // The contents go from 2 to 1 2, then 1 2 4, then 1 2 3 4, which covers inserting at the front,
  // at the end and in the middle.
  EXPECT_TRUE(a.InsertAt(0, P(1)));
  EXPECT_TRUE(a.InsertAt(2, P(4)));
  EXPECT_TRUE(a.InsertAt(2, P(3)));
  EXPECT_FALSE(a.InsertAt(5, P(9)));
  ExpectElements(a, {1, 2, 3, 4});
  // Insertion that has to grow the block keeps every element.
  for (int i = 5; i <= 30; ++i) ASSERT_TRUE(a.InsertAt(0, P(i)));
  // The loop puts 26 elements in front of the first 4. The last one inserted, 30, is now first,
  // and the old last element, 4, has moved to index 29.
  EXPECT_EQ(30, a.GetSize());
  EXPECT_EQ(P(30), a[0]);
  EXPECT_EQ(P(4), a[29]);
}

TEST(PtrArrayTest, BoundsCheckedAccess) {
  CStdPtrArray a;
  EXPECT_EQ(nullptr, a.GetAt(0));
  EXPECT_FALSE(a.SetAt(0, P(1)));
  EXPECT_FALSE(a.Remove(0));
  a.Add(P(1));
  a.Add(P(2));
  a.Add(P(3));
  EXPECT_EQ(nullptr, a.GetAt(-1));
  EXPECT_EQ(nullptr, a.GetAt(3));
  EXPECT_FALSE(a.SetAt(3, P(9)));
  EXPECT_FALSE(a.SetAt(-1, P(9)));
  EXPECT_TRUE(a.SetAt(2, P(9)));
  EXPECT_FALSE(a.Remove(3));
  EXPECT_FALSE(a.Remove(-1));
  ExpectElements(a, {1, 2, 9});
}

TEST(PtrArrayTest, RemoveKeepsOrderAndCapacity) {
  PtrArrayProbe a;
  for (int i = 1; i <= 12; ++i) a.Add(P(i));
  const int capacity = a.Capacity();
  EXPECT_TRUE(a.Remove(0));
  // Each index refers to the array as the previous removal left it. After the first, 2 to 12
  // remain and index 10 is the 12. After the second, index 4 is the 6.
  EXPECT_TRUE(a.Remove(10));  // the last one
  EXPECT_TRUE(a.Remove(4));
  ExpectElements(a, {2, 3, 4, 5, 7, 8, 9, 10, 11});
  while (!a.IsEmpty()) ASSERT_TRUE(a.Remove(0));
  // Twelve adds had raised the capacity to 22, and removing every element one by one does not give
  // any of it back.
  EXPECT_EQ(capacity, a.Capacity());
}

TEST(PtrArrayTest, FindAnswersFirstMatch) {
  CStdPtrArray a;
  EXPECT_EQ(-1, a.Find(P(1)));
  a.Add(P(1));
  a.Add(nullptr);
  a.Add(P(1));
  EXPECT_EQ(0, a.Find(P(1)));
  // A stored nullptr is found like any other value, so a null element is not the same as an absent
  // one.
  EXPECT_EQ(1, a.Find(nullptr));
  EXPECT_EQ(-1, a.Find(P(2)));
}

TEST(PtrArrayTest, ResizeDropsContentsAndNulls) {
  PtrArrayProbe a;
  a.Add(P(1));
  a.Add(P(2));
  // The two old elements are not carried over: all 3 slots become null and count as elements. The
  // capacity is exactly 3, without the spare slot that Add keeps.
  a.Resize(3);
  EXPECT_EQ(3, a.GetSize());
  EXPECT_EQ(3, a.Capacity());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, a.GetAt(i));
  // The next Add grows (count reaches capacity) and keeps the nulls.
  EXPECT_TRUE(a.Add(P(7)));
  ExpectElements(a, {0, 0, 0, 7});
  // The fourth element brings the count past the capacity of 3, which doubles to 6.
  EXPECT_EQ(6, a.Capacity());

  a.Resize(0);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(nullptr, a.GetData());
  EXPECT_EQ(0, a.Capacity());
  EXPECT_TRUE(a.Add(P(1)));
  ExpectElements(a, {1});
  // A negative size acts like 0 and leaves the array empty.
  a.Resize(-4);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(PtrArrayTest, EmptyReleasesBlock) {
  PtrArrayProbe a;
  a.Add(P(1));
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(nullptr, a.GetData());
  EXPECT_EQ(0, a.Capacity());
}

TEST(PtrArrayTest, CopyIsIndependent) {
  CStdPtrArray a;
  for (int i = 1; i <= 15; ++i) a.Add(P(i));
  CStdPtrArray b(a);
  EXPECT_EQ(a.GetSize(), b.GetSize());
  EXPECT_NE(a.GetData(), b.GetData());
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], b[i]);
  // Writing to the copy must not show in the source, which proves that the two do not share a
  // block.
  b.SetAt(0, P(99));
  EXPECT_EQ(P(1), a[0]);
  const CStdPtrArray empty;
  const CStdPtrArray emptyCopy(empty);
  EXPECT_TRUE(emptyCopy.IsEmpty());
}

// An element made of members of different sizes, so that the array has to step by the size of the
// whole record.
struct Record {
  int id;
  short flags;
  char tag[6];
};

TEST(ValArrayTest, CopiesElementsByValue) {
  CStdValArray a(sizeof(Record));
  Record r = {1, 2, "one"};
  EXPECT_TRUE(a.Add(&r));
  r = {2, 3, "two"};
  EXPECT_TRUE(a.Add(&r));
  r.id = 99;  // the stored copy does not follow the source
  ASSERT_EQ(2, a.GetSize());
  const Record* first = static_cast<const Record*>(a.GetAt(0));
  const Record* second = static_cast<const Record*>(a[1]);
  EXPECT_EQ(1, first->id);
  EXPECT_STREQ("one", first->tag);
  EXPECT_EQ(2, second->id);
  EXPECT_EQ(3, second->flags);
  // The elements lie one after another from the start of the block, sizeof(Record) bytes apart.
  EXPECT_EQ(a.GetData(), a.GetAt(0));
  EXPECT_EQ(static_cast<LPBYTE>(a.GetData()) + sizeof(Record), a.GetAt(1));
  // A null source is refused and the count does not change.
  EXPECT_FALSE(a.Add(nullptr));
  EXPECT_EQ(2, a.GetSize());
}

TEST(ValArrayTest, BoundsAndRemove) {
  CStdValArray a(sizeof(int));
  EXPECT_EQ(nullptr, a.GetAt(0));
  EXPECT_FALSE(a.Remove(0));
  for (int i = 0; i < 5; ++i) a.Add(&i);
  EXPECT_EQ(nullptr, a.GetAt(5));
  EXPECT_EQ(nullptr, a.GetAt(-1));
  EXPECT_FALSE(a.Remove(5));
  // From 0 1 2 3 4 the first removal leaves 0 2 3 4. Index 3 is then the 4, so 0 2 3 remain.
  EXPECT_TRUE(a.Remove(1));
  EXPECT_TRUE(a.Remove(3));  // the last one
  ASSERT_EQ(3, a.GetSize());
  EXPECT_EQ(0, *static_cast<int*>(a[0]));
  EXPECT_EQ(2, *static_cast<int*>(a[1]));
  EXPECT_EQ(3, *static_cast<int*>(a[2]));
}

TEST(ValArrayTest, EmptyKeepsTheBlockForReuse) {
  ValArrayProbe a(sizeof(double));
  // Eight elements fit in the first block of 11, so the block noted below stays the same unless
  // Empty releases it.
  for (int i = 0; i < 8; ++i) {
    const double d = i * 0.5;
    a.Add(&d);
  }
  const LPVOID block = a.GetData();
  const int capacity = a.Capacity();
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(block, a.GetData());
  EXPECT_EQ(capacity, a.Capacity());
  const double d = 4.25;
  EXPECT_TRUE(a.Add(&d));
  EXPECT_EQ(block, a.GetData());
  EXPECT_EQ(4.25, *static_cast<double*>(a.GetAt(0)));
}

}  // namespace
