/*
 * Fixes the numbers that the geometry helpers give, mostly as exact integers, so their rounding
 * and truncation are part of what is tested. The y axis grows downwards and positive angles turn
 * counter-clockwise. Units differ between functions: the rotations and the text arc take tenths of
 * a degree, while line angles and the polygon's start angle are in whole degrees.
 */
#include <gtest/gtest.h>

#include "editor/model/BasicObj.h"
#include "editor/model/Geometry.h"

namespace pellon {
namespace {

TEST(Geometry, SnapAngle) {
  const struct {
    int angle, snapped;
  } cases[] = {{904, 900}, {905, 905}, {-2698, 900}, {2703, -900}, {1796, 1800}, {-1804, 1800}, {4, 0}, {-5, -5}};
  // Up to four tenths away from a quarter turn an angle snaps; at five it stays, so 904 gives 900
  // but 905 is kept. Snapped results are also brought into one turn: -2698 goes to -2700, which is
  // the same direction as 900.
  for (const auto& c : cases) EXPECT_EQ(SnapAngle(c.angle), c.snapped) << c.angle;
}

TEST(Geometry, Rotation) {
  EXPECT_EQ(RotatePoint(110, 100, 100, 100, 900), CPoint(100, 90));    // a quarter turn counter-clockwise
  EXPECT_EQ(RotatePoint(110, 100, 100, 100, 1800), CPoint(90, 100));
  EXPECT_EQ(RotatePoint(110, 100, 100, 100, -900), CPoint(100, 110));
  // The pivot only shifts the result, so the corners are checked relative to the first one: the
  // 100 wide top edge now runs upwards and the 50 high side runs to the right.
  const auto corners = RotateRectCorners(CRect(0, 0, 100, 50), 37, 11, 900);
  const CPoint p1 = corners[0];
  EXPECT_EQ(corners[1], CPoint(p1.x, p1.y - 100));
  EXPECT_EQ(corners[2], CPoint(p1.x + 50, p1.y - 100));
  EXPECT_EQ(corners[3], CPoint(p1.x + 50, p1.y));
  // An angle this small leaves the corners alone; a true turn by 0.3 degrees would put this one at
  // a y of about 49.48.
  const auto same = RotateRectCorners(CRect(0, 0, 100, 50), 0, 0, 3);
  EXPECT_EQ(same[2], CPoint(100, 50));
  FPoint points[1] = {{10, 0}};
  RotatePointsF(points, 1, 0, 0, 900);
  EXPECT_NEAR(points[0].x, 0, 1e-4);
  EXPECT_NEAR(points[0].y, -10, 1e-4);
}

TEST(Geometry, LineAngles) {
  const struct {
    CPoint to;
    int angle;
  } cases[] = {{{10, 0}, 1}, {{0, 10}, -89}, {{-10, 0}, -179}, {{0, -10}, 91}, {{10, -10}, 46}};
  // Each result is one degree above the mathematical angle: right gives 1 instead of 0, straight
  // up 91 instead of 90, left -179 instead of -180.
  for (const auto& c : cases) EXPECT_EQ(GetLineAngle(CPoint(0, 0), c.to), c.angle) << c.to.x << "," << c.to.y;
}

TEST(Geometry, DistancesAndCircles) {
  EXPECT_EQ(GetDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(GetDistance(0, 0, 1, 1), 1);
  EXPECT_NEAR(PointToSegmentDistance(5, 5, 0, 0, 10, 0), 5.0, 1e-6);
  EXPECT_NEAR(PointToSegmentDistance(15, 0, 0, 0, 10, 0), 5.0, 1e-6);  // beyond the end: to the end point
  EXPECT_NEAR(PointToSegmentDistance(0, 0, 0, 0, 10, 0), 0.0, 1e-6);
  // Both ends coincide, so there is no direction to project on and the distance to that point
  // counts.
  EXPECT_NEAR(PointToSegmentDistance(3, 4, 0, 0, 0, 0), 5.0, 1e-6);
  // The tolerance is inclusive: 5 away is near, 6 is not.
  EXPECT_TRUE(IsNearCircle(105, 0, 100, 0, 0, 5));
  EXPECT_FALSE(IsNearCircle(106, 0, 100, 0, 0, 5));
}

TEST(Geometry, BoundingBoxes) {
  CBasicObj horizontal(CRect(0, 10, 100, 10), nullptr);
  CBasicObj vertical(CRect(150, -5, 150, 20), nullptr);
  // A line without height gets a box one unit high, from 10 to 11, so that the box is not empty; a
  // vertical line is widened in the same way, from 150 to 151.
  EXPECT_EQ(GetObjListBoundRect({&horizontal}), CRect(0, 10, 100, 11));
  EXPECT_EQ(GetObjListBoundRect({&horizontal, &vertical}), CRect(0, -5, 151, 20));
  EXPECT_EQ(GetObjListBoundRect({}), CRect());
  EXPECT_EQ(GetObjListTopLeft({&horizontal, &vertical}), CPoint(0, -5));
  const CPoint points[3] = {{5, 9}, {-2, 3}, {7, -1}};
  // Boxes around points are not widened: right and bottom are the largest coordinates themselves.
  EXPECT_EQ(GetPointsBoundRect(points, 3), CRect(-2, -1, 7, 9));
}

TEST(Geometry, AnchorsAndDiagonals) {
  // Exactly between the top midpoint (50, 0) and the top-left corner: the one tested first wins.
  EXPECT_EQ(GetNearestAnchor(0, 0, 100, 60, 25, 0), CPoint(50, 0));
  EXPECT_EQ(GetNearestCorner(0, 0, 100, 60, 90, 55), CPoint(100, 60));
  EXPECT_EQ(GetDiagonalEndPoint(0, 0, 120, 60, 7, 7, 100, 60), CPoint(60, 0));  // not an anchor
  EXPECT_EQ(GetDiagonalEndPoint(0, 0, 120, 60, 0, 0, 119, 59), CPoint(120, 60));
  EXPECT_EQ(GetDiagonalEndPoint(0, 0, 120, 60, 0, 0, 120, 45), CPoint(120, 50));  // b - h/6
}

TEST(Geometry, PolygonsAndArcs) {
  EXPECT_TRUE(GetPolygonPoints(0, 0, 10, 2, 0).empty());
  EXPECT_TRUE(GetPolygonPoints(0, 0, 10, 1025, 0).empty());
  const auto triangle = GetPolygonPoints(100, 100, 50, 3, 90);
  ASSERT_EQ(triangle.size(), 3u);
  // Single precision: cos(90 x 0.0174533) is a hair below zero, so x truncates to 99.
  EXPECT_EQ(triangle[0], CPoint(99, 50));

  // A rotatable object that records the angle it is given, so that the placing can be checked.
  class Char : public CBasicObj {
   public:
    using CBasicObj::CBasicObj;
    bool CanRotate() const override { return true; }
    void SetAngle(int angle) override { m_angle = angle; }
    int m_angle = 0;
  };
  Char a(CRect(0, 0, 10, 10), nullptr), b(CRect(0, 0, 10, 10), nullptr), c(CRect(0, 0, 10, 10), nullptr);
  // Neighbours stand 300 tenths apart, spread evenly about the top: the first leans 30 degrees
  // counter-clockwise and the last as far clockwise.
  PlaceTextOnArc({&a, &b, &c}, 500, 500, 100, 300, 0);
  EXPECT_EQ(b.GetCenter(), CPoint(500, 400));  // the middle character straight above the centre
  EXPECT_EQ(b.m_angle, 0);
  EXPECT_EQ(a.m_angle, 300);
  EXPECT_EQ(c.m_angle, -300);
}

}  // namespace
}  // namespace pellon
