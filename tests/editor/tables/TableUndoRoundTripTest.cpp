// Every editing command on a table's cells, undone and redone: undo gives back the table exactly as it was, redo
// the table exactly as the command left it (text, formulas, attributes, borders, number formats and the grid).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "editor/model/SenAttrib.h"
#include "editor/model/XmlDoc.h"
#include "editor/text/KeyState.h"
#include "editor/tables/TableAutoFill.h"
#include "platform/archive/Archive.h"
#include "editor/tables/TableCell.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableUndoRoundTrip : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(4, 4);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    CTableCell::ResetFormulaNesting();
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) table->GetCell(r, c)->SetCellText(&view, std::to_string(r * 10 + c + 1));
    }
    view.SelectObj(table, false);
    while (view.UndoManager().CanUndo()) view.UndoManager().ClearUndoList();
  }
  void Select(int r0, int c0, int r1, int c1) {
    table->ClearCellSelection();
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) table->AddSelCell(table->GetCell(r, c));
    }
    table->SetCurCell(table->GetCell(r0, c0));
  }
  // The table as a user sees it, cell by cell in row and column order.
  // `xmlForm`: only what the XML form carries (line colours and number formats are not part of it).
  std::string State(bool xmlForm = false) const {
    std::ostringstream out;
    out << table->GetRowCount() << "x" << table->GetColCount() << "\n";
    for (int r = 0; r < table->GetRowCount(); ++r) {
      for (int c = 0; c < table->GetColCount(); ++c) {
        const CTableCell* cell = table->GetCell(r, c);
        if (cell == nullptr) continue;
        const CRect rect = cell->GetRect();
        out << r << "," << c << " [" << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom
            << "] '" << cell->GetPlainText() << "' f'" << cell->GetFormula() << "' w" << cell->GetWeight() << " v"
            << cell->GetVerAlignment() << " b" << cell->GetLineStyle(0) << "/" << (xmlForm ? 0 : cell->GetLineColor(0))
            << "," << cell->GetLineStyle(1) << "/" << (xmlForm ? 0 : cell->GetLineColor(1)) << " n"
            << (!xmlForm && cell->GetNumberFormat() != nullptr)
            << " d" << cell->GetDeleteLine() << " e" << cell->GetTextEffect() << " g" << cell->GetSenGroundColor()
            << " s" << cell->GetLineSpace() << " m" << cell->GetCharMargin() << " x" << cell->GetAspectX() << " t"
            << cell->GetSenType() << " z" << cell->GetFontSize() << " rows" << cell->GetRowCount() << "\n";
      }
    }
    return out.str();
  }
  // Runs the command, then checks that it changed the table, that undo (of its `steps` steps) restores the
  // table before it and redo the table after it.
  void RoundTrip(const std::function<void()>& command, int steps = 1) {
    const std::string before = State();
    command();
    const std::string after = State();
    ASSERT_NE(after, before) << "the command changed nothing";
    ASSERT_TRUE(view.UndoManager().CanUndo()) << "the command left no undo step";
    for (int i = 0; i < steps; ++i) view.UndoManager().Undo();
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(view.UndoManager().CanUndo());
    ASSERT_TRUE(view.UndoManager().CanRedo());
    for (int i = 0; i < steps; ++i) view.UndoManager().Redo();
    EXPECT_EQ(State(), after);
    EXPECT_FALSE(view.UndoManager().CanRedo());
  }
  CTableFrame* table = nullptr;
};

TEST_F(TableUndoRoundTrip, PasteOfABlock) {
  Select(1, 1, 1, 1);
  RoundTrip([&] { table->PasteBlockText(&view, "a\tb\t\rc\td\t\r"); });
}

TEST_F(TableUndoRoundTrip, ClearingContents) {
  Select(0, 0, 1, 1);
  RoundTrip([&] { table->ClearSelCellContents(&view); });
}

TEST_F(TableUndoRoundTrip, BoldOnThreeCells) {
  Select(0, 0, 0, 2);
  RoundTrip([&] { table->SetWeight(&view, 700); });
}

