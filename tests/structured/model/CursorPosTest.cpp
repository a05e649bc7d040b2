/*
 * Checks the ordering of caret positions and the growth, null slots and item handling of the
 * pointer array. Positions are compared field by field from the first, with -1 as the unset value.
 * The array tests fix exact capacities, so a change to the growth rule has to be made here as
 * well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "structured/model/CursorPos.h"
#include "structured/model/PtrArrayEx.h"

using namespace structured;

TEST(CursorPos, StartsUnset) {
  CCursorPos pos;
  EXPECT_FALSE(pos.IsSet());
  EXPECT_TRUE(pos.IsEqual(CCursorPos(-1, -1, -1, -1, -1, -1)));
}

TEST(CursorPos, OrdersFieldByField) {
  // The fourth field decides, 3 against 2, so the larger fifth field of b no longer counts.
  const CCursorPos a(0, -1, 0, 3, 0, -1);
  const CCursorPos b(0, -1, 0, 2, 5, -1);
  EXPECT_TRUE(a.IsAfter(b));
  EXPECT_FALSE(b.IsAfter(a));
  const CCursorPos same(a);
  EXPECT_TRUE(same.IsEqual(a));
  EXPECT_FALSE(same.IsAfter(a));
  EXPECT_FALSE(a.IsAfter(same));
  // no cell lies before any cell of the same baseline
  EXPECT_TRUE(CCursorPos(2, 0, 0, 0, 0, -1).IsAfter(CCursorPos(2, -1, 5, 9, 9, 9)));
  CCursorPos copy;
  copy.CopyFrom(b);
  EXPECT_TRUE(copy.IsEqual(b));
}

TEST(PtrArrayEx, GrowsByTheStepThenDoublesThenBySteps) {
  EXPECT_EQ(CPtrArrayEx<int>::NextCapacity(0), 256);
  EXPECT_EQ(CPtrArrayEx<int>::NextCapacity(256), 512);
  EXPECT_EQ(CPtrArrayEx<int>::NextCapacity(1024), 2048);
  // Up to 1024 the capacity doubles, while from 2048 on it grows by 256.
  EXPECT_EQ(CPtrArrayEx<int>::NextCapacity(2048), 2304);
  CPtrArrayEx<int> array;
  int values[3000];
  for (int& v : values) EXPECT_TRUE(array.Add(&v));
  EXPECT_EQ(array.GetCount(), 3000);
  // The steps are 256, 512, 1024, 2048, 2304, 2560, 2816 and 3072, the first that holds 3000.
  EXPECT_EQ(array.GetCapacity(), 3072);
  EXPECT_TRUE(array.SetSize(5000));
  // SetSize beyond the capacity reserves just the size asked for, not the next step.
  EXPECT_EQ(array.GetCapacity(), 5000);
  EXPECT_EQ(array.GetAt(4999), nullptr);
  EXPECT_EQ(array.GetAt(5000), nullptr);
}

// Items put in front, in the middle and at the end while the array grows keep their order; slots that were
// never filled, and slots emptied before, answer null.
TEST(PtrArrayEx, KeepsItsItemsAndNullSlotsThroughEveryGrowth) {
  CPtrArrayEx<int> array;
  int values[600];
  std::vector<int*> expected;
  for (int i = 0; i < 600; ++i) {
    // Rounds alternate between front, middle and end; the vector repeats each insertion as the
    // reference.
    const int at = i % 3 == 0 ? 0 : i % 3 == 1 ? array.GetCount() / 2 : array.GetCount();
    ASSERT_TRUE(array.InsertAt(at, &values[i]));
    expected.insert(expected.begin() + at, &values[i]);
    if (i == 0) { EXPECT_EQ(array.GetCapacity(), 256); }
  }
  EXPECT_EQ(array.GetCapacity(), 1024);
  ASSERT_EQ(array.GetCount(), 600);
  for (int i = 0; i < 600; ++i) EXPECT_EQ(array.GetAt(i), expected[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(array.GetLast(), expected.back());
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 1024);
  // The memory is kept after RemoveAll, so the old pointers must be cleared before these slots
  // count again.
  ASSERT_TRUE(array.SetSize(700));
  for (int i = 0; i < 700; ++i) EXPECT_EQ(array.GetAt(i), nullptr) << i;
  array.SetAt(699, &values[1]);
  EXPECT_EQ(array.GetLast(), &values[1]);
  ASSERT_TRUE(array.SetSize(3));
  // Slots 3 to 9 come back within the same memory and must be empty.
  ASSERT_TRUE(array.SetSize(10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(array.GetAt(i), nullptr) << i;
  ASSERT_TRUE(array.SetSize(2000));
  EXPECT_EQ(array.GetCapacity(), 2000);
  EXPECT_EQ(array.GetAt(1999), nullptr);
}

TEST(PtrArrayEx, InsertsRemovesAndFinds) {
  CPtrArrayEx<int> array;
  // The items are local variables, so the array must not delete what it removes.
  int a = 1, b = 2, c = 3;
  array.Add(&a);
  array.Add(&c);
  array.InsertAt(1, &b);
  EXPECT_EQ(array.IndexOf(&b), 1);
  EXPECT_EQ(array.RemoveAt(0), &a);
  EXPECT_EQ(array.GetAt(0), &b);
  EXPECT_TRUE(array.Remove(&c));
  EXPECT_FALSE(array.Remove(&c));
  EXPECT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array.RemoveAt(7), nullptr);
}
