/*
 * Checks how attribute records are shared between holders. Interned gives equal values one record,
 * Mutable separates a holder from the others before it is changed, and Owned keeps a record that
 * carries a followed object apart from the shared ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/SenAttrib.h"

namespace pellon {
namespace {

SenAttrib Bold() {
  SenAttrib attrib;
  attrib.Weight = 700;
  return attrib;
}

TEST(SharedSenAttrib, EqualAttributesShareOneRecord) {
  const SharedSenAttrib a = SharedSenAttrib::Interned(Bold());
  const SharedSenAttrib b = SharedSenAttrib::Interned(Bold());
  const SharedSenAttrib plain = SharedSenAttrib::Interned(SenAttrib());
  EXPECT_TRUE(a.IsSameRecord(b));
  EXPECT_EQ(&a.Get(), &b.Get());
  EXPECT_FALSE(a.IsSameRecord(plain));
  // A default-built holder shares the record of the default attributes.
  EXPECT_TRUE(plain.IsSameRecord(SharedSenAttrib()));
  EXPECT_EQ(a.Get().Weight, 700);
}

TEST(SharedSenAttrib, ChangingOneHolderLeavesTheOthers) {
  const SharedSenAttrib kept = SharedSenAttrib::Interned(Bold());
  SharedSenAttrib changed = kept;
  // The change must first give this holder its own record; writing into the shared one would
  // colour kept as well.
  changed.Mutable().FontColor = 255;
  EXPECT_FALSE(changed.IsSameRecord(kept));
  EXPECT_EQ(changed.Get().FontColor, 255u);
  EXPECT_EQ(changed.Get().Weight, 700);
  EXPECT_EQ(kept.Get().FontColor, 0u);
  // The changed record is no longer found by value: bold attributes still give the kept record.
  EXPECT_TRUE(SharedSenAttrib::Interned(Bold()).IsSameRecord(kept));
}

TEST(SharedSenAttrib, TheFollowingObjectStaysWithItsOneHolder) {
  CBasicObj object(CRect(0, 0, 10, 10), nullptr);
  SenAttrib carrying = Bold();
  carrying.FollowObj = &object;
  const SharedSenAttrib interned = SharedSenAttrib::Interned(carrying);
  // Interning drops the followed object, so the record equals plain bold and is shared with it.
  EXPECT_EQ(interned.Get().FollowObj, nullptr);
  EXPECT_TRUE(interned.IsSameRecord(SharedSenAttrib::Interned(Bold())));
  const SharedSenAttrib owned = SharedSenAttrib::Owned(carrying);
  EXPECT_EQ(owned.Get().FollowObj, &object);
  // Copying an owned record makes a new one without the followed object, so the pointer never has
  // two holders; the weight is copied.
  const SharedSenAttrib copy = owned;
  EXPECT_FALSE(copy.IsSameRecord(owned));
  EXPECT_EQ(copy.Get().FollowObj, nullptr);
  EXPECT_EQ(copy.Get().Weight, 700);
}

TEST(SharedSenAttrib, ARecordOutlivesTheHolderItWasCopiedFrom) {
  auto first = std::make_unique<SharedSenAttrib>(SharedSenAttrib::Interned(Bold()));
  const SharedSenAttrib second = *first;
  // The second holder alone must keep the record alive and findable by value.
  first.reset();
  EXPECT_EQ(second.Get().Weight, 700);
  EXPECT_TRUE(SharedSenAttrib::Interned(Bold()).IsSameRecord(second));
}

}  // namespace
}  // namespace pellon