// A locked cell among the selected ones keeps its formats; the others take them, in one undo step.
TEST_F(TableUndoRoundTrip, LockedCellsKeepTheirFormats) {
  table->GetCell(0, 1)->SetLock(CBasicObj::kLocked);
  Select(0, 0, 0, 2);
  RoundTrip([&] {
    table->SetWeight(&view, 700);
    table->SetLineSpace(&view, 40);
  }, 2);
  for (const int column : {0, 2}) {
    EXPECT_EQ(table->GetCell(0, column)->GetWeight(), 700) << column;
    EXPECT_EQ(table->GetCell(0, column)->GetLineSpace(), 40) << column;
  }
  EXPECT_EQ(table->GetCell(0, 1)->GetWeight(), 400);
  EXPECT_NE(table->GetCell(0, 1)->GetLineSpace(), 40);
}

TEST_F(TableUndoRoundTrip, AllBordersOfACellInTheMiddle) {
  Select(1, 1, 1, 1);
  RoundTrip([&] {
    CTableFrame::RecordCells(&view, table->GetAllCells());
    table->SetSelAllBorders(&view, 2, 0x0000FF);
  });
}

// The cell sheet's borders page: one record of the cells, then every edge and the inner lines; one undo step
// gives back every border.
TEST_F(TableUndoRoundTrip, BordersOfTheCellSheetAreOneStep) {
  Select(1, 1, 2, 2);
  RoundTrip([&] {
    CTableFrame::RecordCells(&view, table->GetAllCells());
    table->SetSelLeftBorder(&view, 100, 0x0000FF);
    table->SetSelRightBorder(&view, 100, 0x0000FF);
    table->SetSelTopBorder(&view, 103, 0x00FF00);
    table->SetSelBottomBorder(&view, 103, 0x00FF00);
    table->SetSelInnerBorders(&view, 2, 0xFF0000);
  });
  EXPECT_EQ(table->GetCell(1, 0)->GetLineStyle(CTableCell::kRightBorder), 100);
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kRightBorder), 2);
}

TEST_F(TableUndoRoundTrip, VerticalAlignment) {
  Select(0, 0, 1, 0);
  RoundTrip([&] { table->SetVerAlignment(&view, 2); });
}

TEST_F(TableUndoRoundTrip, LargerFontOnTheSelectedCells) {
  Select(0, 0, 1, 1);
  const int size = table->GetCell(0, 0)->GetFontSize();
  RoundTrip([&] { table->ChangeFontSize(&view, true); });
  EXPECT_NE(table->GetCell(1, 1)->GetFontSize(), size);
  EXPECT_EQ(table->GetCell(2, 2)->GetFontSize(), size);
}

// Number formats are undone too (one step), though the commands need not record one.
TEST_F(TableUndoRoundTrip, NumberFormatsOfTheSelectedCells) {
  Select(0, 0, 0, 1);
  RoundTrip([&] { table->SetSelAmountFormat(&view); });
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "2.00");
  view.UndoManager().ClearUndoList();
  RoundTrip([&] { table->IncreaseSelDecimals(&view); });
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "2.000");
  view.UndoManager().ClearUndoList();
  RoundTrip([&] { table->SetSelPercentFormat(&view); });
}

// An appearance style, its corner diagonal included, is one undo step.
TEST_F(TableUndoRoundTrip, AppearanceStyleWithACornerDiagonal) {
  Select(1, 1, 1, 1);
  CTableCell* corner = table->GetCell(0, 0);
  RoundTrip([&] { table->SetOutLookStyle(&view, 26); });
  EXPECT_EQ(corner->GetChildCount(), 1);
  view.UndoManager().Undo();
  EXPECT_EQ(corner->GetChildCount(), 0);
  EXPECT_EQ(table->GetLineStyle(0), 100);
  view.UndoManager().Redo();
  EXPECT_EQ(corner->GetChildCount(), 1);
}

// Inserting rows and columns beside a merged cell, and stepping sizes: each one undo step.
TEST_F(TableUndoRoundTrip, InsertingAndSizing) {
  MergeDown(*table, 1, 1, 2);
  const std::vector<std::function<void()>> commands = {
      [&] { table->InsertRowAfter(&view); }, [&] { table->InsertRowBefore(&view); },
      [&] { table->InsertColAfter(&view); }, [&] { table->InsertColBefore(&view); },
      [&] { table->IncRowHeight(&view); },   [&] { table->DecRowHeight(&view); },
      [&] { table->IncColWidth(&view); },    [&] { table->DeleteCurRow(&view); },
      [&] { table->DeleteCurCol(&view); },   [&] { table->SplitCurCell(&view, 0, 2); }};
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    view.UndoManager().ClearUndoList();
    view.UndoManager().ClearRedoList();
    Select(1, 1, 1, 1);
    RoundTrip(commands[i]);
  }
}

