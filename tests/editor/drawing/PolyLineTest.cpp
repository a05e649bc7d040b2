/*
 * Checks how polylines and sign strokes collect points, store themselves in an archive, answer hit
 * tests and paint. Points normally go in through AddPoint, which also refits the bounds, and the
 * results are compared with hand-built records, reloaded objects or rendered pixels. Expected
 * records are spelled out field by field, so a changed order or width shows up as a byte
 * difference or a failed load. The size limit is reached through a subclass that fills the point
 * list directly.
 */
#include <gtest/gtest.h>

#include "editor/drawing/PolyLine.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// The first point makes room for ten and the eleventh raises that to twenty. The loop gives x from
// 20 to 110 while y switches between 60 and 10, so no point repeats the one before it and the
// bounds end at (10, 10, 110, 60).
TEST(PolyLine, PointsGrowByTenAndRepeatsAreDropped) {
  CPolyLine line(nullptr, CRect(), nullptr);
  line.AddPoint(CPoint(10, 10), nullptr);
  line.AddPoint(CPoint(10, 10), nullptr);
  EXPECT_EQ(line.Points().size(), 1u);
  EXPECT_EQ(line.Capacity(), 10);
  for (int i = 1; i <= 10; ++i) line.AddPoint(CPoint(10 + 10 * i, 10 + (i % 2) * 50), nullptr);
  EXPECT_EQ(line.Points().size(), 11u);
  EXPECT_EQ(line.Capacity(), 20);
  EXPECT_EQ(line.GetRect(), CRect(10, 10, 110, 60));
  EXPECT_EQ(line.GetHandleCount(), 11);
}

TEST(PolyLine, RecordRoundTripAndOlderSchemas) {
  CPolyLine line(nullptr, CRect(), nullptr);
  for (CPoint p : {CPoint(0, 0), CPoint(100, 50), CPoint(200, 0)}) line.AddPoint(p, nullptr);
  line.m_kind = CPolyLine::kCurve;
  line.m_startType = 1;
  ArchiveBytes expected;
  // After the bounds and fill fields come the count 3, the capacity 10, the kind and the points,
  // then line, wrap type and margins. The start type 1 is the last field but one.
  expected.NewClass("CPolyLine", 2002).Rect(0, 0, 200, 50).I32(0).I32(0).I32(1);
  expected.U16(3).U16(10).I32(2).I32(0).I32(0).I32(100).I32(50).I32(200).I32(0);
  expected.I32(0).I32(0).I32(2).I16(0).I32(25).I32(0).I32(25).I32(0).I32(1).I32(0);
  const std::string bytes = test::StoreObject(line);
  EXPECT_EQ(bytes, expected.Bytes());
  auto back = test::LoadObject<CPolyLine>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Points(), line.Points());
  EXPECT_EQ(back->m_kind, CPolyLine::kCurve);
  EXPECT_EQ(back->GetBoundRect(), CRect(-8, -8, 208, 58));

  // A count above the capacity gets the room it needs; a count beyond the bytes is refused.
  ArchiveBytes repaired;
  // Schema 2000 stops after the three line fields, without wrap type, margins or the two values
  // that close a 2002 record.
  repaired.NewClass("CPolyLine", 2000).Rect(0, 0, 10, 10).I32(0).I32(0).I32(1);
  repaired.U16(2).U16(1).I32(0).I32(0).I32(0).I32(10).I32(10).I32(0).I32(0).I32(2);
  auto fixed = test::LoadObject<CPolyLine>(repaired.Bytes());
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->Points().size(), 2u);
  EXPECT_GE(fixed->Capacity(), 2);
  ArchiveBytes damaged;
  // At two 32-bit values a point, 60000 points need 480000 bytes, but this record ends right after
  // the kind.
  damaged.NewClass("CPolyLine", 2002).Rect(0, 0, 10, 10).I32(0).I32(0).I32(1).U16(60000).U16(60000).I32(0);
  EXPECT_ANY_THROW(test::LoadObject<CPolyLine>(damaged.Bytes()));
}

// A polyline whose points a test can set directly, without refitting the bounds at every point.
class FilledPolyLine : public CPolyLine {
 public:
  FilledPolyLine() : CPolyLine(nullptr, CRect(), nullptr) {}
  void SetPoints(size_t count) {
    m_points.clear();
    for (size_t i = 0; i < count; ++i) m_points.emplace_back(static_cast<int>(i), static_cast<int>(i % 7));
    m_capacity = static_cast<int>(count);
  }
  std::vector<CPoint>& RawPoints() { return m_points; }
};

