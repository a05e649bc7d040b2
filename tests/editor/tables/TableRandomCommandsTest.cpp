// Seeded random runs of the table's commands on one table of a document: merging, splitting, inserting and
// deleting rows and columns, moving grid-line segments, sizes, styles, fills, sorting, pasting and clearing, over
// whatever merged cells the run has made. After every command: one undo gives back the stored document of before
// and one redo the stored document of after, and a command that changed the document left an undo step; at the
// end the document reads back to the same bytes, and the table's XML reads back to the same XML.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/UndoManager.h"
#include "editor/model/XmlDoc.h"
#include "editor/tables/TableAutoFill.h"
#include "editor/tables/UndoTable.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

// One command and its picks: the two cells it works on and two numbers for its choices.
struct Draw {
  unsigned kind, first, second, p, q;
};

const char* const kKinds[] = {"merge",        "split",         "row after",   "row before",     "column after",
                              "column before", "delete row",    "delete column", "move a segment", "style",
                              "fill a row",   "even rows",     "wider column", "lower row",      "even columns",
                              "sort rows",    "paste a block", "clear a block", "number format",  "borders",
                              "bold",         "draw a line",   "erase a line"};
constexpr unsigned kKindCount = sizeof kKinds / sizeof kKinds[0];

class TableRandomCommands : public ::testing::TestWithParam<unsigned>, public TableFixture {
 protected:
  // Runs the draws; the first failure, described, or empty.
  std::string Run(const std::vector<Draw>& draws) {
    auto grid = Grid(4, 4);
    CTableFrame* table = grid.get();
    if (!form->GetPage(0)->AddObject(&view, grid.release(), true)) return "the table was not added";
    int n = 0;
    for (CTableCell* cell : table->GetAllCells()) cell->SetCellText(&view, std::to_string(7 * n++ % 100));
    view.SelectObj(table, false);
    view.UndoManager().ClearUndoList();
    std::string done;
    for (const Draw& d : draws) {
      const std::vector<CTableCell*> cells = table->GetAllCells();
      CTableCell* a = cells[d.first % cells.size()];
      CTableCell* b = cells[d.second % cells.size()];
      int ar = 0, ac = 0, br = 0, bc = 0;
      table->GetCellRowCol(a, ar, ac, false);
      table->GetCellRowCol(b, br, bc, false);
      done += std::string(kKinds[d.kind]) + " (" + std::to_string(ar) + "," + std::to_string(ac) + ")-(" +
              std::to_string(br) + "," + std::to_string(bc) + ") " + std::to_string(d.p) + " " +
              std::to_string(d.q) + "; ";
      // As a person works: the table selected in the view, a cell of it current.
      if (view.GetFirstSelObj() != table) view.SelectObj(table, false);
      table->ClearCellSelection();
      table->SetCurCell(&view, a);
      const std::string before = doc.SaveToBytes();
      const int steps = view.UndoManager().GetUndoCount();
      Apply(table, d, a, b, cells);
      const std::string after = doc.SaveToBytes();
      const int added = view.UndoManager().GetUndoCount() - steps;
      if (after != before && added == 0) return "changed without an undo step: " + done;
      for (int i = 0; i < added; ++i) view.UndoManager().Undo();
      if (doc.SaveToBytes() != before) return "undo gave another record: " + done;
      for (int i = 0; i < added; ++i) view.UndoManager().Redo();
      if (doc.SaveToBytes() != after) return "redo gave another record: " + done;
      long long area = 0;
      for (const CTableCell* cell : table->GetAllCells()) area += 1LL * cell->GetRect().Width() * cell->GetRect().Height();
      if (area != 1LL * table->GetRect().Width() * table->GetRect().Height()) return "cells overlap or leave gaps: " + done;
    }
    const std::string stored = doc.SaveToBytes();
    CPellonData reopened;
    reopened.NewDocument();
    if (!reopened.LoadFromBytes(stored) || reopened.SaveToBytes() != stored) return "read back differs: " + done;
    const std::string xml = table->GetXmlText();
    CXmlDoc reader;
    if (!reader.SetDocText(xml) || !reader.FindElement("TableFrame")) return "XML unreadable: " + done;
    CTableFrame back;
    back.ReadTableXml(&view, &reader);
    if (back.GetXmlText() != xml) return "XML read back differs: " + done;
    view.UndoManager().ClearUndoList();
    view.SelectObj(nullptr, false);
    form->GetPage(0)->RemoveObject(&view, table, true);
    return {};
  }

