/*
 * Checks the rectangle family: figures of several kinds, plain rectangles and data bars. Archive
 * tests append a shape's own fields to a common filled-object part and compare bytes or load the
 * result. Handle, geometry and hit tests work on bare shapes without a document or view, while
 * painting tests render through a view and sample single pixels. Expected pixel positions follow
 * from the scale at 96 dpi, so changing a shape's rectangle means recomputing the sampled points.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/Rectangle.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// The filled-object part of a shape at (10, 20)-(110, 220) with no fill.
ArchiveBytes FilledPart(std::string_view className, unsigned schema) {
  // The caller goes on appending the fields of its own class to the returned builder, so the order
  // of those calls is the record layout.
  ArchiveBytes bytes;
  bytes.NewClass(className, schema).Rect(10, 20, 110, 220).I32(0).I32(0).I32(1);
  return bytes;
}

TEST(DrawRectArchive, NewestRecordHoldsKindCornersLineWrapAndName) {
  CDrawRect shape(nullptr, CRect(10, 20, 110, 220));
  shape.m_kind = CDrawRect::kRoundRect;
  shape.m_corner = CPoint(30, 40);
  shape.m_line = ShapeLine{100, 0x0000FF, 7};
  shape.SetWrapType(2);
  shape.SetWrapMargins(CRect(1, 2, 3, 4));
  shape.SetObjName("shape1");
  ArchiveBytes expected = FilledPart("CDrawRect", 2002);
  // The order is kind, corner, line style, colour and width, then wrap type, four margins and the
  // name. The distinct values make a swapped pair visible.
  expected.U16(1).I32(30).I32(40).I32(100).I32(0x0000FF).I32(7).I16(2).I32(1).I32(2).I32(3).I32(4).Str("shape1");
  const std::string bytes = test::StoreObject(shape);
  EXPECT_EQ(bytes, expected.Bytes());

  auto back = test::LoadObject<CDrawRect>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_kind, CDrawRect::kRoundRect);
  EXPECT_EQ(back->m_corner, CPoint(30, 40));
  EXPECT_EQ(back->GetLineStyle(0), 100);
  EXPECT_EQ(back->GetLineColor(0), 0x0000FFu);
  EXPECT_EQ(back->GetLineWidth(0), 7);
  EXPECT_EQ(back->GetWrapType(), 2);
  EXPECT_EQ(back->GetWrapMargins(), CRect(1, 2, 3, 4));
  EXPECT_EQ(back->GetObjName(), "shape1");
}

TEST(DrawRectArchive, OlderSchemasLeaveWrapAndNameAtDefaults) {
  // Taken from a fresh shape, so the test holds whatever the default margins are.
  const CRect defaultMargins = CDrawRect().GetWrapMargins();
  ArchiveBytes schema2000 = FilledPart("CDrawRect", 2000);
  // Schema 2000 ends after the line fields. Schema 2001, further down, adds the wrap type and
  // margins, and 2002 adds the name.
  schema2000.U16(5).I32(50).I32(50).I32(0).I32(0).I32(2);
  auto old = test::LoadObject<CDrawRect>(schema2000.Bytes());
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_kind, CDrawRect::kStar5);
  EXPECT_EQ(old->GetWrapType(), 0);
  EXPECT_EQ(old->GetWrapMargins(), defaultMargins);
  EXPECT_EQ(old->GetObjName(), "");

  ArchiveBytes schema2001 = FilledPart("CDrawRect", 2001);
  schema2001.U16(2).I32(50).I32(50).I32(0).I32(0).I32(2).I16(1).I32(5).I32(6).I32(7).I32(8);
  auto middle = test::LoadObject<CDrawRect>(schema2001.Bytes());
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->GetWrapType(), 1);
  EXPECT_EQ(middle->GetWrapMargins(), CRect(5, 6, 7, 8));
  EXPECT_EQ(middle->GetObjName(), "");
}

TEST(DrawRectArchive, KindAboveTenLoadsAndDrawsNothing) {
  ArchiveBytes bytes = FilledPart("CDrawRect", 2002);
  // The known kinds run from 0 to 10. Loading must accept 12 rather than refuse the record, and
  // painting must then leave the image white; one pixel in four is sampled in both directions.
  bytes.U16(12).I32(50).I32(50).I32(0).I32(0).I32(2).I16(0).I32(0).I32(0).I32(0).I32(0).Str("");
  auto shape = test::LoadObject<CDrawRect>(bytes.Bytes());
  ASSERT_NE(shape, nullptr);
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  const QImage image = test::PaintObject(*shape, view);
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) ASSERT_TRUE(test::IsWhite(image, x, y)) << x << "," << y;
  }
}

TEST(RectangleArchive, RecordsOfPlainAndDataRectangles) {
  CRectangle plain(nullptr, CRect(10, 20, 110, 220));
  plain.SetObjName("r");
  EXPECT_EQ(plain.GetFillColor(), 0xFFFFFFu);
  EXPECT_TRUE(plain.IsNoFill());
  ArchiveBytes expected = FilledPart("CRectangle", 2002);
  // Unlike CDrawRect, this record has no kind or corner: the line fields follow the filled part
  // directly.
  expected.I32(0).I32(0).I32(1).I16(0).I32(25).I32(0).I32(25).I32(0).Str("r");
  EXPECT_EQ(test::StoreObject(plain), expected.Bytes());

  struct Case {
    int barKind;
    bool hasMarker;
  };
  // Only bar kinds 5 and 6 store the marker kind. With kinds 0 and 1 the value 3 set below is not
  // written, so the loaded bar shows the default 1.
  for (const Case c : {Case{1, false}, Case{5, true}, Case{6, true}, Case{0, false}}) {
    CDataRectangle bar(nullptr, CRect(10, 20, 110, 220));
    bar.SetNoFill(nullptr, true);  // keep the filled part short
    bar.SetNumberValue(2.5);
    bar.m_cellRef = "SHEET1!T1!A1";
    bar.m_barKind = c.barKind;
    bar.m_markerKind = 3;
    ArchiveBytes data = FilledPart("CDataRectangle", 2000);
    // The eight raw bytes are 2.5 as a little-endian double. The explicit length is needed because
    // a string built from the literal alone would end at its first zero byte.
    data.I32(0).I32(0).I32(1).Raw(std::string("\0\0\0\0\0\0\x04\x40", 8)).Str("SHEET1!T1!A1").I32(c.barKind).I32(1);
    if (c.hasMarker) data.I32(3);
    const std::string bytes = test::StoreObject(bar);
    EXPECT_EQ(bytes, data.Bytes()) << c.barKind;
    auto back = test::LoadObject<CDataRectangle>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->GetNumberValue(), 2.5);
    EXPECT_EQ(back->m_cellRef, "SHEET1!T1!A1");
    EXPECT_EQ(back->m_barKind, c.barKind);
    EXPECT_EQ(back->m_markerKind, c.hasMarker ? 3 : 1);
  }
}

int HandleCount(const CDrawRect& shape) {
  int count = 0;
  for (int n = 1; n <= 9; ++n) {
    bool exists = false;
    // GetHandle reports through the flag whether a handle with this number exists; the returned
    // point does not matter here.
    shape.GetHandle(nullptr, n, &exists);
    count += exists ? 1 : 0;
  }
  return count;
}

TEST(DrawRectHandles, RoundedRectangleAndCrossHaveANinthHandle) {
  for (int kind = 0; kind <= 10; ++kind) {
    CDrawRect shape(nullptr, CRect(0, 0, 1000, 600));
    shape.m_kind = kind;
    const bool corner = kind == CDrawRect::kRoundRect || kind == CDrawRect::kCross;
    EXPECT_EQ(HandleCount(shape), corner ? 9 : 8) << kind;
  }
  CDrawRect line(nullptr, CRect(0, 0, 1000, 600));
  line.m_kind = CDrawRect::kDiagonal;
  // On a diagonal, handle 8 lies at the bottom right corner, where handle 5 is on a rectangle. The
  // flag pointer may be null.
  EXPECT_EQ(line.GetHandle(nullptr, 8, nullptr), CPoint(1000, 600));
}

TEST(DrawRectHandles, CornerHandleStopsAtCentreAndOneInsideTheEdge) {
  struct Case {
    int kind;
    CPoint drag;
    CPoint corner;
  };
  // For a rounded rectangle the corner is twice the distance from the right and bottom edges:
  // (900, 500) gives 2 * 100 and 2 * 100. For a cross it is the plain distance: (800, 450) gives
  // 200 and 150. The drag is first limited to the range from the centre to one unit inside the
  // edges, so (2000, 900) counts as (999, 599) and gives (2, 2).
  const Case cases[] = {
      {CDrawRect::kRoundRect, CPoint(100, 100), CPoint(1000, 600)},  // past the centre: the whole width and height
      {CDrawRect::kRoundRect, CPoint(2000, 900), CPoint(2, 2)},      // beyond the edges: one unit inside
      {CDrawRect::kRoundRect, CPoint(900, 500), CPoint(200, 200)},
      {CDrawRect::kCross, CPoint(800, 450), CPoint(200, 150)},
      {CDrawRect::kCross, CPoint(0, 0), CPoint(500, 300)},
  };
  for (const Case& c : cases) {
    CDrawRect shape(nullptr, CRect(0, 0, 1000, 600));
    shape.m_kind = c.kind;
    shape.MoveHandleTo(CDrawRect::kCornerHandle, c.drag.x, c.drag.y, nullptr);
    EXPECT_EQ(shape.m_corner, c.corner) << c.kind << " " << c.drag.x;
    EXPECT_EQ(shape.GetRect(), CRect(0, 0, 1000, 600));
  }
}

TEST(DrawRectHandles, StarsAndCrossesBecomeSquareByTheirDiagonalHandles) {
  struct Case {
    int kind;
    int handle;
    CRect expected;
  };
  // The longer side wins. Dragging handle 5 of the star to (1200, 500) would give 1200 by 500, so
  // the height becomes 1200. Handle 1 of the cross makes the width 1100, and the bottom edge moves
  // down to match while the top stays at 0.
  const Case cases[] = {
      {CDrawRect::kStar5, 5, CRect(0, 0, 1200, 1200)},
      {CDrawRect::kCross, 1, CRect(-100, 0, 1000, 1100)},
      {CDrawRect::kStar4, 6, CRect(0, 0, 1200, 600)},  // an edge handle leaves any rectangle
      {CDrawRect::kRect, 5, CRect(0, 0, 1200, 500)},
  };
  for (const Case& c : cases) {
    CDrawRect shape(nullptr, CRect(0, 0, 1000, 600));
    shape.m_kind = c.kind;
    const CPoint to = c.handle == 5 ? CPoint(1200, 500) : c.handle == 1 ? CPoint(-100, 0) : CPoint(1200, 300);
    shape.MoveHandleTo(c.handle, to.x, to.y, nullptr);
    EXPECT_EQ(shape.GetRect(), c.expected) << c.kind;
  }
}

TEST(DrawRectHandles, LockedShapeDoesNotMove) {
  CDrawRect shape(nullptr, CRect(0, 0, 1000, 600));
  // Without the lock this drag would enlarge the shape, since handle 5 is the bottom right corner.
  shape.SetLock(CBasicObj::kLocked);
  shape.MoveHandleTo(5, 2000, 2000, nullptr);
  EXPECT_EQ(shape.GetRect(), CRect(0, 0, 1000, 600));
}

TEST(DrawRectHandles, ResizedCrossKeepsItsArmProportions) {
  CDrawRect shape(nullptr, CRect(0, 0, 2000, 1000));
  shape.m_kind = CDrawRect::kCross;
  shape.m_corner = CPoint(500, 250);
  shape.SetRectRaw(0, 0, 1000, 500);
  // OnRectChanged receives the old rectangle, so the new one must already be set. Each part of the
  // corner is scaled by its own axis: 500 * 1000 / 2000 = 250 and 250 * 500 / 1000 = 125.
  shape.OnRectChanged(nullptr, 0, 0, 2000, 1000);
  EXPECT_EQ(shape.m_corner, CPoint(250, 125));
}

TEST(DrawRectGeometry, FivePointedStarOnASquare) {
  const std::vector<CPoint> points = CDrawRect::StarPoints(CRect(0, 0, 1000, 1000), 5);
  // Five outer and five inner points alternate, and the first is repeated at the end to close the
  // outline.
  ASSERT_EQ(points.size(), 11u);
  EXPECT_EQ(points.front(), CPoint(500, -1));  // straight up on the rectangle grown by one
  EXPECT_EQ(points.back(), points.front());
  // Points i and 10 - i lie equally far left and right of x = 500, so their x values add up to
  // 1000.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(points[i].x + points[10 - i].x, 1000) << i;  // mirror image
  // The inner points lie at 47 percent of the way between the centre and the outer edges' midpoints.
  EXPECT_LT(std::abs(points[1].x - 500), 200);
  const std::vector<CPoint> four = CDrawRect::StarPoints(CRect(0, 0, 1000, 1000), 4);
  ASSERT_EQ(four.size(), 9u);
  // With four tips, index 4 is the tip opposite the first one, one unit below the rectangle.
  EXPECT_EQ(four[4], CPoint(500, 1001));
}

TEST(DrawRectHitTest, FiguresAnswerOnlyInsideTheirOutline) {
  struct Case {
    int kind;
    CRect probe;
    bool hit;
  };
  // With a corner of 300 by 300 the rounding reaches 150 units along each edge, so a probe at the
  // very corner misses while one at y = 250 on the left edge hits. The diagonal runs from top left
  // to bottom right: it passes (500, 300) and stays far from the top right corner.
  const Case cases[] = {
      {CDrawRect::kEllipse, CRect(0, 0, 50, 50), false},
      {CDrawRect::kEllipse, CRect(480, 280, 520, 320), true},
      {CDrawRect::kRoundRect, CRect(0, 0, 10, 10), false},
      {CDrawRect::kRoundRect, CRect(0, 250, 10, 260), true},
      {CDrawRect::kDiagonal, CRect(900, 0, 990, 50), false},
      {CDrawRect::kDiagonal, CRect(495, 295, 505, 305), true},
      {CDrawRect::kRect, CRect(0, 0, 10, 10), true},
      {CDrawRect::kEllipse, CRect(2000, 2000, 2100, 2100), false},
  };
  for (const Case& c : cases) {
    CDrawRect shape(nullptr, CRect(0, 0, 1000, 600));
    shape.m_kind = c.kind;
    shape.m_corner = CPoint(300, 300);
    EXPECT_EQ(shape.IntersectsRect(nullptr, &c.probe), c.hit) << c.kind << " " << c.probe.left;
  }
}

class ShapePainting : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewDocument(); }
  // The document is declared before the view because the view is built from its address. Members
  // are destroyed in reverse, so the view goes first.
  CPellonData doc;
  CTableView view{&doc};
};

// At 96 dpi and 100 percent, 100 units (0.1 mm) round to 38 pixels.
TEST_F(ShapePainting, FilledRectangleWithBorder) {
  CRectangle rect(nullptr, CRect(100, 100, 600, 400));  // pixels 38..227 x 38..151
  rect.SetNoFill(nullptr, false);
  rect.SetFillColor(nullptr, 0x0000FF);
  rect.SetLineColor(nullptr, 0xFF0000, 0);
  const QImage image = test::PaintObject(rect, view);
  EXPECT_TRUE(test::IsColor(image, 130, 95, 0x0000FF));
  EXPECT_TRUE(test::IsColor(image, 38, 95, 0xFF0000));
  EXPECT_TRUE(test::IsWhite(image, 30, 95));
  EXPECT_TRUE(test::IsWhite(image, 240, 95));

  // Line style 5 means no line: the pixel that showed the border now shows the fill.
  rect.SetLineStyle(nullptr, 5, 0);
  const QImage noLine = test::PaintObject(rect, view);
  EXPECT_TRUE(test::IsColor(noLine, 38, 95, 0x0000FF));
}

TEST_F(ShapePainting, EllipseFillsItsInsideOnly) {
  CDrawRect ellipse(nullptr, CRect(100, 100, 600, 400));
  ellipse.m_kind = CDrawRect::kEllipse;
  ellipse.SetNoFill(nullptr, false);
  ellipse.SetFillColor(nullptr, 0x00FF00);
  const QImage image = test::PaintObject(ellipse, view);
  EXPECT_TRUE(test::IsColor(image, 131, 94, 0x00FF00));
  EXPECT_TRUE(test::IsWhite(image, 40, 40));  // the corner lies outside the ellipse
}

TEST_F(ShapePainting, RectangleKindDrawsOutlineWithoutFill) {
  CDrawRect shape(nullptr, CRect(100, 100, 600, 400));
  shape.SetNoFill(nullptr, false);
  shape.SetFillColor(nullptr, 0x00FF00);
  const QImage image = test::PaintObject(shape, view);
  // The fill is switched on, yet a CDrawRect left at its default kind paints only the outline. The
  // CRectangle above does fill its inside.
  EXPECT_TRUE(test::IsWhite(image, 131, 94));
  EXPECT_LT(qGray(image.pixel(38, 94)), 128);
}

TEST_F(ShapePainting, CylinderDrawsItsOutlineEvenWithoutLine) {
  CDrawRect cylinder(nullptr, CRect(100, 100, 600, 400));
  cylinder.m_kind = CDrawRect::kCylinder;
  cylinder.SetLineStyle(nullptr, 5, 0);
  const QImage image = test::PaintObject(cylinder, view);
  int dark = 0;
  // Counts the rows in which either pixel column at the left edge is dark, so rounding of the edge
  // by one pixel does not matter.
  for (int y = 30; y < 160; ++y) dark += qGray(image.pixel(37, y)) < 128 || qGray(image.pixel(38, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 20);
  EXPECT_TRUE(test::IsWhite(image, 110, 100));  // no fill inside
}

TEST_F(ShapePainting, NoPrintShapeIsLeftOutWhilePreviewing) {
  CDrawRect shape(nullptr, CRect(100, 100, 600, 400));
  shape.SetNoPrint(true);
  // The no-print setting takes effect in the preview too, so the left edge stays white.
  view.m_printPreview = 1;
  const QImage image = test::PaintObject(shape, view);
  EXPECT_TRUE(test::IsWhite(image, 38, 94));
}

TEST_F(ShapePainting, PointMarkerWithoutKindDrawsNothing) {
  CDataRectangle bar(nullptr, CRect(100, 100, 600, 400));
  bar.SetFillColor(nullptr, 0x000000);
  bar.m_barKind = 5;
  // Marker kinds 0 and 4 paint nothing, while kind 1 below covers the same pixel. That pixel is
  // near the middle of the bar's top edge, where the marker sits.
  for (int marker : {0, 4}) {
    bar.m_markerKind = marker;
    const QImage image = test::PaintObject(bar, view);
    EXPECT_TRUE(test::IsWhite(image, 131, 37)) << marker;
  }
  bar.m_markerKind = 1;
  EXPECT_TRUE(test::IsColor(test::PaintObject(bar, view), 131, 37, 0x000000));
}

TEST(ShapeMenus, PropertiesItemCarriesTheCaption) {
  QMenu menu;
  CDrawRect shape(nullptr, CRect(0, 0, 10, 10));
  shape.AppendContextMenu(nullptr, &menu);
  // The shape adds a separator and one item, and accepts a null view.
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_TRUE(menu.actions()[0]->isSeparator());
  EXPECT_EQ(menu.actions()[1]->text(), QString::fromUtf8("对象属性(&O)..."));
  EXPECT_EQ(menu.actions()[1]->data().toInt(), 33158);
}

TEST(ShapeCopies, CloneCopiesSettingsButNotTheName) {
  CDrawRect shape(nullptr, CRect(0, 0, 100, 100));
  shape.m_kind = CDrawRect::kCone;
  shape.m_corner = CPoint(7, 8);
  shape.m_line = ShapeLine{2, 0x123456, 9};
  shape.SetObjName("named");
  // Clone hands over ownership, so the copy is held by the base pointer and only viewed through
  // the cast.
  std::unique_ptr<CBasicObj> copy(shape.Clone());
  auto* clone = dynamic_cast<CDrawRect*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_kind, CDrawRect::kCone);
  EXPECT_EQ(clone->m_corner, CPoint(7, 8));
  EXPECT_EQ(clone->GetLineColor(0), 0x123456u);
  EXPECT_EQ(clone->GetObjName(), "");
}

}  // namespace
}  // namespace pellon
