/*
 * Checks cells, cursor positions, edits of the grid and selections. A table is held as a list of
 * cells, each covering a half-open range of columns and rows, next to the column widths and the
 * rows. Merged cells are made by hand, by removing the covered cells and widening the one that
 * stays. After an edit the whole grid is mostly compared as one text, in which each cell shows as
 * left,right,top,bottom:text, so wrong spans, order or counts appear together. Cell indexes follow
 * the list and shift when a cell is removed or inserted, so the order of such calls matters.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"

using namespace structured;
using namespace structured::test;

// ---------------------------------------------------------------------------------------------------------
// Cells

TEST(TableCell, TagReadsCoordinatesWidthAndDefaults) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 40);
  table->SetColumnWidths({40, 50, 60});
  CCellObj cell(record.body);
  // The cell is not added to the table, but it needs the table as its parent, since its width is
  // the sum of the columns it covers: 40 + 50 = 90.
  cell.SetParent(table);
  cell.ReadProps({{"left-attach", "0"}, {"right-attach", "2"}, {"top-attach", "1"}, {"bot-attach", "2"}});
  cell.ReadAttrs({});
  EXPECT_EQ(cell.leftAttach, 0);
  EXPECT_EQ(cell.rightAttach, 2);
  EXPECT_EQ(cell.topAttach, 1);
  EXPECT_EQ(cell.botAttach, 2);
  EXPECT_EQ(cell.GetWidth(), 90);
  EXPECT_EQ(cell.drawLeft + cell.drawTop + cell.drawRight + cell.drawBot + cell.drawShading, 0);
  EXPECT_EQ(cell.leftPad, 8);
  EXPECT_EQ(cell.rightPad, 8);
  EXPECT_EQ(cell.fillStyle, 0);
  // Only the presence of a flag counts; columns the table does not have add nothing.
  cell.ReadAttrs({{"draw-top", "0"}, {"left-pad", "3"}, {"fill-style", "2"}});
  EXPECT_EQ(cell.drawTop, 1);
  EXPECT_EQ(cell.leftPad, 3);
  EXPECT_EQ(cell.fillStyle, 2);
  // Columns 2 to 9 are asked for but the table ends after column 2, so only its 60 counts.
  cell.ReadProps({{"left-attach", "2"}, {"right-attach", "9"}, {"top-attach", "0"}, {"bot-attach", "1"}});
  EXPECT_EQ(cell.GetWidth(), 60);
}

TEST(TableCell, PropsTextAndNativeTagAreExact) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 4, 3, 60);
  CCellObj* cell = table->GetCellAt(0);
  // Moves cell 0 to columns 1 and 2 of the last row, which gives a width of 2 x 60. It now lies
  // over other cells, but this does not matter here because only this cell is written.
  cell->ReadSpans(1, 3, 3, 4);
  EXPECT_EQ(cell->GetWidth(), 120);
  cell->drawLeft = 0;
  cell->drawShading = 1;
  // The props text carries the cell's width, while the native tag further down leaves it out. An
  // edge that is switched off, such as the left one here, is not written at all.
  EXPECT_EQ(cell->GetPropsText(),
            " props=\"left-attach:1; right-attach:3; top-attach:3; bot-attach:4; cell-width:120\" draw-bot=\"1\" "
            "draw-right=\"1\" draw-top=\"1\" draw-shading=\"1\" left-pad=\"8\" right-pad=\"8\" fill-style=\"0\">");
  SetCellText(cell, "ab");
  EXPECT_EQ(record.Write(*cell, OUTPUT_NATIVE),
            "<cell props=\"left-attach:1; right-attach:3; top-attach:3; bot-attach:4\" draw-bot=\"1\" draw-right=\"1\" "
            "draw-top=\"1\" draw-shading=\"1\" left-pad=\"8\" right-pad=\"8\" fill-style=\"0\">\n"
            "<p props=\"text-align:left; line-height:10; margin-left:0; margin-right:0; margin-indent:0\">" +
                record.Write(*CellText(cell), OUTPUT_NATIVE) + "</p>\n</cell>\n");
  // Other output types get the lines only.
  EXPECT_EQ(record.Write(*cell, OUTPUT_PLAIN_TEXT), "ab\r\n");
}

TEST(TableCell, ClipToRangeAndFirstLastElements) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 50);
  CCellObj* cell = table->GetCellAt(0);
  cell->SetSpans(0, 4, 3, 6);
  // The arguments are left, right, top and bottom of the range. The cell is cut to it and then
  // counted from the range's start: columns 0-4 within 1-3 become 0-2, and rows 3-6 within 2-4
  // become 1-2.
  cell->ClipToRange(1, 3, 2, 4);
  EXPECT_EQ(cell->clippedLeft, 0);
  EXPECT_EQ(cell->clippedRight, 2);
  EXPECT_EQ(cell->clippedTop, 1);
  EXPECT_EQ(cell->clippedBottom, 2);
  AddCellLine(cell, "last");
  EXPECT_EQ(cell->GetFirstElement(), CellText(cell, 0));
  EXPECT_EQ(cell->GetLastElement(), CellText(cell, 1));
}

TEST(TableCell, CloneKeepsEverythingAndFailsWithoutLines) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 50);
  CCellObj* cell = table->GetCellAt(1);
  cell->fillStyle = 2;
  cell->leftPad = 4;
  cell->rightPad = 6;
  cell->drawBot = 0;
  SetCellText(cell, "x");
  AddCellLine(cell, "y");
  CCellObj* copy = nullptr;
  ASSERT_TRUE(cell->Clone(copy));
  EXPECT_EQ(copy->GetPropsText(), cell->GetPropsText());
  // The copy already refers to the same table although the test still owns it, and deletes it
  // below.
  EXPECT_EQ(copy->GetTable(), table);
  EXPECT_EQ(copy->GetLineCount(), 2);
  EXPECT_EQ(CellText(copy, 1)->GetText(), "y");
  EXPECT_FALSE(cell->Clone(copy));  // the out cell is already set
  delete copy;
  CCellObj empty(record.body);
  empty.SetParent(table);
  CCellObj* none = nullptr;
  // A cell without lines cannot be copied. The call reports failure and leaves the pointer null.
  EXPECT_FALSE(empty.Clone(none));
  EXPECT_EQ(none, nullptr);
}

TEST(TableCell, DeletingAWhollySelectedCellLeavesOneEmptyLineWithUndoRecords) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 100);
  CCellObj* cell = table->GetCellAt(0);
  SetCellText(cell, "one");
  AddCellLine(cell, "two");
  table->CalcLayout(record.engine.GetMeasureDC());
  cell->SetSelected(true);
  // Opens a user action so that the records made by the deletion form one undo step; the first of
  // them is marked as the start of the step further down.
  record.body->StartUserAction();
  cell->DeleteSelection(record.engine.GetMeasureDC());
  ASSERT_EQ(cell->GetLineCount(), 1);
  EXPECT_TRUE(cell->GetLineAt(0)->IsEmpty());
  // Removals of both old lines (last first), then the insertion of the new one.
  std::vector<int> lineActions;
  for (int i = 0; i < record.Undo().GetCount(); ++i) {
    const auto* object = dynamic_cast<const CUndoObjectAction*>(record.Undo().GetAt(i));
    if (object != nullptr && object->containerType == CONTAINER_LINE) {
      // Packs action kind and line index into one number (kind x 10 + line), so that a single list
      // comparison checks kinds, lines and order together.
      lineActions.push_back(object->GetKind() * 10 + object->GetCurPos().line);
    }
  }
  EXPECT_EQ(lineActions, (std::vector<int>{CE_ACTION_DeleteObject * 10 + 1, CE_ACTION_DeleteObject * 10 + 0,
                                            CE_ACTION_InsertObject * 10 + 0}));
  EXPECT_EQ(record.Undo().GetAt(0)->GetStepStart(), 1);
  EXPECT_EQ(record.Undo().GetAt(0)->GetCurPos().cellindex, 0);
}

TEST(TableCell, RecordUndoWritesObjectAndPropsActionsAtTheCellPosition) {
  Record record;
  record.AddText("before");
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 50);
  // Drops anything recorded while the record was being built, so that the two expected actions are
  // the only ones.
  record.Undo().Clear();
  table->GetCellAt(1)->RecordUndo(true, true);
  ASSERT_EQ(record.Undo().GetCount(), 2);
  const auto* props = dynamic_cast<const CUndoChangeProps*>(record.Undo().GetAt(0));
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->containerType, CONTAINER_CELL);
  EXPECT_EQ(props->GetOldProps(), table->GetCellAt(1)->GetPropsText());
  const auto* removal = dynamic_cast<const CUndoObjectAction*>(record.Undo().GetAt(1));
  ASSERT_NE(removal, nullptr);
  EXPECT_EQ(removal->GetKind(), CE_ACTION_DeleteObject);
  EXPECT_EQ(removal->GetCurPos(), CCursorPos(1, 1, -1, -1, -1, -1));
}

// ---------------------------------------------------------------------------------------------------------
// Positions in cells

TEST(TablePositions, ElementsInCellsCarryTheirCellIndex) {
  Record record;
  record.AddText("a");
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 50);
  CCellObj* cell = table->GetCellAt(3);
  AddCellLine(cell, "z");
  const CCursorPos pos = CellText(cell, 1)->GetElementPos();
  EXPECT_EQ(pos, CCursorPos(1, 3, 1, 0, 1, -1));
  EXPECT_EQ(record.content->GetElementAtPos(pos), CellText(cell, 1));
  EXPECT_EQ(record.content->GetLineAtPos(pos), cell->GetLineAt(1));
  EXPECT_EQ(record.content->GetCellAtPos(pos), cell);
  // The table has four cells, so cell index 9 leads to null and not to a neighbouring cell.
  EXPECT_EQ(record.content->GetLineAtPos(CCursorPos(1, 9, 0, 0, 0, -1)), nullptr);
  // From inside a cell the base line is the outer line that holds the table, and the cell's line
  // still reports the section around the table.
  EXPECT_EQ(CellText(cell, 1)->GetBaseLine(), table->GetLine());
  EXPECT_EQ(cell->GetLineAt(1)->GetSection(), record.content);
}

// ---------------------------------------------------------------------------------------------------------
// Grid and structure edits

TEST(TableStructure, CreateGridMakesCellsInRowMajorOrder) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 40);
  EXPECT_EQ(Describe(*table), "w=40/40/40 rows=2 | 0,1,0,1: 1,2,0,1: 2,3,0,1: 0,1,1,2: 1,2,1,2: 2,3,1,2:");
  EXPECT_EQ(table->cellCounts, 6);
  EXPECT_EQ(table->GetLength(), 6);
  // The six cells count as one each, and the line break after the table adds the seventh.
  EXPECT_EQ(table->GetLine()->GetLength(), 7);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(table->GetCellAt(i)->GetLineCount(), 1);
    // For the last cell this compares its successor with the lookup of index 6, one past the end
    // of the list.
    EXPECT_EQ(table->GetCellAt(i)->GetNext(), table->GetCellAt(i + 1));
  }
  EXPECT_EQ(table->GetRow(1)->height, 21);
  EXPECT_EQ(table->FindCellAt(1, 2), table->GetCellAt(5));
  // The arguments are row and column; row 2 does not exist in a table of two rows.
  EXPECT_EQ(table->FindCellAt(2, 0), nullptr);
}

TEST(TableStructure, InsertColumnSharesTheWidthAndPadsAppendedCells) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 3, 100);
  table->cellSpan = 5;
  // The table keeps its total width: 3 x 100 is shared out as 4 x 75. The second insertion adds a
  // fifth column and the total is still 300.
  table->InsertColumn(1, true);
  EXPECT_EQ(Describe(*table), "w=75/75/75/75 rows=1 | 0,1,0,1: 1,2,0,1: 2,3,0,1: 3,4,0,1:");
  EXPECT_EQ(table->GetCellAt(1)->leftPad, 8);
  EXPECT_EQ(table->GetCellAt(1)->GetWidth(), 75);
  table->InsertColumn(4, false);
  EXPECT_EQ(table->GetColumnCount(), 5);
  EXPECT_EQ(table->GetCellAt(4)->leftAttach, 4);
  // Only the column appended at the end takes its pad from the table's cell span of 5. The one
  // inserted before an existing column has 8.
  EXPECT_EQ(table->GetCellAt(4)->leftPad, 5);
  EXPECT_EQ(table->GetColumnsWidth(0, 5), 300);
}

TEST(TableStructure, InsertRowBelowAMergedLastRowAddsOneCellPerColumn) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 1, 30);
  // Grows the table to three columns by appending, each time after the last column.
  table->InsertColumn(1, false);
  table->InsertColumn(2, false);
  ASSERT_EQ(table->GetCellCount(), 3);
  // One cell over the three columns.
  table->RemoveCell(table->GetCellAt(2));
  table->RemoveCell(table->GetCellAt(1));
  // The other two cells are already gone, so the remaining one can take all three columns without
  // overlapping them.
  table->GetCellAt(0)->ReadSpans(0, 3, 0, 1);
  table->InsertRow(1, false);
  EXPECT_EQ(table->GetCellCount(), 4);
  EXPECT_EQ(table->GetRowCount(), 2);
  // The new row gets a cell for each of the three columns and does not repeat the merged cell
  // above it. The widths in front of the bar are left out of the comparison.
  EXPECT_EQ(Describe(*table).substr(Describe(*table).find('|')), "| 0,3,0,1: 0,1,1,2: 1,2,1,2: 2,3,1,2:");
}

TEST(TableStructure, InsertRowStretchesCellsThatSpanIt) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 3, 2, 30);
  // Column 0 becomes one cell over rows 0..2.
  table->RemoveCell(table->GetCellAt(4));
  // Index 4 went first; in the other order the removal of index 2 would have moved that cell to
  // index 3.
  table->RemoveCell(table->GetCellAt(2));
  table->GetCellAt(0)->ReadSpans(0, 1, 0, 3);
  // The new row falls inside the merged cell, so that cell grows from three rows to four, and only
  // column 1 receives a new cell.
  table->InsertRow(1, true);
  EXPECT_EQ(Describe(*table), "w=30/30 rows=4 | 0,1,0,4: 1,2,0,1: 1,2,1,2: 1,2,2,3: 1,2,3,4:");
}

TEST(TableStructure, DeleteColumnNarrowsSpanningCells) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 3, 40);
  table->SetColumnWidths({40, 50, 60});
  table->RemoveCell(table->GetCellAt(2));
  table->RemoveCell(table->GetCellAt(1));
  table->GetCellAt(0)->ReadSpans(0, 3, 0, 1);
  // Takes the 50 out of 40/50/60. The cell over all three columns stays, now over two, with a
  // width of 40 + 60 = 100.
  table->DeleteColumn(1);
  EXPECT_EQ(Describe(*table), "w=40/60 rows=2 | 0,2,0,1: 0,1,1,2: 1,2,1,2:");
  EXPECT_EQ(table->GetCellAt(0)->GetWidth(), 100);
  table->DeleteRow(0);
  // Removing row 0 takes the spanning cell with it, and the cells below move up to row 0.
  EXPECT_EQ(Describe(*table), "w=40/60 rows=1 | 0,1,0,1: 1,2,0,1:");
}

TEST(TableStructure, SplittingSideBySideHalvesTheColumn) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 1, 101);
  // Direction 1 splits side by side. The odd pixel of 101 goes to the left half (51 and 50), and
  // the unsplit cell above is stretched over both new columns, so it keeps its 101.
  ASSERT_TRUE(table->SplitCell(table->GetCellAt(1), 1));
  EXPECT_EQ(Describe(*table), "w=51/50 rows=2 | 0,2,0,1: 0,1,1,2: 1,2,1,2:");
  EXPECT_EQ(table->GetCellAt(0)->GetWidth(), 101);
  EXPECT_EQ(table->GetCellAt(1)->GetWidth(), 51);
  EXPECT_EQ(table->GetCellAt(2)->GetWidth(), 50);
  // A direction of 3 is refused.
  EXPECT_FALSE(table->SplitCell(table->GetCellAt(0), 3));
}

TEST(TableStructure, SplittingSpansGivesTheLastColumnOrRowAway) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 5, 2, 30);
  // Column 0 rows 2..4 become one cell.
  table->RemoveCell(table->GetCellAt(8));
  table->RemoveCell(table->GetCellAt(6));
  table->GetCellAt(4)->ReadSpans(0, 1, 2, 5);
  // Direction 2 splits one above the other. The cell covers rows 2 to 4 already, so no row is
  // added: it keeps rows 2 and 3, and a new cell takes row 4 and is placed in the list just before
  // its neighbour in that row.
  ASSERT_TRUE(table->SplitCell(table->GetCellAt(4), 2));
  EXPECT_EQ(table->GetRowCount(), 5);
  EXPECT_EQ(Describe(*table),
            "w=30/30 rows=5 | 0,1,0,1: 1,2,0,1: 0,1,1,2: 1,2,1,2: 0,1,2,4: 1,2,2,3: 1,2,3,4: 0,1,4,5: 1,2,4,5:");
  // A cell over two columns split side by side keeps the first column.
  table->GetCellAt(0)->ReadSpans(0, 2, 0, 1);
  table->RemoveCell(table->GetCellAt(1));
  // The same holds sideways: the cell already covers two columns, so the second one goes to the
  // new cell and the column widths stay at 30/30.
  ASSERT_TRUE(table->SplitCell(table->GetCellAt(0), 1));
  EXPECT_EQ(Describe(*table).substr(0, 38), "w=30/30 rows=5 | 0,1,0,1: 1,2,0,1: 0,1");
}

TEST(TableStructure, SplittingOneRowVerticallyAddsARow) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 30);
  ASSERT_TRUE(table->SplitCell(table->GetCellAt(0), 2));
  // A cell of one row cannot give a row away, so one is added. The neighbour in column 1 is
  // stretched over rows 0 and 1, and the old second row moves down to row 2.
  EXPECT_EQ(Describe(*table), "w=30/30 rows=3 | 0,1,0,1: 1,2,0,2: 0,1,1,2: 0,1,2,3: 1,2,2,3:");
}

TEST(TableStructure, AppendRowCopyRepeatsTheLastRowWithItsContent) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 30);
  SetCellText(table->GetCellAt(0), "a");
  SetCellText(table->GetCellAt(1), "b");
  // The last row is repeated twice with its texts, which makes three rows in all.
  EXPECT_EQ(table->AppendRowCopy(0, 2), 1);
  EXPECT_EQ(Describe(*table), "w=30/30 rows=3 | 0,1,0,1:a 1,2,0,1:b 0,1,1,2:a 1,2,1,2:b 0,1,2,3:a 1,2,2,3:b");
  table->AppendRowCopy(2, 1);
  EXPECT_EQ(table->GetRowCount(), 4);
}

TEST(TableStructure, AdjacentCellsWrapAtTheRowEnds) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 30);
  struct Case {
    int from, rowStep, columnStep, expected;
  };
  // Each entry is start cell, row step, column step and expected cell, where -1 means none. A step
  // past the right end of a row goes on in the next one (1 to 2) and a step back does the opposite
  // (2 to 1). There is no wrap past the first or last cell, or when stepping down from the last
  // row.
  const Case cases[] = {{1, 0, 1, 2}, {3, 0, 1, -1}, {2, 0, -1, 1}, {0, 0, -1, -1}, {0, 1, 0, 2},
                        {2, -1, 0, 0}, {3, 1, 0, -1}, {2, 0, 0, 2}};
  for (const Case& c : cases) {
    const CCellObj* found = table->GetAdjacentCell(table->GetCellAt(c.from), c.rowStep, c.columnStep);
    EXPECT_EQ(found != nullptr ? table->IndexOfCell(found) : -1, c.expected)
        << "from " << c.from << " step " << c.rowStep << "," << c.columnStep;
  }
}

TEST(TableStructure, ColumnFromXAndRowsHeight) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 3, 3, 50);
  struct Case {
    int x, column, offset;
  };
  // The x goes in and comes back as the offset within the column. A border belongs to the column
  // on its left: 50 is still column 0, and 51 is column 1 with offset 1. Values outside the table
  // are held to its edges, so -5 gives 0 and 400 gives column 2 with offset 50.
  for (const Case& c : {Case{-5, 0, 0}, Case{0, 0, 0}, Case{50, 0, 50}, Case{51, 1, 1}, Case{149, 2, 49},
                        Case{400, 2, 50}}) {
    int offset = c.x;
    EXPECT_EQ(table->ColumnFromX(offset), c.column) << c.x;
    EXPECT_EQ(offset, c.offset) << c.x;
  }
  EXPECT_EQ(table->GetRowsHeight(-1, -1), 63);
  EXPECT_EQ(table->GetRowsHeight(0, -1), 63);
  // The second row is exclusive and is cut to the table's end: rows 1 and 2 make 2 x 21 = 42. A
  // negative end means up to the last row, and an empty range such as 2 to 2 gives 0.
  EXPECT_EQ(table->GetRowsHeight(1, 9), 42);
  EXPECT_EQ(table->GetRowsHeight(2, 2), 0);
}

TEST(TableStructure, RowModesFixTheHeightInLines) {
  // The window sets a fixed line height of 18, so a row of two lines is 36 high instead of the 42
  // it has at the usual 21.
  WindowRecord record(18);
  CTableObj* table = AddTable(record.body, record.content, 2, 1, 30);
  EXPECT_EQ(table->SetRowMode(0, 3, 2.0f), 1);
  EXPECT_EQ(table->GetRow(0)->height, 36);
  EXPECT_FLOAT_EQ(table->GetRow(0)->lines, 2.0f);
  // An unknown mode and a row that does not exist are both refused with 0, and row 0 keeps the
  // mode it had.
  EXPECT_EQ(table->SetRowMode(0, 4, 1.0f), 0);
  EXPECT_EQ(table->SetRowMode(2, 1, 1.0f), 0);
  EXPECT_EQ(table->GetRow(0)->mode, 3);
}

TEST(TableStructure, CellSpanAndColumnWidths) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 30);
  table->SetCellSpan(3);
  // Changing the cell span also reaches the pads of cells that already exist.
  EXPECT_EQ(table->GetCellAt(1)->leftPad, 3);
  table->SetColumnWidths({10, 20});
  table->ApplyCellProps();
  std::vector<unsigned> widths;
  table->GetColumnWidths(widths);
  EXPECT_EQ(widths, (std::vector<unsigned>{10, 20}));
  EXPECT_EQ(table->GetCellAt(1)->GetWidth(), 20);
}

// ---------------------------------------------------------------------------------------------------------
// Selection

TEST(TableSelection, BlocksRowsAndWholeTables) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 3, 3, 30);
  // Shows the selection as one digit per cell in list order, so three digits make up a row of this
  // 3 x 3 table.
  auto selected = [&]() {
    std::string text;
    for (int i = 0; i < table->GetCellCount(); ++i) text += table->GetCellAt(i)->IsCellSelected() ? "1" : "0";
    return text;
  };
  // The two cells are opposite corners, not a run in the list: from cell 1 (row 0, column 1) to
  // cell 5 (row 1, column 2), cells 1, 2, 4 and 5 are selected but not cell 3.
  table->SelectBlock(1, 5);
  EXPECT_EQ(selected(), "011011000");
  EXPECT_EQ(table->selectionKind, TSEL_BLOCK);
  EXPECT_FALSE(table->IsWhollySelected());
  table->ClearSelection();
  EXPECT_EQ(selected(), "000000000");
  // Cell 4 lies in row 1. True selects from the first row to that row, false from that row to the
  // last.
  table->SelectRows(4, true);
  EXPECT_EQ(selected(), "111111000");
  table->ClearSelection();
  table->SelectRows(4, false);
  EXPECT_EQ(selected(), "000111111");
  table->ClearSelection();
  table->SelectAll();
  EXPECT_TRUE(table->IsWhollySelected());
  // A table with a layer number does not count as wholly selected, even though its cells are still
  // selected, as the check on cell 4's text shows.
  table->SetLayerNo("2");
  EXPECT_FALSE(table->IsWhollySelected());
  EXPECT_EQ(CellText(table->GetCellAt(4))->HasSelection(), true);
}

TEST(TableSelection, SectionSelectionAcrossCellsSelectsTheBlock) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 2, 2, 30);
  table->SelectColumn(1);
  EXPECT_EQ(table->selectionKind, TSEL_BLOCK);
  EXPECT_TRUE(table->GetCellAt(1)->IsCellSelected());
  EXPECT_TRUE(table->GetCellAt(3)->IsCellSelected());
  EXPECT_FALSE(table->GetCellAt(0)->IsCellSelected());
  // Placing the caret without extending the selection clears the table's cell selection as well.
  record.content->SetCaretPos(CCursorPos(0, 0, 0, 0, 0, -1), false);
  EXPECT_FALSE(table->HasCellSelection());
  EXPECT_FALSE(table->GetCellAt(3)->IsCellSelected());
  // Unlike the row selection above, which starts from a cell, this takes a row index: row 1 holds
  // cells 2 and 3.
  table->SelectRow(1);
  EXPECT_TRUE(table->GetCellAt(2)->IsCellSelected());
  EXPECT_FALSE(table->GetCellAt(1)->IsCellSelected());
}

TEST(TableSelection, ASelectionInsideOneCellStaysInTheCell) {
  Record record;
  CTableObj* table = AddTable(record.body, record.content, 1, 2, 60);
  CCellObj* cell = table->GetCellAt(1);
  SetCellText(cell, "abc");
  AddCellLine(cell, "def");
  // Both ends lie in cell 1, with the later one given first. The written text still runs forward,
  // from offset 1 in "abc" to offset 2 in "def", and the table reports no cell selection.
  record.content->SetSelection(CCursorPos(0, 1, 1, 0, 2, -1), CCursorPos(0, 1, 0, 0, 1, -1));
  EXPECT_FALSE(table->HasCellSelection());
  CByteBuffer buffer;
  record.content->WriteSelected(buffer, 2);
  EXPECT_EQ(buffer.ToString(), "bc\r\nde");
}
