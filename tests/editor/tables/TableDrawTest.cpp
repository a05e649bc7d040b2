#include <gtest/gtest.h>

#include <QImage>

#include "editor/model/ControlOptions.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

constexpr COLORREF kGuide = platform::RGB(192, 192, 192);

class TableDrawing : public ::testing::Test, public TableFixture {
 protected:
  QImage Paint(CTableFrame& table) {
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    platform::DeviceContext dc(image);
    table.Draw(&view, &dc);
    return image;
  }
  // The pixel of a table-relative point (0.1 mm).
  CPoint Pixel(const CTableFrame& table, int x, int y) {
    CRect r(table.GetLeft() + x, table.GetTop() + y, table.GetLeft() + x, table.GetTop() + y);
    view.MMToPixelRect(r);
    return CPoint(r.left, r.top);
  }
  static bool Dark(const QImage& image, CPoint p) { return qGray(image.pixel(p.x, p.y)) < 128; }
  // Whether any pixel within one pixel of p is dark.
  static bool DarkNear(const QImage& image, CPoint p) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (Dark(image, CPoint(p.x + dx, p.y + dy))) return true;
      }
    }
    return false;
  }
  static bool GuideNear(const QImage& image, CPoint p) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (image.pixel(p.x + dx, p.y + dy) == platform::ToQColor(kGuide).rgb()) return true;
      }
    }
    return false;
  }
  static void HideAllLines(CTableFrame& table) {
    table.SetOuterBorders(nullptr, 0, 0, 0, 0);
    for (CTableCell* cell : table.GetAllCells()) {
      cell->SetLineStyle(nullptr, 5, CTableCell::kRightBorder);
      cell->SetLineStyle(nullptr, 5, CTableCell::kBottomBorder);
    }
  }
};

TEST_F(TableDrawing, TwoByTwoTableDrawsItsInnerLinesAndOuterLine) {
  auto table = Grid(2, 2);
  const QImage image = Paint(*table);
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 200, 40)));   // right border of the left column, row 0
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 200, 120)));  // and row 1
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 100, 80)));   // bottom border of the top row
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 0, 40)));     // outer line, left
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 400, 120)));  // outer line, right
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 100, 40)));  // inside the cells
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 300, 120)));
}

TEST_F(TableDrawing, MergedCellKeepsNeighbourLinesOutOfIt) {
  auto table = Grid(2, 2);
  MergeDown(*table, 0, 0, 2);
  const QImage image = Paint(*table);
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 200, 40)));
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 200, 120)));
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 100, 80)));  // no row line through the merged cell
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 300, 80)));   // the right column still has its own
}

TEST_F(TableDrawing, HiddenLinesShowAsGuidesOnlyWhileSelected) {
  auto table = Grid(2, 2);
  HideAllLines(*table);
  QImage image = Paint(*table);
  EXPECT_FALSE(GuideNear(image, Pixel(*table, 200, 40)));
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 0, 40)));
  view.SelectObj(table.get(), false);
  ASSERT_TRUE(view.IsSelected(table.get()));
  image = Paint(*table);
  EXPECT_TRUE(GuideNear(image, Pixel(*table, 200, 40)));
  EXPECT_TRUE(GuideNear(image, Pixel(*table, 100, 80)));
  EXPECT_FALSE(GuideNear(image, Pixel(*table, 0, 40)));
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 0, 40)));
  view.SelectObj(nullptr, false);
}

TEST_F(TableDrawing, OneSelectedCellIsFramedTwoAreNot) {
  auto table = Grid(2, 2);
  HideAllLines(*table);
  table->AddSelCell(table->GetCell(1, 1));
  QImage image = Paint(*table);
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 300, 80)));
  EXPECT_TRUE(DarkNear(image, Pixel(*table, 205, 120)));  // the frame lies one pixel inside the cell
  table->AddSelCell(table->GetCell(0, 0));
  image = Paint(*table);
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 300, 80)));
}

TEST_F(TableDrawing, NoPrintTableIsAbsentFromThePreview) {
  auto table = Grid(1, 1);
  table->SetNoPrint(true);
  view.m_printPreview = 1;
  const QImage image = Paint(*table);
  view.m_printPreview = 0;
  EXPECT_FALSE(DarkNear(image, Pixel(*table, 0, 40)));
}

// Red cell borders and a red outer line: red in the preview, black when it prints in monochrome.
TEST_F(TableDrawing, MonochromePrintingDrawsColouredLinesBlack) {
  constexpr COLORREF kRed = 0x0000FF;
  auto table = Grid(2, 2);
  table->SetLineColor(nullptr, kRed, 0);
  for (CTableCell* cell : table->GetAllCells()) {
    cell->SetLineColor(nullptr, kRed, CTableCell::kRightBorder);
    cell->SetLineColor(nullptr, kRed, CTableCell::kBottomBorder);
  }
  auto colourNear = [](const QImage& image, CPoint p, QRgb colour) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if ((image.pixel(p.x + dx, p.y + dy) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
      }
    }
    return false;
  };
  const CPoint lines[] = {Pixel(*table, 200, 40), Pixel(*table, 100, 80), Pixel(*table, 0, 40),
                          Pixel(*table, 400, 120)};
  view.m_printPreview = 1;
  for (const bool monochrome : {false, true}) {
    view.m_monochromePrinting = monochrome;
    const QImage image = Paint(*table);
    for (const CPoint& p : lines) {
      EXPECT_EQ(colourNear(image, p, qRgb(255, 0, 0)), !monochrome) << monochrome << " " << p.x << "," << p.y;
      EXPECT_EQ(colourNear(image, p, qRgb(0, 0, 0)), monochrome) << monochrome << " " << p.x << "," << p.y;
    }
  }
  view.m_monochromePrinting = false;
  view.m_printPreview = 0;
}

