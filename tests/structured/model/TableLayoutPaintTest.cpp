/*
 * Checks how tables are measured and painted. The layout half builds small grids, adds cell lines
 * or fixes row heights, runs the layout with the engine's measuring context and reads back
 * heights, row slices and line breaks. The painting half draws a laid-out table into a white image
 * in memory and samples single pixels. Layout comes before drawing in each painting test, because
 * the borders follow the measured row heights. The table's draw calls take the top before the
 * left, while the pixel helpers take x before y, so a table drawn at (20, 30) has its corner at
 * pixel (30, 20).
 */
#include <gtest/gtest.h>

#include <QImage>

#include "TableFixture.h"
#include "platform/gdi/DeviceContext.h"

using namespace structured;
using namespace structured::test;

namespace {

// Fills the image because a new QImage has undefined contents, and the tests rely on white
// wherever nothing was drawn. 3780 dots per metre is 96 DPI (3780 x 0.0254 = 96.01), so drawing
// and measuring use the same scale.
QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// Both pixel tests compare exact colours. A grey such as the guide lines' 192 counts as neither
// white nor black.
bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }
bool IsBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// Turns the four first cells' order (0,1,0,1) (1,2,0,1) (0,1,1,2) ... into one cell over column 0, rows 0..rows-1.
void MergeFirstColumn(CTableObj* table, int rows) {
  // Runs from the last cell down so that a removal does not shift the indexes still to visit, and
  // stops before cell 0, which becomes the merged cell. In a 2 x 2 table only cell 2 (0,1,1,2)
  // goes, which leaves the two cells of column 1 at indexes 1 and 2.
  for (int i = table->GetCellCount() - 1; i > 0; --i) {
    CCellObj* cell = table->GetCellAt(i);
    if (cell->leftAttach == 0) table->RemoveCell(cell);
  }
  // The end coordinates are exclusive: 0, 1, 0, rows covers column 0 and rows 0 to rows-1.
  table->GetCellAt(0)->ReadSpans(0, 1, 0, rows);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Row heights

TEST(TableLayout, ARowIsAsHighAsItsHighestOneRowCell) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 3, 80);
  // Only the middle cell gets a second line, so it alone decides the row height. The content
  // heights of the others stay at one line.
  AddCellLine(table->GetCellAt(1), "second");
  table->CalcLayout(record.engine.GetMeasureDC());
  const int one = table->GetCellAt(0)->GetContentHeight();
  ASSERT_GT(one, 0);
  EXPECT_EQ(table->GetCellAt(1)->GetContentHeight(), 2 * one);
  EXPECT_EQ(table->GetRowHeight(0), 2 * one);
  EXPECT_EQ(table->GetHeight(), 2 * one);
  EXPECT_EQ(table->GetWidth(), 240);
  // A cell's height is that of the row it lies in, even when its own content is shorter; the
  // content height above is the cell's own.
  EXPECT_EQ(table->GetCellAt(2)->GetHeight(), 2 * one);
  // The line holding the table shows one display row per table row.
  CLineObj* line = table->GetLine();
  ASSERT_EQ(line->GetRowCount(), 1);
  EXPECT_EQ(line->GetRowAt(0)->height, 2 * one);
  EXPECT_EQ(line->GetRowAt(0)->tableRow, 1);
  EXPECT_EQ(line->GetHeight(), 2 * one);
  // The content shrinks: so does the row.
  table->GetCellAt(1)->RemoveLine(table->GetCellAt(1)->GetLineAt(1));
  // Laying out this one cell is enough: the row and the line around the table must follow without
  // another layout of the whole table.
  table->GetCellAt(1)->RecalcLayout();
  EXPECT_EQ(table->GetRowHeight(0), one);
  EXPECT_EQ(line->GetHeight(), one);
}

// The one-row cells in column 1 set the heights first. The spanning cell needs three lines, row 0
// gives one, and the missing two are added to row 1, the last row it covers.
TEST(TableLayout, ACellOverTwoRowsStretchesOnlyItsLastRow) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 80);
  MergeFirstColumn(table, 2);
  CCellObj* tall = table->GetCellAt(0);
  AddCellLine(tall, "2");
  AddCellLine(tall, "3");
  table->CalcLayout(record.engine.GetMeasureDC());
  // After the merge, index 1 is the one-row cell at column 1 of row 0, so its content gives the
  // height of a single line.
  const int one = table->GetCellAt(1)->GetContentHeight();
  EXPECT_EQ(tall->GetContentHeight(), 3 * one);
  EXPECT_EQ(table->GetRowHeight(0), one);
  EXPECT_EQ(table->GetRowHeight(1), 2 * one);
  EXPECT_EQ(tall->GetHeight(), 3 * one);
  // Each covered row reports the part of the cell shown in it (one line, then two), and a row past
  // the cell's end reports 0.
  EXPECT_EQ(tall->RemainingHeightInRow(0), one);
  EXPECT_EQ(tall->RemainingHeightInRow(1), 2 * one);
  EXPECT_EQ(tall->RemainingHeightInRow(2), 0);
}

