/*
 * Pins down how lines and arrow lines are stored, measured, hit, written as XML and painted. The
 * archive tests compare stored bytes with records written out by hand, then load both the current
 * and the older schema. Geometry, text and XML are tested without a document or view, while the
 * painting tests draw through a view onto an image and probe single pixels. A line's rectangle
 * doubles as its start and end point, so many expectations depend on it not being normalised.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "editor/model/XmlDoc.h"
#include "editor/drawing/Line.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

TEST(LineArchive, RecordsOfBothSchemas) {
  // The start lies to the right of the end, so normalising the rectangle on the way in or out
  // would swap the two and fail the start point check.
  CLine line(nullptr, CRect(500, 40, 100, 300), nullptr);
  line.SetLineColor(nullptr, 0x00FF00, 0);
  ArchiveBytes expected;
  expected.NewClass("CLine", 2001).Rect(500, 40, 100, 300).I32(0).I32(0);
  expected.I32(0).I32(0x00FF00).I32(2).I16(0).I32(25).I32(0).I32(25).I32(0);
  const std::string bytes = test::StoreObject(line);
  EXPECT_EQ(bytes, expected.Bytes());
  auto back = test::LoadObject<CLine>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->StartPoint(), CPoint(500, 40));  // the direction is kept
  EXPECT_EQ(back->GetLineColor(0), 0x00FF00u);

  ArchiveBytes old;
  // The older record ends after style, colour and width. Its width 9 has to survive as stored, not
  // be replaced by one derived from style 1.
  old.NewClass("CLine", 2000).Rect(1, 2, 3, 4).I32(0).I32(0).I32(1).I32(7).I32(9);
  auto oldLine = test::LoadObject<CLine>(old.Bytes());
  ASSERT_NE(oldLine, nullptr);
  EXPECT_EQ(oldLine->GetLineStyle(0), 1);
  EXPECT_EQ(oldLine->GetLineWidth(0), 9);
}

TEST(LineArchive, ArrowLineRecords) {
  CArrowLine arrow(nullptr, CRect(0, 0, 100, 100), nullptr);
  arrow.m_startType = 6;
  arrow.m_endType = 9;
  arrow.SetWrapType(1);
  ArchiveBytes expected;
  expected.NewClass("CArrowLine", 2001).Rect(0, 0, 100, 100).I32(0).I32(0);
  expected.I32(0).I32(0).I32(2).I32(6).I32(9).I16(1).I32(25).I32(0).I32(25).I32(0);
  EXPECT_EQ(test::StoreObject(arrow), expected.Bytes());

  ArchiveBytes old;
  // The older record stops after the two end types, so the wrap type is not in it and has to come
  // back as 0.
  old.NewClass("CArrowLine", 2000).Rect(0, 0, 100, 100).I32(0).I32(0).I32(0).I32(0).I32(2).I32(1).I32(3);
  auto back = test::LoadObject<CArrowLine>(old.Bytes());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_startType, 1);
  EXPECT_EQ(back->m_endType, 3);
  EXPECT_EQ(back->GetWrapType(), 0);
}

TEST(LineGeometry, BoundsHandlesAndStyleWidths) {
  CLine vertical(nullptr, CRect(100, 500, 100, 50), nullptr);
  // The bounds are normalised although the line runs upwards, and the zero width is widened by one
  // unit to the left, so the box is not empty.
  EXPECT_EQ(vertical.GetBoundRect(), CRect(99, 50, 100, 500));
  // Starts as true so that the false below must have been written by the call. The next call then
  // has to turn it back to true.
  bool exists = true;
  vertical.GetHandle(nullptr, 3, &exists);
  EXPECT_FALSE(exists);
  EXPECT_EQ(vertical.GetHandle(nullptr, 1, &exists), CPoint(100, 500));
  EXPECT_TRUE(exists);

  CArrowLine arrow(nullptr, CRect(300, 200, 100, 100), nullptr);
  EXPECT_EQ(arrow.GetBoundRect(), CRect(100, 100, 300, 200));
  arrow.m_endType = 1;
  // The head enlarges the box by 8 units on each side: 100 - 8 = 92 and 300 + 8 = 308.
  EXPECT_EQ(arrow.GetBoundRect(), CRect(92, 92, 308, 208));

  struct Case {
    int style;
    int width;
  };
  // Choosing a style also sets the width. Neighbouring cases expect different widths, so one left
  // over from the previous style would be noticed.
  for (const Case c : {Case{101, 8}, Case{0, 2}, Case{100, 4}, Case{102, 10}, Case{3, 2}}) {
    arrow.SetLineStyle(nullptr, c.style, 0);
    EXPECT_EQ(arrow.GetLineWidth(0), c.width) << c.style;
  }
}

TEST(LineGeometry, HandlesMoveTheirEnds) {
  struct Case {
    int handle;
    CRect expected;
  };
  // Odd handles up to 7 are corners and move two coordinates, even ones up to 8 move a single one:
  // handle 2 changes only the left, handle 4 only the bottom. Handle 12 acts like 1, the start
  // point.
  const Case cases[] = {{1, CRect(7, 8, 100, 200)}, {2, CRect(7, 0, 100, 200)}, {3, CRect(7, 0, 100, 8)},
                        {4, CRect(0, 0, 100, 8)},   {5, CRect(0, 0, 7, 8)},     {6, CRect(0, 0, 7, 200)},
                        {7, CRect(0, 8, 7, 200)},   {8, CRect(0, 8, 100, 200)}, {12, CRect(7, 8, 100, 200)}};
  for (const Case& c : cases) {
    CLine line(nullptr, CRect(0, 0, 100, 200), nullptr);
    line.MoveHandleTo(c.handle, 7, 8, nullptr);
    EXPECT_EQ(line.GetRect(), c.expected) << c.handle;
  }
  CLine locked(nullptr, CRect(0, 0, 100, 200), nullptr);
  locked.SetLock(CBasicObj::kLocked);
  locked.MoveHandleTo(5, 7, 8, nullptr);
  EXPECT_EQ(locked.GetRect(), CRect(0, 0, 100, 200));
}

TEST(LineGeometry, HitTestByPointAndByArea) {
  CLine line(nullptr, CRect(0, 0, 1000, 1000), nullptr);
  struct Case {
    CRect probe;
    bool hit;
  };
  // The line is the diagonal, so a probe 2 units below it is about 1.4 away and one 20 units below
  // about 14. The one-unit probes test distance, the larger ones whether an end point lies inside.
  const Case cases[] = {
      {CRect(500, 502, 501, 503), true},     // a point beside the line
      {CRect(500, 520, 501, 521), false},    // a point farther than 3 units
      {CRect(900, 1100, 1100, 900), true},   // an area holding the end point (normalised)
      {CRect(400, 400, 600, 600), false},    // an area that the line crosses without an end point
  };
  for (const Case& c : cases) EXPECT_EQ(line.IntersectsRect(nullptr, &c.probe), c.hit) << c.probe.top;
}

TEST(LineText, PositionAndLength) {
  CLine line(nullptr, CRect(100, 200, 400, 600), nullptr);
  // Coordinates are printed divided by ten. The length comes from the steps 300 and 400: their
  // hypotenuse is 500, printed as 50.0.
  EXPECT_EQ(line.GetPosSizeText(), "\xC6\xF0\xB5\xE3:( 10.0, 20.0), \xD6\xD5\xB5\xE3:( 40.0, 60.0), "
                                   "\xB3\xA4\xB6\xC8: 50.0 (\xBA\xC1\xC3\xD7)");
}

TEST(LineXml, DefaultArrowLineWritesNoAttributesAndReadsBack) {
  CArrowLine arrow(nullptr, CRect(10, 20, 110, 20), nullptr);
  std::string out;
  arrow.WriteXml(out, 1);
  EXPECT_EQ(out, "\t<Line>\r\n\t<BasicObj Left=\"10\" Top=\"20\" Width=\"100\" Height=\"0\">\r\n\t</BasicObj>\r\n"
                 "\t</Line>\r\n");
}

TEST(LineXml, AttributesAreWrittenAndRead) {
  CArrowLine arrow(nullptr, CRect(10, 20, 110, 220), nullptr);
  arrow.SetLineStyle(nullptr, 101, 0);
  arrow.SetLineColor(nullptr, 0x0000FF, 0);
  arrow.m_startType = 3;
  std::string out;
  arrow.WriteXml(out, 0);
  // The width 8 was never set directly; it follows from style 101. The end point type still has
  // its default and is left out.
  EXPECT_NE(out.find("<Line LineType=\"101\" LineWidth=\"8\" LineColor=\"255\" StartPointType=\"3\">"),
            std::string::npos)
      << out;

  CXmlDoc xml;
  // The colour may be a name; red is the low byte, 0xFF. Width and height are added to the
  // position: 5 + 70 = 75 and 6 + 80 = 86.
  ASSERT_TRUE(xml.SetDocText("<Line LineColor=\"red\" StartPointType=\"3\" LineWidth=\"\">"
                             "<BasicObj Left=\"5\" Top=\"6\" Width=\"70\" Height=\"80\"/></Line>"));
  ASSERT_TRUE(xml.FindElement("Line"));
  CArrowLine read(nullptr, CRect(0, 0, 0, 0), nullptr);
  read.ReadLineXml(nullptr, &xml);
  EXPECT_EQ(read.GetLineColor(0), 0xFFu);
  EXPECT_EQ(read.m_startType, 3);
  EXPECT_EQ(read.GetLineWidth(0), 2);  // an empty attribute counts as absent
  EXPECT_EQ(read.GetRect(), CRect(5, 6, 75, 86));
}

TEST(LineXml, ReportLineChildrenSetTheCoordinates) {
  CXmlDoc xml;
  // Unlike BasicObj, these children give the right and bottom edges themselves, not a size. The
  // unknown child has to be passed over.
  ASSERT_TRUE(xml.SetDocText("<Page><ReportLine><Left>1</Left><Top>2</Top><Right>30</Right><Bottom>40</Bottom>"
                             "<Other>9</Other></ReportLine></Page>"));
  ASSERT_TRUE(xml.FindElement("Page"));
  ASSERT_TRUE(xml.FindChildElement("ReportLine"));
  CLine line(nullptr, CRect(0, 0, 0, 0), nullptr);
  line.ReadReportLineXml(&xml);
  EXPECT_EQ(line.GetRect(), CRect(1, 2, 30, 40));
  EXPECT_EQ(xml.GetElementName(), "Page");  // the reader leaves the element again
}

// The document is declared before the view because the view is built with its address and has to
// be destroyed first.
class LinePainting : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewDocument(); }
  CPellonData doc;
  CTableView view{&doc};
};

TEST_F(LinePainting, LineIsDrawnBetweenItsPoints) {
  CLine line(nullptr, CRect(100, 300, 700, 300), nullptr);  // pixels 38..265 on row 113
  line.SetLineColor(nullptr, 0x0000FF, 0);
  const QImage image = test::PaintObject(line, view);
  EXPECT_TRUE(test::IsColor(image, 150, 113, 0x0000FF));
  EXPECT_TRUE(test::IsWhite(image, 150, 120));
  EXPECT_TRUE(test::IsWhite(image, 280, 113));
}

TEST_F(LinePainting, MonochromePrintingBlackensTheLineButNotTheMarkers) {
  CArrowLine arrow(nullptr, CRect(100, 300, 700, 300), nullptr);
  arrow.SetLineColor(nullptr, 0x0000FF, 0);
  arrow.m_endType = 9;  // a circle of 8 widths (1.6 mm, 6 pixels) at the end
  view.m_monochromePrinting = true;
  view.m_printPreview = 1;
  const QImage image = test::PaintObject(arrow, view);
  EXPECT_LT(qGray(image.pixel(150, 113)), 60);
  EXPECT_FALSE(test::IsColor(image, 150, 113, 0x0000FF));
  // Two rows above the line and inside the circle's radius of 3 pixels, so this probes the marker,
  // not the line.
  EXPECT_TRUE(test::IsColor(image, 265, 111, 0x0000FF));
}

// The end point moves 10 pixels right (to x 123) and the end head, its tip there, opens back toward the start.
TEST_F(LinePainting, ZeroLengthArrowHeadSitsTenPixelsRight) {
  CArrowLine arrow(nullptr, CRect(300, 300, 300, 300), nullptr);
  arrow.m_endType = 1;
  arrow.SetLineColor(nullptr, 0x0000FF, 0);
  const QImage image = test::PaintObject(arrow, view);
  int nearTip = 0;
  int beyondTip = 0;
  for (int y = 100; y < 128; ++y) {
    for (int x = 100; x < 140; ++x) {
      if (!test::IsColor(image, x, y, 0x0000FF)) continue;
      // Column 124 still counts as the tip, leaving one pixel of tolerance beyond x 123.
      if (x > 124) ++beyondTip;
      if (x >= 118 && x <= 124) ++nearTip;
    }
  }
  EXPECT_GT(nearTip, 5);
  EXPECT_EQ(beyondTip, 0);
}

TEST(LineMenus, PropertiesItem) {
  QMenu menu;
  CArrowLine arrow(nullptr, CRect(0, 0, 10, 10), nullptr);
  arrow.AppendContextMenu(nullptr, &menu);
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions()[1]->text(), QString::fromUtf8("直线属性(&O)..."));
}

}  // namespace
}  // namespace pellon