TEST_F(TableUndoRoundTrip, DeletingARow) {
  Select(1, 1, 1, 1);
  RoundTrip([&] { table->DeleteCurRow(&view); });
}

TEST_F(TableUndoRoundTrip, DeletingAColumn) {
  Select(1, 2, 1, 2);
  RoundTrip([&] { table->DeleteCurCol(&view); });
}

// Commands that change the size of cells holding text leave that text laid out on the new sizes, as the stored
// record shows, and undo and redo give back the stored record of before and of after: a merged cell over a deleted
// column or row, and a cell that holds a diagonal beside its own text.
TEST_F(TableUndoRoundTrip, CellsResizedKeepTheirTextLaidOutAndUndoGivesTheStoredRecordBack) {
  const struct {
    const char* what;
    int r0, c0, r1, c1;  // merged first
    bool diagonal;       // a diagonal into the merged cell
    std::function<void(CTableFrame*, CEditView*)> command;
  } cases[] = {
      {"a column under a wide merged cell", 2, 0, 3, 3, false,
       [](CTableFrame* t, CEditView* v) { t->SetCurCell(v, t->GetCell(0, 3)); t->DeleteCurCol(v); }},
      {"a row under a tall merged cell", 0, 1, 3, 1, false,
       [](CTableFrame* t, CEditView* v) { t->SetCurCell(v, t->GetCell(0, 0)); t->DeleteCurRow(v); }},
      {"a merge of a cell holding a diagonal", 0, 0, 0, 0, true,
       [](CTableFrame* t, CEditView* v) {
         t->ClearCellSelection();
         t->AddSelCell(t->GetCell(0, 0));
         t->AddSelCell(t->GetCell(0, 1));
         t->SetCurCell(t->GetCell(0, 0));
         ASSERT_TRUE(t->MergeSelCells(v));
       }},
      {"a column widened beside a diagonal", 0, 0, 0, 0, true,
       [](CTableFrame* t, CEditView* v) { t->SetCurCell(v, t->GetCell(0, 0)); t->IncColWidth(v); }},
  };
  for (const auto& c : cases) {
    SetUp();
    for (CTableCell* cell : table->GetAllCells()) cell->SetVerAlignment(&view, 1);  // texts in the middle
    Select(c.r0, c.c0, c.r1, c.c1);
    if (c.r0 != c.r1 || c.c0 != c.c1) ASSERT_TRUE(table->MergeSelCells(&view)) << c.what;
    if (c.diagonal) table->AddCornerDiagonal(&view);
    view.UndoManager().ClearUndoList();
    const std::string before = doc.SaveToBytes();
    c.command(table, &view);
    const std::string after = doc.SaveToBytes();
    ASSERT_NE(after, before) << c.what;
    // Laid out anew, every cell stores what it stored: the command left no text laid out for an old size.
    for (CTableCell* cell : table->GetAllCells()) cell->Relayout(&view, 0, false);
    EXPECT_TRUE(doc.SaveToBytes() == after) << c.what << ": a text laid out for the old size";
    while (view.UndoManager().CanUndo()) view.UndoManager().Undo();
    EXPECT_TRUE(doc.SaveToBytes() == before) << c.what << ": undo";
    while (view.UndoManager().CanRedo()) view.UndoManager().Redo();
    EXPECT_TRUE(doc.SaveToBytes() == after) << c.what << ": redo";
    view.SelectObj(nullptr, false);
    form->GetPage(0)->RemoveObject(&view, table, true);
  }
}

TEST_F(TableUndoRoundTrip, MergingCells) {
  Select(1, 1, 2, 2);
  RoundTrip([&] { ASSERT_TRUE(table->MergeSelCells(&view)); });
}

TEST_F(TableUndoRoundTrip, SplittingACell) {
  Select(1, 1, 1, 1);
  RoundTrip([&] { table->SplitCurCell(&view, 2, 2); });
}