TEST(TableLayout, AFixedRowKeepsItsHeight) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 80);
  // Mode 3 fixes the row at a number of text lines. One line is 21 pixels here, and the row keeps
  // that height although the cell ends up with three lines.
  ASSERT_EQ(table->SetRowMode(0, 3, 1.0f), 1);
  AddCellLine(table->GetCellAt(0), "more");
  AddCellLine(table->GetCellAt(0), "still more");
  table->CalcLayout(record.engine.GetMeasureDC());
  EXPECT_EQ(table->GetRowHeight(0), 21);
  EXPECT_FLOAT_EQ(table->GetRow(0)->lines, 1.0f);
}

TEST(TableLayout, RowSlicesSpreadTheLinesOverTheRows) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 80);
  MergeFirstColumn(table, 2);
  table->SetRowMode(0, 3, 2.0f);
  CCellObj* cell = table->GetCellAt(0);
  AddCellLine(cell, "b");
  AddCellLine(cell, "c");
  table->CalcLayout(record.engine.GetMeasureDC());
  for (int i = 0; i < 3; ++i) ASSERT_FLOAT_EQ(cell->GetLineAt(i)->lineCount, 1.0f);
  ASSERT_EQ(table->GetRowHeight(0), 42);
  ASSERT_EQ(cell->GetSliceCount(), 2);
  const CCellRowSlice* first = cell->GetSlice(0);
  EXPECT_EQ(first->row, 0);
  EXPECT_EQ(first->firstLine, cell->GetLineAt(0));
  EXPECT_EQ(first->lastLine, cell->GetLineAt(1));
  const CCellRowSlice* second = cell->GetSlice(1);
  EXPECT_EQ(second->row, 1);
  EXPECT_EQ(second->firstLine, cell->GetLineAt(2));
  EXPECT_EQ(second->lastLine, cell->GetLineAt(2));
  // Positions inside the rows.
  EXPECT_EQ(cell->RowOfPosition(cell->GetLineAt(1), 0), 0);
  EXPECT_EQ(cell->RowOfPosition(cell->GetLineAt(2), 0), 1);
  int row = 0, displayRow = -1;
  EXPECT_EQ(cell->LocateInRow(row, 30, displayRow), cell->GetLineAt(1));
  EXPECT_EQ(displayRow, 0);
  EXPECT_EQ(cell->LocateInRow(row, 5, displayRow), cell->GetLineAt(0));
  // Row 5 lies outside the cell, so the call has to settle on a row of the cell and write it back.
  // The last line is found, as it is the only line in row 1.
  row = 5;
  EXPECT_EQ(cell->LocateInRow(row, 0, displayRow), cell->GetLineAt(2));
  EXPECT_NE(row, 5);
  EXPECT_EQ(cell->OffsetInRow(0, cell->GetLineAt(1), displayRow), cell->GetLineAt(0)->GetHeight());
  // The third line is the first one shown in row 1, so its offset starts again at 0 instead of
  // going on from row 0.
  EXPECT_EQ(cell->OffsetInRow(1, cell->GetLineAt(2), displayRow), 0);
  EXPECT_EQ(displayRow, 0);
}

TEST(TableLayout, CellLinesBreakForTheWidthLessBothPads) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 60);
  SetCellText(table->GetCellAt(0), "abcdefghijklmnopqrstuvwxyz");
  table->CalcLayout(record.engine.GetMeasureDC());
  const CLineObj* line = table->GetCellAt(0)->GetLineAt(0);
  EXPECT_GT(line->GetRowCount(), 1);
  // The column is 60 wide and each side takes a pad of 8, which leaves 44 for text. The content
  // therefore starts at x 8.
  for (int i = 0; i < line->GetRowCount(); ++i) EXPECT_LE(line->GetRowAt(i)->width, 60 - 16);
  EXPECT_EQ(table->GetCellAt(0)->GetContentOrigin().x, 8);
  EXPECT_EQ(table->GetRowHeight(0), line->GetHeight());
}

// ---------------------------------------------------------------------------------------------------------
// Painting