  void Apply(CTableFrame* table, const Draw& d, CTableCell* a, CTableCell* b, const std::vector<CTableCell*>& cells) {
    auto selectBlock = [&] {
      CRect block = a->GetRect();
      block.UnionRect(block, b->GetRect());
      table->ClearCellSelection();
      for (CTableCell* cell : cells) {
        CRect common;
        if (common.IntersectRect(cell->GetRect(), block)) table->AddSelCell(cell);
      }
      table->SetCurCell(a);
    };
    switch (d.kind) {
      case 0: selectBlock(); table->MergeSelCells(&view); break;
      case 1: table->SplitCurCell(&view, static_cast<int>(d.p % 5) - 1, static_cast<int>(d.q % 5) - 1); break;
      case 2: table->InsertRowAfter(&view); break;
      case 3: table->InsertRowBefore(&view); break;
      case 4: table->InsertColAfter(&view); break;
      case 5: table->InsertColBefore(&view); break;
      case 6: if (table->GetRowCount() > 1) table->DeleteCurRow(&view); break;
      case 7: if (table->GetColCount() > 1) table->DeleteCurCol(&view); break;
      case 8: {  // as a drag of the cell's right edge with Shift records it
        std::vector<CTableCell*> moved;
        std::vector<CRect> was;
        table->CollectCells(moved);
        table->CollectCellRects(was);
        if (table->MoveVLineSegment(&view, a->GetRight(), a->GetTop(), a->GetBottom() - 1, static_cast<int>(d.p % 200) - 100)) {
          table->RebuildGrid();
          std::vector<CRect> now;
          table->CollectCellRects(now);
          AddTableRowsUndo(view.UndoManager(), 2, 1, moved, was, now);
        }
        break;
      }
      case 9: table->SetOutLookStyle(&view, static_cast<int>(d.p % 36)); break;
      case 10:
        table->ClearCellSelection();
        table->SelectRow(&view, static_cast<int>(d.p % table->GetRowCount()), true);
        CTableAutoFill(table).Fill(&view, false);
        break;
      case 11: table->EqualizeRowHeights(&view); break;
      case 12: table->IncColWidth(&view); break;
      case 13: table->DecRowHeight(&view); break;
      case 14: table->EqualizeColWidths(&view); break;
      case 15: table->SortRows(&view, 1, table->GetRowCount() - 1, static_cast<int>(d.p % 3), d.q % 2 != 0, d.p % 2 != 0, false); break;
      case 16: table->PasteBlockText(&view, "x\ty\rz\tw"); break;
      case 17: selectBlock(); table->ClearSelCellContents(&view); break;
      case 18:
        selectBlock();
        switch (d.p % 5) {
          case 0: table->SetSelAmountFormat(&view); break;
          case 1: table->SetSelPercentFormat(&view); break;
          case 2: table->SetSelMoneyFormat(&view, true); break;
          case 3: table->IncreaseSelDecimals(&view); break;
          default: table->DecreaseSelDecimals(&view); break;
        }
        break;
      case 19: {  // as the view's border command records it
        selectBlock();
        std::vector<CTableCell*> all = table->GetAllCells();
        CTableFrame::RecordCells(&view, all);
        table->SetSelAllBorders(&view, static_cast<int>(d.q % 6), 0x0000FF);
        break;
      }
      case 20: selectBlock(); table->SetWeight(&view, d.q % 2 != 0 ? 700 : 400); break;
      case 21:
      case 22: {  // the line tools: a straight line from the cell's middle to the other cell's
        table->m_lineToolMode = d.kind == 21 ? 1 : 2;
        const CRect from = a->GetRect();
        const CRect to = b->GetRect();
        const CPoint start((from.left + from.right) / 2, (from.top + from.bottom) / 2);
        const CPoint end = d.p % 2 != 0 ? CPoint((to.left + to.right) / 2, start.y) : CPoint(start.x, (to.top + to.bottom) / 2);
        if (table->BeginLineTool(&view, start.x, start.y)) {
          table->TrackLineTool(&view, 1, end.x, end.y);
          table->EndLineTool(&view, end.x, end.y);
        }
        table->m_lineToolMode = 0;
        break;
      }
      default: break;
    }
  }

  platform::ScriptedMessageResponder messages;  // the refusals of irregular tables
};

TEST_P(TableRandomCommands, EveryCommandIsUndoneAndRedoneToTheStoredBytes) {
  std::mt19937 random(GetParam());
  std::vector<Draw> draws;
  for (int i = 0; i < 25; ++i) {  // within the undo list's length
    Draw d{};
    d.kind = random() % kKindCount;
    d.first = random();
    d.second = random();
    d.p = random() % 1000;
    d.q = random() % 1000;
    draws.push_back(d);
  }
  EXPECT_EQ(Run(draws), "") << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableRandomCommands, ::testing::Range(1u, 201u));

}  // namespace
}  // namespace pellon