TEST_F(TableUndoRoundTrip, SortingRows) {
  Select(0, 0, 0, 0);
  RoundTrip([&] { table->SortRows(&view, 0, 3, 0, false, true, false); });
}

// At the table's edge the calculation adds a column or row first, a step of its own.
TEST_F(TableUndoRoundTrip, RowFormula) {
  Select(0, 0, 0, 3);
  RoundTrip([&] { table->ComputeRowFormula(&view, "sum"); }, 2);
  EXPECT_EQ(table->GetCell(0, 4)->GetFormula(), "=sum(A1:D1)");
  EXPECT_EQ(table->GetCell(0, 4)->GetPlainText(), "10");
}

TEST_F(TableUndoRoundTrip, ColumnFormula) {
  Select(0, 0, 3, 0);
  RoundTrip([&] { table->ComputeColFormula(&view, "sum"); }, 2);
  EXPECT_EQ(table->GetCell(4, 0)->GetPlainText(), "64");
}

TEST_F(TableUndoRoundTrip, BlockFormulaInsideTheTable) {
  Select(0, 0, 2, 1);
  RoundTrip([&] { table->ComputeColFormula(&view, "sum"); });
  EXPECT_EQ(table->GetCell(3, 1)->GetFormula(), "=sum(B1:B3)");
  EXPECT_EQ(table->GetCell(3, 1)->GetPlainText(), "36");
}

TEST_F(TableUndoRoundTrip, FormulaFill) {
  table->GetCell(3, 0)->SetFormula("=sum(a1:a3)");
  Select(3, 0, 3, 2);
  RoundTrip([&] { table->FillFormula(&view); });
  EXPECT_EQ(table->GetCell(3, 2)->GetFormula(), "=SUM(C1:C3)");
  EXPECT_EQ(table->GetCell(3, 2)->GetPlainText(), "39");
}

TEST_F(TableUndoRoundTrip, AutoFillOfAColumn) {
  Select(0, 1, 3, 1);
  RoundTrip([&] { CTableAutoFill(table).Fill(&view, true); });
}

TEST_F(TableUndoRoundTrip, EvenRowHeights) {
  table->SetRowsHeight(&view, 0, 0, 160);
  table->RebuildGrid();
  view.UndoManager().ClearUndoList();
  Select(0, 0, 0, 0);
  RoundTrip([&] { table->EqualizeRowHeights(&view); });
}

// Dragging one segment of a grid line with Shift, beside the edited cell, is one undo step.
TEST_F(TableUndoRoundTrip, DraggingALineSegmentIsOneStep) {
  Select(1, 1, 1, 1);
  table->SetActive(&view, true);
  table->GetCurCell()->SetActive(&view, true);
  const CRect outer = table->GetRect();
  const CRect cell = table->GetCell(1, 1)->GetRect();
  CTableCell* edited = table->GetCell(1, 1);
  CTableCell* above = table->GetCell(0, 1);
  const std::string before = State();
  ScopedKeyHeld shift(16);
  table->OnLButtonDown(&view, 4 /* Shift */, outer.left + cell.left, outer.top + (cell.top + cell.bottom) / 2);
  ASSERT_TRUE(table->IsLineDragging());
  table->OnLButtonUp(&view, 0, outer.left + cell.left + 40, outer.top + (cell.top + cell.bottom) / 2);
  const std::string after = State();
  ASSERT_NE(after, before);
  EXPECT_EQ(edited->GetLeft(), cell.left + 40);
  EXPECT_EQ(above->GetLeft(), cell.left);  // only the segment beside the edited cell moves
  view.UndoManager().Undo();
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(view.UndoManager().CanUndo());
  view.UndoManager().Redo();
  EXPECT_EQ(State(), after);
  EXPECT_FALSE(view.UndoManager().CanRedo());
}

// The line tools, by the table's own mouse handlers (page coordinates): erasing hides the borders along the
// line, drawing across cells splits them; each gesture is one undo step.
class TableLineTools : public TableUndoRoundTrip {
 protected:
  void Gesture(int mode, CPoint from, CPoint to) {
    table->SetActive(&view, true);
    table->m_lineToolMode = mode;
    const CRect outer = table->GetRect();
    table->OnLButtonDown(&view, 1, outer.left + from.x, outer.top + from.y);
    table->OnMouseMove(&view, 1, outer.left + to.x, outer.top + to.y);
    table->OnLButtonUp(&view, 0, outer.left + to.x, outer.top + to.y);
  }
};

