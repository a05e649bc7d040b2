/*
 * Checks circles and regular polygons through their archive records, geometry, handles, hit tests,
 * XML and painting. Records are compared byte for byte with streams built by ArchiveBytes, so a
 * change in field order or width shows up at once. The painting test renders into an image and
 * probes single pixels, whose positions follow from the scale between document units and pixels.
 */
#include <gtest/gtest.h>

#include "editor/drawing/Circle.h"
#include "platform/archive/Archive.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

TEST(Circle, RecordsOfEverySchema) {
  CCircle circle(nullptr, 500, 400, 300, nullptr);
  circle.m_startAngle = 30;
  circle.m_endAngle = 200;
  circle.m_arcKind = CCircle::kPie;
  circle.SetObjName("c");
  ArchiveBytes expected;
  expected.NewClass("CCircle", 2003).Rect(0, 0, 0, 0).I32(0).I32(0).I32(1);
  // Centre and radius come first, then fields this test leaves at their defaults. The two angles
  // follow as 16-bit values, and the name closes the record.
  expected.I32(500).I32(400).I32(300).I32(0).I32(0).I32(2).I16(0).I32(25).I32(0).I32(25).I32(0);
  expected.U16(30).U16(200).I16(1).Str("c");
  const std::string bytes = test::StoreObject(circle);
  EXPECT_EQ(bytes, expected.Bytes());
  auto back = test::LoadObject<CCircle>(bytes);
  ASSERT_NE(back, nullptr);
  // The stored base rectangle is all zeros, so the place has to come from centre and radius: 500 -
  // 300 = 200 on the left, 400 + 300 = 700 at the bottom.
  EXPECT_EQ(back->GetRect(), CRect(200, 100, 800, 700));
  EXPECT_EQ(back->m_arcKind, CCircle::kPie);
  EXPECT_EQ(back->GetObjName(), "c");

  ArchiveBytes old;
  // A record of schema 2000 stops before the angles, the arc kind and the name. The loaded circle
  // must then come out whole.
  old.NewClass("CCircle", 2000).Rect(0, 0, 0, 0).I32(0).I32(0).I32(1).I32(10).I32(20).I32(5).I32(0).I32(0).I32(2);
  auto first = test::LoadObject<CCircle>(old.Bytes());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsWhole());
  EXPECT_EQ(first->GetCenter(), CPoint(10, 20));
}

TEST(Circle, WholeOrPartial) {
  struct Case {
    int start;
    int end;
    bool whole;
  };
  // An end of 359 or 1 with start 0 still counts as whole, while 357 leaves a gap. An end of 360
  // is not enough by itself: from 10 the arc is 10 degrees short.
  for (const Case c : {Case{0, 360, true}, Case{0, 359, true}, Case{0, 1, true}, Case{0, 357, false},
                       Case{10, 360, false}}) {
    CCircle circle(nullptr, 0, 0, 100, nullptr);
    circle.m_startAngle = c.start;
    circle.m_endAngle = c.end;
    EXPECT_EQ(circle.IsWhole(), c.whole) << c.start << "-" << c.end;
  }
}

TEST(Circle, GeometryHandlesAndHits) {
  CCircle circle(nullptr, 0, 0, 1, nullptr);
  // The rectangle is 400 wide and 200 high. The centre is its middle, and the radius is half the
  // wider side, 200.
  circle.SetRect(100, 100, 500, 300);
  EXPECT_EQ(circle.GetCenter(), CPoint(300, 200));
  EXPECT_EQ(circle.m_radius, 200);
  // Handle 6 dropped on the centre would give a radius of 0; it is held at 1. Dropped at x 600 it
  // gives 600 - 300 = 300.
  circle.MoveHandleTo(6, 300, 200, nullptr);
  EXPECT_EQ(circle.m_radius, 1);
  circle.MoveHandleTo(6, 600, 200, nullptr);
  EXPECT_EQ(circle.m_radius, 300);
  // Handle 11 moves the centre to the given point and keeps the radius of 300, which the rectangle
  // checked after SetLeft confirms.
  circle.MoveHandleTo(11, 1000, 1000, nullptr);
  EXPECT_EQ(circle.GetCenter(), CPoint(1000, 1000));
  circle.SetLeft(0);
  EXPECT_EQ(circle.GetRect(), CRect(0, 700, 600, 1300));

  struct Case {
    bool filled;
    CRect probe;
    bool hit;
  };
  // The circle now has its centre at (300, 1000) and a radius of 300. A probe of one unit hits a
  // filled circle at its centre, yet the band from (100, 800) to (500, 1200) does not, though its
  // corners lie only about 283 from the centre. The band around the whole square from (0, 700) to
  // (600, 1300) does hit.
  const Case cases[] = {
      {false, CRect(300, 1000, 301, 1001), false},  // the centre of an unfilled circle
      {false, CRect(1, 1000, 2, 1001), true},       // on the outline
      {true, CRect(300, 1000, 301, 1001), true},
      {true, CRect(100, 800, 500, 1200), false},     // a band that cuts the circle
      {true, CRect(-10, 690, 610, 1310), true},      // a band holding the whole square
  };
  for (const Case& c : cases) {
    circle.SetNoFill(nullptr, !c.filled);
    EXPECT_EQ(circle.IntersectsRect(nullptr, &c.probe), c.hit) << c.probe.left << " " << c.filled;
  }
}