// An empty cell shows its name in grey while aliases are shown or its show-name flag is set, a cell of a detail
// report what it stands for, the end cell of one its mark; the preview shows none of them.
TEST_F(TableDrawing, EmptyCellsShowTheirCaptionOnTheScreenOnly) {
  CControlOptions control;
  view.SetOcxCtrl(&control);
  auto table = Grid(1, 4, 300, 120);
  CTableCell* named = table->GetCell(0, 0);
  named->m_attrib.FieldName = "BP";
  CTableCell* flagged = table->GetCell(0, 1);
  flagged->m_attrib.FieldName = "HR";
  flagged->SetObjProperty("ShowObjName", "HR", "1");
  CTableCell* report = table->GetCell(0, 2);
  report->m_reportName = "Vitals";
  report->m_fieldName = "Pulse";
  report->SetObjProperty("ShowObjName", "", "1");
  CTableCell* end = table->GetCell(0, 3);
  end->m_reportEnd = 1;
  end->SetObjProperty("ShowObjName", "", "1");
  auto greyIn = [&](const QImage& image, int column) {
    const CPoint from = Pixel(*table, column * 300 + 10, 10);
    const CPoint to = Pixel(*table, column * 300 + 290, 110);
    int grey = 0;
    for (int y = from.y; y < to.y; ++y) {
      for (int x = from.x; x < to.x; ++x) grey += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return grey;
  };
  QImage image = Paint(*table);
  EXPECT_EQ(greyIn(image, 0), 0);  // aliases are not shown and the flag is not set
  EXPECT_GT(greyIn(image, 1), 0);
  EXPECT_GT(greyIn(image, 2), greyIn(image, 1));  // "从表报表:Vitals->Pulse" is longer than "HR"
  EXPECT_GT(greyIn(image, 3), 0);
  control.ShowAlias(true);
  image = Paint(*table);
  EXPECT_GT(greyIn(image, 0), 0);
  view.m_printPreview = 1;
  image = Paint(*table);
  view.m_printPreview = 0;
  for (int column = 0; column < 4; ++column) EXPECT_EQ(greyIn(image, column), 0) << column;
  view.SetOcxCtrl(nullptr);
}

// A cell with a drop-down list shows its button at its right, on the screen and in the preview, not on paper.
TEST_F(TableDrawing, ACellWithADropDownListShowsItsButton) {
  auto table = Grid(1, 2, 300, 120);
  table->GetCell(0, 1)->m_attrib.PopMenu = "|a|b|";
  auto count = [](const QImage& image, QRgb colour, int fromX, int toX) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = fromX; x < toX; ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    }
    return n;
  };
  const int middle = Pixel(*table, 300, 0).x;
  const int right = Pixel(*table, 600, 0).x;
  const QRgb arrow = qRgb(0xD2, 0xD2, 0xD2);
  const QRgb outline = qRgb(0xC6, 0xC6, 0xC6);
  QImage image = Paint(*table);
  EXPECT_GT(count(image, arrow, middle, right), 10);
  EXPECT_GT(count(image, outline, middle, right), 20);
  EXPECT_EQ(count(image, arrow, 0, middle), 0);  // the cell without a list has none
  // The arrow stands in the right quarter of the cell.
  EXPECT_EQ(count(image, arrow, middle, (middle + 3 * right) / 4), 0);
  view.m_printPreview = 1;
  EXPECT_GT(count(Paint(*table), arrow, middle, right), 10);
  view.m_printPreview = 0;
  QImage paper(1200, 1200, QImage::Format_RGB32);
  paper.fill(qRgb(255, 255, 255));
  platform::DeviceContext dc(paper);
  dc.SetPrinting(true);
  table->Draw(&view, &dc);
  EXPECT_EQ(count(paper, arrow, 0, paper.width()), 0);
  EXPECT_EQ(count(paper, outline, 0, paper.width()), 0);
}

TEST_F(TableDrawing, HitTestOfferstheBandAroundTheTable) {
  auto table = Grid(2, 2);
  const CRect r = table->GetRect();
  const int five = view.PixelToMM(5);
  EXPECT_EQ(table->HitTest(&view, r.left + 200, r.top + 80, false), 0);
  EXPECT_EQ(table->HitTest(&view, r.left - five, r.top + 40, false), 2000);
  EXPECT_EQ(table->HitTest(&view, r.left + 100, r.bottom + five, false), 2000);
  EXPECT_EQ(table->HitTest(&view, r.left - 200, r.top + 40, false), 0);
}

TEST_F(TableDrawing, GridLinesUnderThePointer) {
  auto table = Grid(2, 2);
  int kind = 0;
  bool shift = false;
  const int one = view.PixelToMM(1);
  const int two = view.PixelToMM(2);
  EXPECT_EQ(table->HitRowLine(&view, 100, one, kind, shift), nullptr);        // the table's own top edge
  EXPECT_EQ(table->HitRowLine(&view, 100, 160 - one, kind, shift), nullptr);  // the table's own bottom edge
  EXPECT_EQ(table->HitRowLine(&view, 100, 80 - two, kind, shift), table->GetCell(0, 0));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(table->HitRowLine(&view, 100, 80 + two, kind, shift), table->GetCell(1, 0));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(table->m_dragRow, 1);
  EXPECT_EQ(table->HitColLine(&view, 200 + two, 40, kind, shift), table->GetCell(0, 1));
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(table->HitColLine(&view, 100, 40, kind, shift), nullptr);
  EXPECT_EQ(table->CellFromPoint(&view, 399, 159), table->GetCell(1, 1));
  EXPECT_EQ(table->CellFromPoint(&view, 400, 10), nullptr);
}

}  // namespace
}  // namespace pellon