TEST_F(TableLineTools, ErasingHidesTheBordersAlongTheLine) {
  RoundTrip([&] { Gesture(2, CPoint(205, 158), CPoint(595, 162)); });
  EXPECT_EQ(table->GetCell(1, 1)->GetLineStyle(CTableCell::kBottomBorder), 5);
  EXPECT_EQ(table->GetCell(1, 2)->GetLineStyle(CTableCell::kBottomBorder), 5);
  EXPECT_EQ(table->GetCell(1, 0)->GetLineStyle(CTableCell::kBottomBorder), 0);
  EXPECT_EQ(table->GetCell(1, 3)->GetLineStyle(CTableCell::kBottomBorder), 0);
  EXPECT_EQ(table->GetRowCount(), 4);  // erasing never merges
}

TEST_F(TableLineTools, DrawingAcrossCellsSplitsThem) {
  RoundTrip([&] { Gesture(1, CPoint(10, 40), CPoint(590, 40)); });
  EXPECT_EQ(table->GetRowCount(), 5);
  EXPECT_EQ(table->GetCell(0, 0)->GetRect(), CRect(0, 0, 200, 40));
  EXPECT_EQ(table->GetCell(0, 3)->GetRect(), CRect(600, 0, 800, 80));  // not crossed: whole
  EXPECT_EQ(table->GetCell(1, 2)->GetRect(), CRect(400, 40, 600, 80));
}

TEST_F(TableLineTools, AShortDragDrawsNothing) {
  const std::string before = State();
  Gesture(1, CPoint(10, 40), CPoint(14, 40));
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(view.UndoManager().CanUndo());
}

TEST_F(TableLineTools, ADiagonalBecomesALineOfTheCell) {
  CTableCell* cell = table->GetCell(1, 1);
  Gesture(1, CPoint(203, 83), CPoint(396, 157));
  ASSERT_EQ(cell->GetChildCount(), 1);
  EXPECT_EQ(cell->Children()[0]->GetRect(), CRect(0, 0, 200, 80));
  view.UndoManager().Undo();
  EXPECT_EQ(cell->GetChildCount(), 0);
  view.UndoManager().Redo();
  EXPECT_EQ(cell->GetChildCount(), 1);
}

// Dragging a whole grid line (no Shift) resizes the column before it and the row above it, one step each.
TEST_F(TableUndoRoundTrip, DraggingWholeLines) {
  Select(1, 1, 1, 1);
  table->SetActive(&view, true);
  const CRect outer = table->GetRect();
  const int middle = outer.top + 120;
  RoundTrip([&] {
    table->OnLButtonDown(&view, 1, outer.left + 400, middle);
    ASSERT_TRUE(table->IsLineDragging());
    table->OnLButtonUp(&view, 0, outer.left + 440, middle);
  });
  EXPECT_EQ(table->GetColWidth(1), 240);
  EXPECT_EQ(table->GetColWidth(2), 200);
  view.UndoManager().ClearUndoList();
  RoundTrip([&] {
    table->OnLButtonDown(&view, 1, outer.left + 300, outer.top + 160);
    ASSERT_TRUE(table->IsLineDragging());
    table->OnLButtonUp(&view, 0, outer.left + 300, outer.top + 190);
  });
  EXPECT_EQ(table->GetRowHeight(1), 110);
}

// Splitting the table in two: undo joins the parts again and takes the new table off the page; redo parts them.
TEST_F(TableUndoRoundTrip, SplittingTheTableAtARow) {
  MergeDown(*table, 1, 0, 2);
  view.UndoManager().ClearUndoList();
  Select(2, 1, 2, 1);
  CTablePage* page = form->GetPage(0);
  const size_t objects = page->Objects().size();
  const std::string before = State();
  CTableFrame* lower = table->SplitTable(&view, true);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(page->Objects().size(), objects + 1);
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(lower->GetRowCount(), 2);
  EXPECT_EQ(lower->GetRect().top, table->GetRect().bottom + 24);
  // The merged cell is cut at the line; the new table gets an empty cell for the rest of it.
  EXPECT_EQ(table->GetCell(1, 0)->GetRect().bottom, 160);
  EXPECT_EQ(lower->GetCell(0, 0)->GetPlainText(), "");
  EXPECT_EQ(lower->GetCell(0, 1)->GetPlainText(), "22");
  const std::string after = State();
  view.UndoManager().Undo();
  EXPECT_EQ(page->Objects().size(), objects);
  EXPECT_EQ(State(), before);
  view.UndoManager().Redo();
  EXPECT_EQ(page->Objects().size(), objects + 1);
  EXPECT_EQ(State(), after);
}