TEST(PolyLine, NeverHoldsMorePointsThanItsRecordCanCount) {
  FilledPolyLine full;
  full.SetPoints(CPolyLine::kMaxStoredPoints);
  // The filled points have x of 0 or more, so (-5, -5) is not a repeat and only the size limit can
  // drop it.
  full.AddPoint(CPoint(-5, -5), nullptr);
  EXPECT_EQ(full.Points().size(), static_cast<size_t>(CPolyLine::kMaxStoredPoints));

  // Even a line given too many points by other means stores a record that reads back whole, and the objects
  // after it in the same archive are read as well.
  FilledPolyLine over;
  // 70000 does not fit the 16-bit count. Cut to its low 16 bits it would read 4464, and the
  // remaining points would be taken for the fields that follow.
  over.SetPoints(70000);
  CPolyLine after(nullptr, CRect(), nullptr);
  for (CPoint p : {CPoint(1, 2), CPoint(3, 4)}) after.AddPoint(p, nullptr);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&over);
  out.WriteObject(&after);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CPolyLine> first = in.ReadOwnedObject<CPolyLine>();
  std::unique_ptr<CPolyLine> second = in.ReadOwnedObject<CPolyLine>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->Points().size(), static_cast<size_t>(CPolyLine::kMaxStoredPoints));
  // Storing keeps the front of the list and leaves off the tail.
  EXPECT_EQ(first->Points().back(), over.Points()[CPolyLine::kMaxStoredPoints - 1]);
  EXPECT_LE(first->Capacity(), CPolyLine::kMaxStoredPoints);
  EXPECT_EQ(second->Points(), after.Points());
  EXPECT_EQ(in.BytesLeft(), 0u);

  // A copy keeps to the same limit.
  std::unique_ptr<CBasicObj> copy(over.Clone());
  auto* copied = dynamic_cast<CPolyLine*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Points().size(), static_cast<size_t>(CPolyLine::kMaxStoredPoints));
}

TEST(SignLine, TwoHandlesAndOlderRecordsSmooth) {
  CSignLine stroke(nullptr, CRect(), nullptr);
  for (int i = 0; i < 40; ++i) stroke.AddPoint(CPoint(i * 10, (i % 3) * 10), nullptr);
  EXPECT_EQ(stroke.GetHandleCount(), 2);
  // Handle 2 stands for the last of the 40 points, not for the second one, and the bounds follow
  // it.
  stroke.MoveHandleTo(2, 1000, 500, nullptr);
  EXPECT_EQ(stroke.Points().back(), CPoint(1000, 500));
  EXPECT_EQ(stroke.GetRect(), CRect(0, 0, 1000, 500));

  ArchiveBytes old;
  // This record has a 32-bit count, no capacity or kind, and ends after the margins. The missing
  // smooth flag loads as 1, so the round trip below uses 0, which the default could not produce.
  old.NewClass("CSignLine", 2005).Rect(0, 0, 10, 10).I32(0).I32(0).I32(1);
  old.I32(2).I32(0).I32(0).I32(10).I32(10).I32(0).I32(0).I32(2).I16(0).I32(25).I32(0).I32(25).I32(0);
  auto back = test::LoadObject<CSignLine>(old.Bytes());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_smooth, 1);
  EXPECT_EQ(back->Points().size(), 2u);
  stroke.m_smooth = 0;
  auto copy = test::LoadObject<CSignLine>(test::StoreObject(stroke));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_smooth, 0);
  EXPECT_EQ(copy->Points(), stroke.Points());
}

TEST(PolyLine, HitTests) {
  CPolyLine open(nullptr, CRect(), nullptr);
  for (CPoint p : {CPoint(0, 0), CPoint(1000, 0), CPoint(1000, 1000)}) open.AddPoint(p, nullptr);
  CPolyLine closed(nullptr, CRect(), nullptr);
  for (CPoint p : open.Points()) closed.AddPoint(p, nullptr);
  closed.m_kind = CPolyLine::kClosed;
  struct Case {
    CPolyLine* line;
    CRect probe;
    bool hit;
  };
  // The closed line is hit where y is smaller than x, as at (700, 300), but not at (100, 800). The
  // open line answers only near its segments: 2 units away is a hit, 300 units is not.
  const Case cases[] = {
      {&open, CRect(500, 2, 501, 3), true},
      {&open, CRect(700, 300, 701, 301), false},  // inside the triangle but away from the segments
      {&closed, CRect(700, 300, 701, 301), true},
      {&closed, CRect(100, 800, 101, 801), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line->IntersectsRect(nullptr, &c.probe), c.hit) << c.probe.left;
}

TEST(PolyLine, OpenPolylinePaintsItsFillAndSegments) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CPolyLine line(nullptr, CRect(), nullptr);
  for (CPoint p : {CPoint(100, 100), CPoint(600, 100), CPoint(600, 600)}) line.AddPoint(p, &view);
  line.SetNoFill(nullptr, false);
  line.SetFillColor(nullptr, 0x00FF00);
  line.SetLineColor(nullptr, 0x0000FF, 0);
  const QImage image = test::PaintObject(line, view);
  // Coordinates 100 and 600 land on pixels 38 and 227. The fill joins the last point back to the
  // first although the line itself is open, and (80, 180) lies beyond that joining edge.
  EXPECT_TRUE(test::IsColor(image, 180, 80, 0x00FF00));   // inside the closed-through triangle
  EXPECT_TRUE(test::IsColor(image, 150, 38, 0x0000FF));   // on the first segment
  EXPECT_TRUE(test::IsWhite(image, 80, 180));
}

}  // namespace
}  // namespace pellon