TEST(TablePaint, BordersDiagonalAndCornerAtChosenPixels) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 60);
  // Fill style 1 adds the diagonal to the second cell, and switching off the bottom edge affects
  // the first cell only, so the two cells can be compared in one picture.
  table->GetCellAt(1)->fillStyle = 1;
  table->GetCellAt(0)->drawBot = 0;
  table->CalcLayout(record.engine.GetMeasureDC());
  const int h = table->GetHeight();
  QImage image = WhiteImage(200, 100);
  {
    platform::DeviceContext dc(image);
    // Top 20 and left 30 put the first cell at x 30 to 90 and the second at 90 to 150. The pixel
    // checks below are derived from these edges.
    table->Draw(&dc, 20, 30);
  }
  EXPECT_TRUE(IsBlack(image, 60, 20));           // top edge of the first cell
  EXPECT_TRUE(IsBlack(image, 90, 20 + h / 2));   // the edge between the cells
  EXPECT_TRUE(IsBlack(image, 150, 20 + h / 2));  // right edge of the second cell
  EXPECT_TRUE(IsBlack(image, 30, 20));           // the corner pixel
  EXPECT_TRUE(IsWhite(image, 60, 20 + h));       // the first cell has no bottom edge
  EXPECT_TRUE(IsBlack(image, 120, 20 + h));      // the second has one
  // The diagonal of the second cell passes its centre.
  const int cx = 90 + 30, cy = 20 + h / 2;
  bool diagonal = false;
  // Accepts the centre pixel or its direct neighbour above or below, as the rounding of a sloping
  // line may shift it by one.
  for (int dy = -1; dy <= 1; ++dy) diagonal = diagonal || IsBlack(image, cx, cy + dy);
  EXPECT_TRUE(diagonal);
}

TEST(TablePaint, LocatorMarkOnScreenOnly) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 60);
  table->SetLocatorFlag(true);
  table->CalcLayout(record.engine.GetMeasureDC());
  // Sets the document mode on the shared engine anew for each picture, then samples a point 5
  // pixels left of and 3 above the table's corner at (30, 20), where only the locator mark can
  // leave colour.
  auto paint = [&](bool printing, int mode) {
    record.engine.SetDocMode(mode);
    QImage image = WhiteImage(120, 80);
    platform::DeviceContext dc(image);
    dc.SetPrinting(printing);
    table->Draw(&dc, 20, 30);
    return image.pixel(25, 17);
  };
  EXPECT_EQ(paint(false, 0), qRgb(240, 219, 23));
  EXPECT_EQ(paint(true, 0), qRgb(255, 255, 255));
  EXPECT_EQ(paint(false, 1), qRgb(255, 255, 255));
  EXPECT_EQ(paint(false, 3), qRgb(255, 255, 255));
}

TEST(TablePaint, GuideLinesWithoutBordersOnScreenOnly) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 60);
  // With the border off, a hideBorder of 1 is what brings up the grey guide lines on screen.
  // Setting it to 0 further down removes them as well.
  table->tableBorder = 0;
  table->CalcLayout(record.engine.GetMeasureDC());
  for (bool printing : {false, true}) {
    QImage image = WhiteImage(120, 80);
    {
      platform::DeviceContext dc(image);
      dc.SetPrinting(printing);
      table->Draw(&dc, 20, 30);
    }
    EXPECT_EQ(image.pixel(60, 20), printing ? qRgb(255, 255, 255) : qRgb(192, 192, 192));
  }
  table->hideBorder = 0;
  QImage image = WhiteImage(120, 80);
  {
    platform::DeviceContext dc(image);
    table->Draw(&dc, 20, 30);
  }
  EXPECT_TRUE(IsWhite(image, 60, 20));
}

TEST(TablePaint, PrintingTheSelectionDrawsTheSelectedCellsBordersOnly) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 60);
  table->CalcLayout(record.engine.GetMeasureDC());
  table->GetCellAt(0)->SetSelected(true);
  // Range kind 2 prints the selection, so only cell 0 may draw its edges. The samples at x 120 and
  // 150 belong to cell 1 alone; the edge at x 90 is shared and is not tested.
  record.body->SetPrintRange(2, 0, 0);
  QImage image = WhiteImage(200, 80);
  {
    platform::DeviceContext dc(image);
    dc.SetPrinting(true);
    table->Draw(&dc, 20, 30);
  }
  EXPECT_TRUE(IsBlack(image, 30, 25));   // left edge of the selected cell
  EXPECT_TRUE(IsWhite(image, 150, 25));  // right edge of the other cell
  EXPECT_TRUE(IsWhite(image, 120, 20));  // top edge of the other cell
  // A table line outside the printed lines draws no border at all.
  record.body->SetPrintRange(1, 3, 4);
  // The table's line has index 0 and the printed range is 3 to 4, so even the left edge of the
  // selected cell stays white.
  QImage outside = WhiteImage(200, 80);
  {
    platform::DeviceContext dc(outside);
    dc.SetPrinting(true);
    table->Draw(&dc, 20, 30);
  }
  EXPECT_TRUE(IsWhite(outside, 30, 25));
}