// A table made by editing commands, written and read back, natively and as XML, shows the same cells.
class TableKept : public TableUndoRoundTrip {
 protected:
  // One of the cells that get character attributes is empty.
  void Edit() {
    table->GetCell(0, 0)->SetCellText(&view, Ansi("€5 体温"));
    table->GetCell(0, 3)->ClearText(&view);
    Select(0, 0, 0, 3);
    table->SetWeight(&view, 700);
    table->SetDeleteLine(&view, 1);
    Select(1, 1, 2, 2);
    table->SetSelAllBorders(&view, 2, 0x0000FF);
    ASSERT_TRUE(table->MergeSelCells(&view));
    Select(3, 0, 3, 0);
    table->SetVerAlignment(&view, 2);
    table->GetCell(3, 1)->SetFormula("=A1+B1");
    Select(0, 0, 2, 0);
    table->ComputeColFormula(&view, "sum");
    Select(0, 2, 0, 2);
    table->SetSelAmountFormat(&view);
  }
};

TEST_F(TableKept, ThroughTheNativeFile) {
  Edit();
  const std::string made = State();
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(table);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CTableFrame> reread = in.ReadOwnedObject<CTableFrame>();
  ASSERT_NE(reread, nullptr);
  table = reread.get();
  EXPECT_EQ(State(), made);
}

TEST_F(TableKept, ThroughXml) {
  Edit();
  const std::string made = State(true);
  const std::string text = table->GetXmlText();
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText(text));
  ASSERT_TRUE(xml.FindElement("TableFrame"));
  CTableFrame reread;
  reread.ReadTableXml(&view, &xml);
  table = &reread;
  EXPECT_EQ(State(true), made);
  EXPECT_EQ(reread.GetXmlText(), text);
}

// Character and paragraph attributes on selected cells, one of them empty: every cell takes the attribute, the
// empty one keeps it when stored and read back, and one undo step restores all of them.
struct AttribCase {
  const char* name;
  std::function<void(CTableFrame*, CEditView*)> set;
  std::function<int(const CBasicObj*)> get;
  int value;
};

void PrintTo(const AttribCase& c, std::ostream* out) { *out << c.name; }

class TableCellAttributes : public TableUndoRoundTrip, public ::testing::WithParamInterface<AttribCase> {};

