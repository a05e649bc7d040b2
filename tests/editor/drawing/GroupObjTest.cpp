/*
 * Checks how a group holds, scales, stores, copies and paints its members. Most tests start from
 * one helper group, and the numbers rest on two rules. Members are kept relative to the group's
 * top left corner, and the computed rectangle is the members' extent times the scale, less one
 * unit each way. A drag sets the scale, and the next ComputeRect derives the rectangle from it
 * again.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Rectangle.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// A group of two rectangles whose union is 1000 x 500 at (100, 200).
std::unique_ptr<CGroupObj> MakeGroup() {
  // The group starts with an empty rectangle and takes the union of its members when they are
  // added.
  auto group = std::make_unique<CGroupObj>(nullptr, CRect(), nullptr);
  CObArray members{new CRectangle(nullptr, CRect(100, 200, 600, 500)), new CRectangle(nullptr, CRect(500, 300, 1100, 700))};
  // A lock is set beforehand so that the grouping test can see it reset to 0.
  members[1]->SetLock(CBasicObj::kLockedForGood);
  EXPECT_TRUE(group->AddChildren(nullptr, &members));
  return group;
}

TEST(GroupObj, GroupingMovesMembersToTheGroupCorner) {
  auto group = MakeGroup();
  EXPECT_EQ(group->GetRect(), CRect(100, 200, 1100, 700));
  EXPECT_EQ(group->GetChild(0)->GetRect(), CRect(0, 0, 500, 300));
  // The second member was at (500, 300, 1100, 700); less the corner (100, 200) that gives (400,
  // 100, 1000, 500).
  EXPECT_EQ(group->GetChild(1)->GetRect(), CRect(400, 100, 1000, 500));
  EXPECT_EQ(group->GetChild(1)->GetLock(), 0);
  EXPECT_EQ(group->GetChild(1)->GetParent(), group.get());
  CObArray none;
  EXPECT_FALSE(group->AddChildren(nullptr, &none));
}

TEST(GroupObj, ScaleHundredIsOneUnitSmallerOnceComputed) {
  auto group = MakeGroup();
  EXPECT_EQ(group->ComputeRect(), CRect(100, 200, 1099, 699));
}

TEST(GroupObj, ResizingKeepsTheAspectRatio) {
  struct Case {
    int handle;
    CPoint to;
    CRect afterDrag;
    float scale;
    CRect afterRepaint;
  };
  // Handle 6 to x 1600 makes the width 1500 and the height 1500 * 499 / 999 = 749. The scale is
  // 1500 / 1000, or 150 percent, and the repaint gives 1500 - 1 by 750 - 1. Handle 4 works from
  // the height: 1000 / 500 is 200 percent.
  const Case cases[] = {
      {6, CPoint(1600, 500), CRect(100, 200, 1600, 949), 150.0f, CRect(100, 200, 1599, 949)},
      {4, CPoint(700, 1200), CRect(100, 200, 2102, 1200), 200.0f, CRect(100, 200, 2099, 1199)},
  };
  for (const Case& c : cases) {
    auto group = MakeGroup();
    group->ComputeRect();  // 999 x 499
    group->MoveHandleTo(c.handle, c.to.x, c.to.y, nullptr);
    EXPECT_EQ(group->GetRect(), c.afterDrag) << c.handle;
    EXPECT_FLOAT_EQ(group->GetScale(), c.scale);
    EXPECT_EQ(group->ComputeRect(), c.afterRepaint);
  }
  auto locked = MakeGroup();
  locked->SetLock(CBasicObj::kLocked);
  locked->MoveHandleTo(6, 1600, 500, nullptr);
  EXPECT_EQ(locked->GetRect(), CRect(100, 200, 1100, 700));
}

TEST(GroupObj, RecordAndOlderSchema) {
  auto group = MakeGroup();
  const std::string bytes = test::StoreObject(*group);
  auto back = test::LoadObject<CGroupObj>(bytes);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetChildCount(), 2);
  EXPECT_EQ(back->GetChild(1)->GetRect(), CRect(400, 100, 1000, 500));
  EXPECT_EQ(back->GetChild(1)->GetParent(), back.get());
  EXPECT_FLOAT_EQ(back->GetScale(), 100.0f);
  // The last 22 bytes are a two-byte value, four integers and the scale as a four-byte float.
  EXPECT_EQ(bytes.substr(bytes.size() - 22), ArchiveBytes().I16(0).I32(25).I32(0).I32(25).I32(0).F32(100.0f).Bytes());

  // Schema 2001: members at page coordinates, no scale.
  ArchiveBytes old;
  old.NewClass("CGroupObj", 2001).Rect(100, 200, 600, 500).I32(0).I32(0).Count(1);
  old.NewClass("CBasicObj", 2000).Rect(150, 260, 400, 300).I32(0).I32(0);
  old.I16(0).I32(25).I32(0).I32(25).I32(0);
  auto oldGroup = test::LoadObject<CGroupObj>(old.Bytes());
  ASSERT_NE(oldGroup, nullptr);
  ASSERT_EQ(oldGroup->GetChildCount(), 1);
  // Loading subtracts the group's corner from the old page coordinates: (150, 260) less (100, 200)
  // is (50, 60).
  EXPECT_EQ(oldGroup->GetChild(0)->GetRect(), CRect(50, 60, 300, 100));
}

TEST(GroupObj, CloneCopiesEveryMember) {
  auto group = MakeGroup();
  std::unique_ptr<CBasicObj> clone(group->Clone());
  ASSERT_EQ(clone->GetChildCount(), 2);
  // The members must be different objects, so that changing or deleting the copy leaves the source
  // group alone.
  EXPECT_NE(clone->GetChild(0), group->GetChild(0));
  EXPECT_EQ(clone->GetChild(0)->GetRect(), group->GetChild(0)->GetRect());
  EXPECT_EQ(clone->GetRect(), group->GetRect());
}

TEST(GroupObj, MembersDrawAtTheGroupCorner) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  auto group = MakeGroup();
  auto* first = dynamic_cast<CRectangle*>(group->GetChild(0));
  ASSERT_NE(first, nullptr);
  first->SetNoFill(nullptr, false);
  first->SetFillColor(nullptr, 0x0000FF);
  const QImage image = test::PaintObject(*group, view);
  EXPECT_TRUE(test::IsColor(image, 60, 100, 0x0000FF));  // (100 + 250, 200 + 150) in 0.1 mm
  // The corner lies at about pixel (38, 76). Drawn at its stored position (0, 0), the member would
  // cover this pixel, so white here proves the shift.
  EXPECT_TRUE(test::IsWhite(image, 30, 100));
}

}  // namespace
}  // namespace pellon
