/*
 * Checks that edits to tables and their cells undo and redo as whole steps. The pattern is to
 * describe the table or store the document, open a user action where the edit does not do so
 * itself, make the edit, describe again, and then compare after Undo and Redo. Tables are compared
 * through a short text of column widths, row count, cell spans and cell texts, or through the
 * native text where the stored bytes matter. Tables are looked up again after steps that may have
 * put another object in their place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../model/TableFixture.h"
#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// A record with one text line and a 2 x 2 table holding "a", "b", "c", "d", laid out.
struct TableRecord {
  TableRecord() {
    record.AddText("intro");
    table = AddTable(record.body, record.content, 2, 2, 80);
    const char* texts[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) SetCellText(table->GetCellAt(i), texts[i]);
    table->GetLine()->CalcLayout(record.engine.GetMeasureDC());
    // Drops whatever the building recorded, so a test can count steps from zero and expect nothing
    // to be left after one undo.
    record.Undo().Clear();
  }
  // Goes through the line at each call and not through the stored pointer, so a test sees the
  // table that stands there after an undo or redo.
  CTableObj* Table() const { return record.content->GetLineAt(1)->GetTable(); }

  Record record;
  CTableObj* table;
};

}  // namespace

TEST(TableUndo, StructureEditsAreUndoneAndRedoneWhole) {
  struct Case {
    const char* name;
    std::function<void(CTableObj&)> edit;
  };
  const Case cases[] = {
      {"insert column left", [](CTableObj& t) { t.InsertColumn(1, true); }},
      {"insert column right", [](CTableObj& t) { t.InsertColumn(2, false); }},
      {"insert row above", [](CTableObj& t) { t.InsertRow(0, true); }},
      {"insert row below", [](CTableObj& t) { t.InsertRow(2, false); }},
      {"delete column", [](CTableObj& t) { t.DeleteColumn(0); }},
      {"delete row", [](CTableObj& t) { t.DeleteRow(1); }},
      {"append row copy", [](CTableObj& t) { t.AppendRowCopy(1, 1); }},
      {"split side by side",
       [](CTableObj& t) {
         // SplitCell is called directly here, so the test puts it between BeginPropsPair and
         // EndPropsPair itself; the edits above are called without such a pair.
         auto pair = t.BeginPropsPair();
         t.SplitCell(t.GetCellAt(1), 1);
         t.EndPropsPair(pair);
       }},
      {"split one above the other",
       [](CTableObj& t) {
         auto pair = t.BeginPropsPair();
         t.SplitCell(t.GetCellAt(2), 2);
         t.EndPropsPair(pair);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts on a new record, so its edit and its undo steps cannot mix with those of
    // the case before.
    TableRecord fixture;
    CEditEngine& engine = fixture.record.engine;
    const std::string before = Describe(*fixture.Table());
    engine.StartUserAction();
    c.edit(*fixture.Table());
    fixture.Table()->CalcLayout(engine.GetMeasureDC());
    const std::string after = Describe(*fixture.Table());
    // An edit that changed nothing would let all the undo checks below pass without proving
    // anything.
    ASSERT_NE(before, after) << c.name;
    engine.Undo();
    EXPECT_EQ(Describe(*fixture.Table()), before) << c.name;
    // After one undo there must be nothing more to take back, which shows that the edit was
    // recorded as a single step.
    EXPECT_FALSE(fixture.record.Undo().CanStep(true)) << c.name;
    engine.Redo();
    EXPECT_EQ(Describe(*fixture.Table()), after) << c.name;
    // Undone a second time because the redo has to leave a step that can itself be undone.
    engine.Undo();
    EXPECT_EQ(Describe(*fixture.Table()), before) << c.name;
    for (int i = 0; i < fixture.Table()->GetCellCount(); ++i) {
      // The description holds column widths but no cell widths, so a cell left with an old width
      // would go unnoticed there. Each cell must be as wide as the columns from its left to its
      // right attach.
      EXPECT_EQ(fixture.Table()->GetCellAt(i)->GetWidth(),
                fixture.Table()->GetColumnsWidth(fixture.Table()->GetCellAt(i)->leftAttach,
                                                 fixture.Table()->GetCellAt(i)->rightAttach))
          << c.name;
    }
  }
}

TEST(TableUndo, MergingCellsAndUndoRecreatesTheMergedAwayCell) {
  TableRecord fixture;
  CEditEngine& engine = fixture.record.engine;
  CTableObj* table = fixture.Table();
  const std::string before = Describe(*table);
  engine.SetCurrentElement(CellText(table->GetCellAt(0)), 0);
  // Cells 0 and 2 are "a" and "c", one above the other in the left column.
  table->SelectBlock(0, 2);
  ASSERT_TRUE(engine.MergeCells());
  // After the column widths and the row count, each cell gives left, right, top and bottom, with
  // the ends not included, and then its lines. "0,1,0,2:a/c" is column 0 over rows 0 and 1, with
  // the line of "c" below that of "a".
  const std::string merged = "w=80/80 rows=2 | 0,1,0,2:a/c 1,2,0,1:b 1,2,1,2:d";
  EXPECT_EQ(Describe(*table), merged);
  EXPECT_FALSE(table->HasCellSelection());
  engine.Undo();
  EXPECT_EQ(Describe(*table), before);
  // The recreated cell's line must have both of its elements again; the description shows its text
  // alone.
  EXPECT_EQ(table->GetCellAt(2)->GetLineAt(0)->GetElementCount(), 2);
  engine.Redo();
  EXPECT_EQ(Describe(*table), merged);
  engine.Undo();
  // Side by side: the right cell goes into the left one.
  table->SelectBlock(2, 3);
  engine.SetCurrentElement(CellText(table->GetCellAt(2)), 0);
  ASSERT_TRUE(engine.MergeCells());
  // Cells "c" and "d" become one cell over both columns of row 1, so three cells are left and the
  // merged one is 80 + 80 = 160 wide.
  EXPECT_EQ(Describe(*table), "w=80/80 rows=2 | 0,1,0,1:a 1,2,0,1:b 0,2,1,2:c/d");
  EXPECT_EQ(table->GetCellAt(2)->GetWidth(), 160);
}

TEST(TableUndo, MergingIsRefusedWithoutTwoNeighbouringSelectedCells) {
  TableRecord fixture;
  CEditEngine& engine = fixture.record.engine;
  CTableObj* table = fixture.Table();
  engine.SetCurrentElement(CellText(table->GetCellAt(0)), 0);
  EXPECT_FALSE(engine.MergeCells());  // no selection
  table->SelectBlock(0, 3);
  EXPECT_FALSE(engine.MergeCells());  // four cells
  table->ClearSelection();
  // From here on two neighbouring cells are selected, which would be enough to merge, so each
  // refusal below is due to the one condition changed just before it: the lock, the mode or the
  // caret's place.
  table->SelectBlock(0, 1);
  table->fixStyle = 1;
  EXPECT_FALSE(engine.MergeCells());
  table->fixStyle = 0;
  engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(engine.MergeCells());
  engine.SetDocMode(DOCMODE_EDIT);
  engine.SetCurrentElement(static_cast<CTextElement*>(fixture.record.content->GetLineAt(0)->GetElementAt(0)), 0);
  EXPECT_FALSE(engine.MergeCells());  // the caret is not in a cell
  // None of the refused calls may have changed the table.
  EXPECT_EQ(table->GetCellCount(), 4);
}

TEST(TableUndo, InsertingATableIsOneStep) {
  Record record;
  CTextElement* text = record.AddText("intro");
  // Position 5 is the end of "intro", so the table follows the text without splitting it.
  record.engine.SetCurrentElement(text, 5);
  ASSERT_TRUE(record.engine.InsertTable(3, 2, 0, "grid"));
  // The text line, the table's line and an empty line after it, which gives the caret a place
  // below the table.
  ASSERT_EQ(record.content->GetLineCount(), 3);
  CTableObj* table = record.content->GetLineAt(1)->GetTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetName(), "grid");
  // The width argument 0 means that the columns share the content's width, a third each here.
  EXPECT_EQ(table->GetColumnWidth(0), record.content->GetWidth() / 3);
  EXPECT_TRUE(record.content->GetLineAt(2)->IsEmpty());
  EXPECT_EQ(record.engine.GetCurrentElement(), table->GetFirstElement());
  const std::string shape = Describe(*table);
  record.engine.Undo();
  EXPECT_EQ(record.content->GetLineCount(), 1);
  record.engine.Redo();
  ASSERT_EQ(record.content->GetLineCount(), 3);
  ASSERT_NE(record.content->GetLineAt(1)->GetTable(), nullptr);
  EXPECT_EQ(Describe(*record.content->GetLineAt(1)->GetTable()), shape);
  // No table inside a cell.
  record.engine.SetCurrentElement(record.content->GetLineAt(1)->GetTable()->GetFirstElement(), 0);
  EXPECT_FALSE(record.engine.InsertTable(1, 1, 0, ""));
  EXPECT_EQ(record.content->GetLineCount(), 3);
}

TEST(TableUndo, DeletingAWhollySelectedTableComesBackAndGoesAgain) {
  TableRecord fixture;
  CEditEngine& engine = fixture.record.engine;
  CLineObj* line = fixture.record.content->GetLineAt(1);
  const std::string before = Describe(*fixture.Table());
  fixture.Table()->SelectAll();
  // DeleteSelected is called on the line and not through an engine command, so the test opens the
  // user action itself.
  engine.StartUserAction();
  line->DeleteSelected(engine.GetMeasureDC(), false);
  EXPECT_EQ(line->GetTable(), nullptr);
  // The table goes but its line stays with one element, so the undo can put the table back into
  // the same line.
  EXPECT_EQ(line->GetElementCount(), 1);
  engine.Undo();
  ASSERT_NE(line->GetTable(), nullptr);
  EXPECT_EQ(Describe(*line->GetTable()), before);
  engine.Redo();
  EXPECT_EQ(line->GetTable(), nullptr);
}

TEST(TableUndo, TypingInACellIsUndoneAtTheCellPosition) {
  TableRecord fixture;
  CEditEngine& engine = fixture.record.engine;
  CTextElement* text = CellText(fixture.Table()->GetCellAt(3));
  engine.SetCurrentElement(text, 1);
  engine.StartUserAction();
  ASSERT_TRUE(engine.OnChar("x"));
  ASSERT_TRUE(engine.OnChar("y"));
  EXPECT_EQ(text->GetText(), "dxy");
  // Both characters were typed in one user action, so they share one step, and a single undo takes
  // "dxy" back to "d".
  ASSERT_EQ(fixture.record.Undo().GetCount(), 1);
  // The step keeps the index of the cell it was made in, here 3, the cell of "d".
  EXPECT_EQ(fixture.record.Undo().GetAt(0)->GetPrevPos().cellindex, 3);
  engine.Undo();
  EXPECT_EQ(text->GetText(), "d");
  EXPECT_EQ(engine.GetCurrentElement(), text);
  engine.Redo();
  EXPECT_EQ(text->GetText(), "dxy");
}

TEST(TableUndo, DeletingCellContentAcrossCellsKeepsOneLineEach) {
  TableRecord fixture;
  CEditEngine& engine = fixture.record.engine;
  CTableObj* table = fixture.Table();
  // A second line makes cell 1 hold more than the one line it must keep, so the deletion has a
  // whole line to remove there.
  AddCellLine(table->GetCellAt(1), "b2");
  table->CalcLayout(engine.GetMeasureDC());
  const std::string before = Describe(*table);
  table->SelectBlock(0, 1);
  engine.StartUserAction();
  table->DeleteSelection(engine.GetMeasureDC());
  // Cells 0 and 1 keep their spans and one empty line each: nothing follows their colons, and no
  // slash is left from "b2".
  EXPECT_EQ(Describe(*table), "w=80/80 rows=2 | 0,1,0,1: 1,2,0,1: 0,1,1,2:c 1,2,1,2:d");
  engine.Undo();
  EXPECT_EQ(Describe(*table), before);
}

TEST(TableUndo, UndoAndRedoKeepTheRowsHeightModes) {
  struct Case {
    const char* name;
    std::function<void(CTableObj&)> edit;
  };
  const Case cases[] = {
      {"insert column", [](CTableObj& t) { t.InsertColumn(1, true); }},
      {"insert row below", [](CTableObj& t) { t.InsertRow(2, false); }},
      {"append row copy", [](CTableObj& t) { t.AppendRowCopy(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableRecord fixture;
    CEditEngine& engine = fixture.record.engine;
    ASSERT_NE(fixture.Table()->SetRowMode(0, 3, 2.5f), 0);
    ASSERT_NE(fixture.Table()->SetRowMode(1, 1, 1.0f), 0);
    fixture.Table()->CalcLayout(engine.GetMeasureDC());
    // Read after the layout, which settles the height of a fixed row; undo and redo must both come
    // back to this number.
    const int fixedHeight = fixture.Table()->GetRowHeight(0);
    const float fixedLines = fixture.Table()->GetRow(0)->lines;
    // Setting the row modes belongs to the preparation, so its steps are dropped before the edit
    // under test.
    fixture.record.Undo().Clear();
    engine.StartUserAction();
    c.edit(*fixture.Table());
    fixture.Table()->CalcLayout(engine.GetMeasureDC());
    // Pass 0 checks the state after undo and pass 1 the state after redo. The same numbers hold
    // for both, because the edits add a column or a row below and leave rows 0 and 1 at their
    // indexes.
    for (int pass = 0; pass < 2; ++pass) {
      pass == 0 ? engine.Undo() : engine.Redo();
      CTableObj& table = *fixture.Table();
      EXPECT_EQ(table.GetRow(0)->mode, 3);
      EXPECT_FLOAT_EQ(table.GetRow(0)->lines, fixedLines);
      EXPECT_EQ(table.GetRowHeight(0), fixedHeight);
      EXPECT_EQ(table.GetRow(1)->mode, 1);
    }
  }
}

// A host that fills a table record by record appends rows of copies: undo takes every row away to the stored
// bytes of before, redo brings them back to those of after, for one row and for several.
TEST(TableUndo, AppendedRowsAreOneUndoStepWhateverTheirCount) {
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    TableRecord fixture;
    CEditEngine& engine = fixture.record.engine;
    engine.SetCurrentElement(fixture.Table()->GetCellAt(3)->GetLineAt(0)->GetElementAt(0), 0);
    const std::string before = WriteNativeText(engine);
    // The result is 1 for one row as well as for three, so it does not count the rows; the row
    // count is checked on its own, 2 + 3 = 5 for the larger case.
    ASSERT_EQ(engine.AppendTableRows(-1, count), 1);
    ASSERT_EQ(fixture.Table()->GetRowCount(), 2 + count);
    const std::string after = WriteNativeText(engine);
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    // One undo has used up all the steps, even when three rows were appended.
    EXPECT_FALSE(engine.CanUndo());
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}

// A row's height mode set by the host is an undo step of its own: undo gives the stored bytes of before back,
// redo those of after, and the step typed before it still undoes to its own bytes.
TEST(TableUndo, ARowModeTheHostSetsIsOneUndoStep) {
  // A fixed row (mode 3) stores its lines with its height; the other modes are not stored.
  for (float lines : {2.5f, 1.0f}) {
    SCOPED_TRACE(lines);
    TableRecord fixture;
    CEditEngine& engine = fixture.record.engine;
    const std::string untouched = WriteNativeText(engine);
    engine.SetCurrentElement(fixture.Table()->GetCellAt(2)->GetLineAt(0)->GetElementAt(0), 1);
    // Opened for the typing alone. SetTableRowMode follows without another StartUserAction, so it
    // has to begin its own step, or the first undo below would also take the "x".
    engine.StartUserAction();
    ASSERT_TRUE(engine.InsertText("x"));
    const std::string before = WriteNativeText(engine);
    ASSERT_EQ(engine.SetTableRowMode(1, 3, lines), 1);
    const std::string after = WriteNativeText(engine);
    // The mode must show in the stored bytes, otherwise the comparison after the undo would hold
    // without anything being undone.
    ASSERT_NE(after, before);
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), untouched);
    // The first redo brings back the "x" and the second the row mode, in the order in which they
    // were made.
    engine.Redo();
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}