TEST_P(TableCellAttributes, GoToEverySelectedCellAndAreKept) {
  const AttribCase& c = GetParam();
  table->GetCell(0, 2)->ClearText(&view);
  Select(0, 0, 0, 2);
  RoundTrip([&] { c.set(table, &view); });
  for (int column = 0; column < 3; ++column) EXPECT_EQ(c.get(table->GetCell(0, column)), c.value) << column;
  EXPECT_NE(c.get(table->GetCell(0, 3)), c.value);
  EXPECT_EQ(c.get(table), c.value);  // the table answers its current cell's value
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(table->GetCell(0, 2));
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  const std::unique_ptr<CTableCell> reread = in.ReadOwnedObject<CTableCell>();
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(c.get(reread.get()), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, TableCellAttributes,
    ::testing::Values(
        AttribCase{"Weight", [](CTableFrame* t, CEditView* v) { t->SetWeight(v, 700); },
                   [](const CBasicObj* o) { return o->GetWeight(); }, 700},
        AttribCase{"DeleteLine", [](CTableFrame* t, CEditView* v) { t->SetDeleteLine(v, 1); },
                   [](const CBasicObj* o) { return o->GetDeleteLine(); }, 1},
        AttribCase{"CharMargin", [](CTableFrame* t, CEditView* v) { t->SetCharMargin(v, 12); },
                   [](const CBasicObj* o) { return o->GetCharMargin(); }, 12},
        AttribCase{"AspectX", [](CTableFrame* t, CEditView* v) { t->SetAspectX(v, 150); },
                   [](const CBasicObj* o) { return o->GetAspectX(); }, 150},
        AttribCase{"SenType", [](CTableFrame* t, CEditView* v) { t->SetSenType(v, 1); },
                   [](const CBasicObj* o) { return o->GetSenType(); }, 1},
        AttribCase{"TextEffect", [](CTableFrame* t, CEditView* v) { t->SetTextEffect(v, 4); },
                   [](const CBasicObj* o) { return o->GetTextEffect(); }, 4},
        AttribCase{"SenGroundColor", [](CTableFrame* t, CEditView* v) { t->SetSenGroundColor(v, 0xC0C0C0); },
                   [](const CBasicObj* o) { return static_cast<int>(o->GetSenGroundColor()); }, 0xC0C0C0},
        AttribCase{"LineSpace", [](CTableFrame* t, CEditView* v) { t->SetLineSpace(v, 2); },
                   [](const CBasicObj* o) { return o->GetLineSpace(); }, 2}),
    [](const ::testing::TestParamInfo<AttribCase>& info) { return std::string(info.param.name); });

// While a cell is edited the attribute goes to its caret or selection, as one undo step of the cell's text.
TEST_F(TableUndoRoundTrip, AttributeOfTheEditedCellIsAnUndoStep) {
  Select(1, 1, 1, 1);
  table->GetCurCell()->SetActive(&view, true);
  table->GetCurCell()->SelectAllText(&view);
  table->GetCell(1, 1)->SetActive(&view, false);
  const std::string before = State();
  table->GetCell(1, 1)->SetActive(&view, true);
  table->GetCell(1, 1)->SelectAllText(&view);
  table->SetWeight(&view, 700);
  EXPECT_EQ(table->GetCell(1, 1)->GetWeight(), 700);
  EXPECT_EQ(table->GetCell(1, 2)->GetWeight(), 400);
  ASSERT_TRUE(view.UndoManager().CanUndo());
  view.UndoManager().Undo();
  EXPECT_TRUE(view.UndoManager().CanRedo());
  table->GetCell(1, 1)->SetActive(&view, false);  // the stored text, not the typing attributes
  EXPECT_EQ(State(), before);
}

// A row or column inserted or deleted while the view has no table selected (a record just opened, a program
// calling the table) is still one undo step, back to the stored bytes of before and forward to those of after.
TEST_F(TableUndoRoundTrip, RowsAndColumnsOfATableNotSelected) {
  const std::vector<std::function<void()>> commands = {
      [&] { table->InsertRow(&view, 0, true); }, [&] { table->InsertCol(&view, 1, true); },
      [&] { table->DeleteCurRow(&view); }, [&] { table->DeleteCurCol(&view); }};
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    view.UndoManager().ClearUndoList();
    view.UndoManager().ClearRedoList();
    Select(1, 1, 1, 1);
    view.SelectObj(nullptr, false);
    const std::string before = doc.SaveToBytes();
    commands[i]();
    const std::string after = doc.SaveToBytes();
    ASSERT_NE(after, before) << "the command changed nothing";
    ASSERT_TRUE(view.UndoManager().CanUndo()) << "the command left no undo step";
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before);
    ASSERT_TRUE(view.UndoManager().CanRedo());
    view.UndoManager().Redo();
    EXPECT_EQ(doc.SaveToBytes(), after);
  }
}

// The vertical alignment given to the one cell being edited is one undo step: undo gives back the stored bytes
// of before, redo those of after.
TEST_F(TableUndoRoundTrip, VerticalAlignmentOfTheEditedCell) {
  Select(1, 1, 1, 1);
  table->GetCell(1, 1)->SetActive(&view, true);
  const std::string before = doc.SaveToBytes();
  table->SetVerAlignment(&view, 1);
  const std::string after = doc.SaveToBytes();
  ASSERT_NE(after, before);
  ASSERT_TRUE(view.UndoManager().CanUndo()) << "the alignment left no undo step";
  view.UndoManager().Undo();
  EXPECT_EQ(doc.SaveToBytes(), before);
  ASSERT_TRUE(view.UndoManager().CanRedo());
  view.UndoManager().Redo();
  EXPECT_EQ(doc.SaveToBytes(), after);
}

}  // namespace
}  // namespace pellon
