/*
 * Connects the rulers with the editing view in both directions. Reading fills a snapshot in
 * stages: the work form, then the extent of the first selected object, then the bands of a table
 * with selected cells, stopping at the first stage that does not apply. The actions go the other
 * way and turn ruler gestures into cell selections. Objects store positions relative to what holds
 * them, so both directions convert through the table's origin on the page.
 */
#include "editor/view/RulerViewLink.h"

#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

CBasicObj* FirstSelected(const CTableView& view) {
  return view.Selection().empty() ? nullptr : view.Selection().front();
}

// The offset of an object's own coordinates on the page: the positions of the objects that hold it.
CPoint HolderOffset(const CBasicObj& object) {
  CPoint offset;
  // Starts at the parent, so the object's own position is not included. With a holder at (100,
  // 200) inside another at (10, 20), the offset grows by (110, 220).
  for (const CBasicObj* holder = object.GetParent(); holder != nullptr; holder = holder->GetParent()) {
    const CRect rect = holder->GetRect();
    offset.Offset(rect.left, rect.top);
  }
  return offset;
}

// The top-left corner of a table on its page.
CPoint TableOrigin(const CTableFrame& table) {
  CPoint origin = HolderOffset(table);
  const CRect rect = table.GetRect();
  origin.Offset(rect.left, rect.top);
  return origin;
}

}  // namespace

RulerSnapshot ReadRulerSnapshot(CTableView& view) {
  RulerSnapshot snapshot;
  CWorkForm* form = view.GetCurWorkForm();
  if (form == nullptr) return snapshot;
  snapshot.hasWorkForm = true;
  snapshot.printable = form->GetPrintableRect();
  CBasicObj* selected = FirstSelected(view);
  if (selected == nullptr) return snapshot;
  CRect extent = selected->GetBoundRect();
  const CPoint offset = HolderOffset(*selected);
  extent.left += offset.x;
  extent.right += offset.x;
  extent.top += offset.y;
  extent.bottom += offset.y;
  snapshot.extent = extent;
  auto* table = dynamic_cast<CTableFrame*>(selected);
  // Without selected cells a table is reported like any other object, by its extent alone.
  if (table == nullptr || table->SelectedCells().empty()) return snapshot;
  snapshot.tableMode = true;
  snapshot.tableActive = table->IsActive();
  table->GetSelCorners(snapshot.firstRow, snapshot.firstColumn, snapshot.lastRow, snapshot.lastColumn);
  const CPoint origin = TableOrigin(*table);
  for (int column = 0; column < table->GetColCount(); ++column) {
    const CTableRC* band = table->GetCol(column);
    // A missing band adds no entry to the snapshot.
    if (band == nullptr) continue;
    const CRect rect = band->GetRect();
    // Band rectangles are relative to the table: with the table at x 300, a column from 50 to 90
    // is reported as 350 to 390.
    RulerBand entry{origin.x + rect.left, origin.x + rect.right, std::nullopt};
    // The header text stays unset when row 0 has no cell here, which differs from a cell whose
    // text is empty.
    if (const CTableCell* cell = table->GetCell(0, column)) entry.headerText = platform::Cp936ToQString(cell->GetText());
    snapshot.columns.push_back(entry);
  }
  for (int row = 0; row < table->GetRowCount(); ++row) {
    const CTableRC* band = table->GetRow(row);
    if (band == nullptr) continue;
    const CRect rect = band->GetRect();
    snapshot.rows.push_back({origin.y + rect.top, origin.y + rect.bottom, std::nullopt});
  }
  return snapshot;
}

// The actions hold the view by reference, so it must outlive them. The table is looked up again at
// each call, so a changed selection never leaves an action with a stale table pointer; when the
// first selected object is no table, the call does nothing.
RulerTableActions RulerActionsFor(CTableView& view) {
  auto table = [&view]() -> CTableFrame* {
    return view.Selection().empty() ? nullptr : dynamic_cast<CTableFrame*>(view.Selection().front());
  };
  RulerTableActions actions;
  actions.selectAll = [&view, table] {
    if (CTableFrame* frame = table()) frame->SelectAllCells(&view);
  };
  actions.selectBand = [&view, table](bool columns, int index, bool clear) {
    CTableFrame* frame = table();
    if (frame == nullptr) return;
    if (columns) {
      frame->SelectCol(&view, index, clear);
    } else {
      frame->SelectRow(&view, index, clear);
    }
  };
  actions.selectBetween = [&view, table](bool columns, int from, int to) {
    CTableFrame* frame = table();
    if (frame == nullptr) return;
    // The reverse of the snapshot's conversion: with the table at x 300, a drag from 350 to 390
    // over columns becomes 50 to 90 in the table.
    const CPoint origin = TableOrigin(*frame);
    const CRect rect = frame->GetRect();
    // Table-relative, over the table's whole height (columns) or width (rows).
    const CRect band = columns ? CRect(from - origin.x, 0, to - origin.x, rect.Height())
                               : CRect(0, from - origin.y, rect.Width(), to - origin.y);
    frame->SelectCellsInRect(&view, band);
  };
  return actions;
}

}  // namespace pellon
