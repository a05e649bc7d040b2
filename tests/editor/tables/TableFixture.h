#pragma once
// Helpers for the table tests: a document with a view, and tables built on it.

#include <memory>
#include <string>
#include <string_view>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon::test {

// The cell form of a UTF-8 text and back.
inline std::string CellForm(std::string_view utf8) {
  std::string cells = Ansi(utf8);
  ToCharCellText(cells, false);
  return cells;
}

class TableFixture {
 public:
  TableFixture() {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
  }
  // A grid of rows x columns with cells of the given size, placed at (100, 100).
  std::unique_ptr<CTableFrame> Grid(int rows, int columns, int width = 200, int height = 80) {
    return std::make_unique<CTableFrame>(nullptr, &view, 100, 100, 100 + columns * width, 100 + rows * height, rows,
                                         columns);
  }
  // Merges the cell at (row, column) downward over `rows` rows: the covered cells are deleted.
  static void MergeDown(CTableFrame& table, int row, int column, int rows) {
    CTableCell* top = table.GetCell(row, column);
    int bottom = top->GetBottom();
    for (int r = row + 1; r < row + rows; ++r) {
      CTableCell* covered = table.GetCell(r, column);
      bottom = covered->GetBottom();
      table.RemoveCell(covered, true);
    }
    top->SetRectRaw(top->GetLeft(), top->GetTop(), top->GetRight(), bottom);
    table.RebuildGrid();
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
};

}  // namespace pellon::test