// The XML form gives a circle's and a polygon's place as their bounding square, painted or not.
TEST(Circle, TheXmlFormGivesTheBoundingSquare) {
  CCircle circle(nullptr, 500, 400, 100, nullptr);
  COutCirPoly polygon(nullptr, 900, 700, 50, 6, 15.0f, nullptr);
  std::string xml;
  circle.WriteXml(xml, 0);
  // The square follows from centre minus radius: 500 - 100 = 400 and 400 - 100 = 300, with sides
  // of twice the radius.
  EXPECT_NE(xml.find("Left=\"400\" Top=\"300\" Width=\"200\" Height=\"200\""), std::string::npos) << xml;
  xml.clear();
  polygon.WriteXml(xml, 0);
  EXPECT_NE(xml.find("Left=\"850\" Top=\"650\" Width=\"100\" Height=\"100\""), std::string::npos) << xml;
  EXPECT_EQ(circle.GetRect(), CRect(400, 300, 600, 500));
}

TEST(Circle, PaintsWholeAndPartialFigures) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CCircle circle(nullptr, 500, 500, 400, nullptr);  // pixels 38..340, centre 189
  circle.SetNoFill(nullptr, false);
  circle.SetFillColor(nullptr, 0x0000FF);
  // Painting stores nothing: the record is the same before and after.
  auto stored = [&circle] {
    platform::Archive out = platform::Archive::Storing();
    out.WriteObject(&circle);
    return out.TakeBytes();
  };
  const std::string unpainted = stored();
  QImage image = test::PaintObject(circle, view, 400, 400);
  EXPECT_TRUE(test::IsColor(image, 189, 189, 0x0000FF));
  // The pixel (45, 45) lies inside the bounding square but about 204 pixels from the centre,
  // beyond the radius of about 151. It would be coloured only if the square were filled.
  EXPECT_TRUE(test::IsWhite(image, 45, 45));
  EXPECT_EQ(stored(), unpainted);
  circle.m_startAngle = 0;
  circle.m_endAngle = 90;
  circle.m_arcKind = CCircle::kPie;
  image = test::PaintObject(circle, view, 400, 400);
  // The probe lies 51 pixels right of the centre and 49 above it; the next one is its mirror
  // through the centre, outside the pie.
  EXPECT_TRUE(test::IsColor(image, 240, 140, 0x0000FF));  // upper right quarter
  EXPECT_TRUE(test::IsWhite(image, 140, 240));            // lower left quarter

  view.m_monochromePrinting = true;
  view.m_printPreview = 1;
  circle.SetLineColor(nullptr, 0x00FF00, 0);
  // Four sides turned by 45 degrees give a square with a level top edge at 500 - 400 * 0.707 = 217
  // units, which is pixel row 82. That edge is about 214 pixels long, so more than 100 green
  // pixels need nearly half of it.
  COutCirPoly polygon(nullptr, 500, 500, 400, 4, 45.0f, nullptr);
  polygon.SetLineColor(nullptr, 0x00FF00, 0);
  image = test::PaintObject(polygon, view, 400, 400);
  int green = 0;
  for (int x = 0; x < 400; ++x) green += test::IsColor(image, x, 82, 0x00FF00) ? 1 : 0;
  EXPECT_GT(green, 100);  // the top edge keeps its colour in monochrome printing
}

TEST(OutCirPoly, RecordCornersAndHits) {
  COutCirPoly polygon(nullptr, 0, 0, 1000, 4, 90.0f, nullptr);
  const std::vector<CPoint> corners = polygon.Corners();
  ASSERT_EQ(corners.size(), 4u);
  // With y growing downward, 90 degrees puts the first corner straight above the centre.
  EXPECT_EQ(corners[0], CPoint(0, -1000));
  ArchiveBytes expected;
  expected.NewClass("COutCirPoly", 2002).Rect(0, 0, 0, 0).I32(0).I32(0).I32(1);
  // A polygon's own fields begin with the side count and the angle, before the centre and the
  // radius; the empty name comes last.
  expected.I16(4).F32(90.0f).I32(0).I32(0).I32(1000).I32(0).I32(0).I32(2).I16(0).I32(25).I32(0).I32(25).I32(0).Str("");
  EXPECT_EQ(test::StoreObject(polygon), expected.Bytes());
  const CRect inside(-10, -10, 10, 10);
  EXPECT_TRUE(polygon.IntersectsRect(nullptr, &inside));
  // The polygon is a diamond with its tips 1000 from the centre. At (800, 800) the coordinates add
  // up to 1600, so the probe is inside the bounding square but outside the figure.
  const CRect corner(800, 800, 900, 900);
  EXPECT_FALSE(polygon.IntersectsRect(nullptr, &corner));
  // Two corners enclose no area, so even the centre is no hit.
  polygon.m_sides = 2;
  EXPECT_FALSE(polygon.IntersectsRect(nullptr, &inside));
  bool exists = false;
  EXPECT_EQ(COutCirPoly(nullptr, 0, 0, 100, 4, 0.0f, nullptr).GetHandle(nullptr, 10, &exists), CPoint(100, 0));
  EXPECT_TRUE(exists);
}

}  // namespace
}  // namespace pellon