TEST(TablePaint, RulingLinesOneUnitLineApart) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 60);
  table->tableBorder = 0;
  table->hideBorder = 0;
  // A row of three unit lines is 63 pixels high. From the top at 20 the rulings fall at 41 and 62.
  // None is drawn at 83, the row's end, and with border and guide lines off nothing else can
  // darken that place.
  table->SetRowMode(0, 3, 3.0f);
  table->GetCellAt(0)->drawShading = 1;
  table->CalcLayout(record.engine.GetMeasureDC());
  ASSERT_EQ(table->GetHeight(), 63);
  QImage image = WhiteImage(120, 120);
  {
    platform::DeviceContext dc(image);
    table->Draw(&dc, 20, 30);
  }
  EXPECT_TRUE(IsBlack(image, 70, 41));
  EXPECT_TRUE(IsBlack(image, 70, 62));
  EXPECT_TRUE(IsWhite(image, 70, 83));
  EXPECT_TRUE(IsWhite(image, 70, 52));
}

TEST(TablePaint, APageShowingPartOfASpanningCellLeavesOutItsBottomEdge) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 3, 2, 60);
  MergeFirstColumn(table, 3);
  table->CalcLayout(record.engine.GetMeasureDC());
  const int r0 = table->GetRowHeight(0), r1 = table->GetRowHeight(1), r2 = table->GetRowHeight(2);
  QImage upper = WhiteImage(200, 120);
  {
    platform::DeviceContext dc(upper);
    // Draws rows 0 to 1, both included, as a page ending inside the spanning cell would. The first
    // drawn row starts at the given top, so the picture of row 2 further down also starts at y 10.
    table->DrawRows(&dc, 10, 20, 0, 1);
  }
  EXPECT_TRUE(IsBlack(upper, 20, 10 + r0));          // the left edge goes on
  EXPECT_TRUE(IsWhite(upper, 50, 10 + r0 + r1));     // no bottom edge for the spanning cell
  EXPECT_TRUE(IsBlack(upper, 110, 10 + r0 + r1));    // the one-row cell of row 1 closes
  EXPECT_TRUE(IsWhite(upper, 50, 10 + r0 + r1 + 3)); // nothing of row 2
  QImage lower = WhiteImage(200, 120);
  {
    platform::DeviceContext dc(lower);
    table->DrawRows(&dc, 10, 20, 2, 2);
  }
  EXPECT_TRUE(IsBlack(lower, 50, 10 + r2));  // the spanning cell's bottom edge
  EXPECT_TRUE(IsBlack(lower, 20, 10 + r2 / 2));
  EXPECT_TRUE(IsBlack(lower, 110, 10));      // the top edge of the row-2 cell
}

TEST(TablePaint, ATableLineIsPlacedByItsAlignment) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 100);
  CLineObj* line = table->GetLine();
  line->CalcLayout(record.engine.GetMeasureDC());
  const int full = record.content->GetWidth();
  EXPECT_EQ(line->GetTableOffsetX(), 0);
  EXPECT_EQ(line->GetTableRightSpace(), full - 100);
  // The alignment takes effect on the next offset query without a new layout: 0 is left, 1 centre
  // and 2 right.
  line->alignment = 1;
  EXPECT_EQ(line->GetTableOffsetX(), (full - 100) / 2);
  line->alignment = 2;
  EXPECT_EQ(line->GetTableOffsetX(), full - 100);
  QImage image = WhiteImage(full + 40, 80);
  int y = 10;
  {
    platform::DeviceContext dc(image);
    // Passing -1 for both rows draws the whole table. The top is passed by reference and moves
    // down by the table's height, ready for the next line.
    line->DrawRows(&dc, y, 20, -1, -1);
  }
  EXPECT_EQ(y, 10 + table->GetHeight());
  EXPECT_TRUE(IsBlack(image, 20 + full - 100, 15));
  EXPECT_TRUE(IsWhite(image, 25, 10));
}
