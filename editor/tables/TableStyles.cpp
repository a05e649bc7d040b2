// The 36 predefined table appearances. Each starts from the base (no cell lines, no outer border, white fill)
// and adds its steps; the user can change every attribute afterwards.

#include <optional>

#include "editor/drawing/Line.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

namespace {

// White has a second meaning in FillAllCells, where it switches the fill off.
constexpr COLORREF W = platform::RGB(255, 255, 255);
constexpr COLORREF K = platform::RGB(0, 0, 0);
constexpr COLORREF Rgb(int r, int g, int b) { return platform::RGB(r, g, b); }

}  // namespace

// Line style 5 is the one for no visible line. This is the call that passes keepColor as true,
// asking for the stored line colours to stay.
void CTableFrame::ClearAllCellLines(CEditView* view) { SetAllCellLines(view, 5, K, true); }

// A cell is given only its right and bottom lines. The line between two neighbours therefore
// belongs to the left or upper one, and the table's left and top edges come from its own border
// flags.
void CTableFrame::SetAllCellLines(CEditView* view, int style, COLORREF color, bool keepColor) {
  for (CTableCell* cell : GetAllCells()) {
    SetCellBorder(view, cell, CTableCell::kRightBorder, style, color, keepColor);
    SetCellBorder(view, cell, CTableCell::kBottomBorder, style, color, keepColor);
  }
}

void CTableFrame::SetAllSideLines(CEditView* view, int side, int style, COLORREF color) {
  for (CTableCell* cell : GetAllCells()) SetCellBorder(view, cell, side, style, color, false);
}

// A null band is accepted, so the styles can pass GetRow(0) or GetCol(0) without a test.
void CTableFrame::SetBandLines(CEditView* view, CTableRC* band, int side, int style, COLORREF color) {
  if (band == nullptr) return;
  for (CTableCell* cell : band->Cells()) SetCellBorder(view, cell, side, style, color, false);
}

// Only switches sides on; a pair not asked for keeps its flags. Style 16 relies on this: topBottom
// and then leftRight show all four sides.
void CTableFrame::ShowBorders(CEditView* view, bool leftRight, bool topBottom, COLORREF color) {
  if (leftRight) m_leftVisible = m_rightVisible = 1;
  if (topBottom) m_topVisible = m_bottomVisible = 1;
  SetLineColor(view, color, 0);
}

void CTableFrame::FillCells(CEditView* view, const std::vector<CTableCell*>& cells, COLORREF color) {
  for (CTableCell* cell : cells) {
    // The base marks the cells as unfilled, so the mark is taken off together with setting the
    // colour. White given here is therefore a real fill, unlike white in FillAllCells.
    cell->SetNoFill(view, false);
    cell->SetFillColor(view, color);
  }
}

void CTableFrame::FillBands(CEditView* view, bool rows, int firstIndex, COLORREF color) {
  const int count = rows ? GetRowCount() : GetColCount();
  // Takes every second band, counted from 0: with five rows, firstIndex 0 fills rows 0, 2 and 4,
  // and firstIndex 1 fills rows 1 and 3.
  for (int i = firstIndex; i < count; i += 2) {
    const CTableRC* band = rows ? GetRow(i) : GetCol(i);
    FillCells(view, band->Cells(), color);
  }
}

void CTableFrame::FillAllCells(CEditView* view, COLORREF color) {
  for (CTableCell* cell : GetAllCells()) {
    // White means no fill here; another colour takes the mark off again, as when a style calls
    // fillAll after the white base.
    cell->SetNoFill(view, color == W);
    cell->SetFillColor(view, color);
  }
  // The table's own setters: with a cell selection they go to the selected cells.
  SetNoFill(view, color == W);
  // When these calls go to selected cells, they repeat the values the loop has just given them, so
  // the result for the cells is the same.
  SetFillColor(view, color);
}

void CTableFrame::AddCornerDiagonal(CEditView* view) {
  CTableCell* corner = GetCell(0, 0);
  if (corner == nullptr) return;
  // The line's rectangle is relative to the cell: a corner cell 200 wide and 80 high gives (0, 0,
  // 200, 80), wherever the table lies.
  auto* line = new CLine(nullptr, CRect(0, 0, corner->GetRect().Width(), corner->GetRect().Height()), corner);
  // If the cell does not take the line, it still belongs to this method and is deleted here, with
  // no undo record and no modified mark.
  if (!corner->AddChild(line)) {
    delete line;
    return;
  }
  // The line is part of the style's undo step: undo takes it away again.
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, CObArray{line}, 1);
  MarkModified(view);
}

void CTableFrame::SetOutLookStyle(CEditView* view, int style) {
  // One undo step: the style number, the cells' appearance and, for the styles that draw one, the corner
  // diagonal. The record reads the number the table had. A number outside the styles only stores the number.
  std::optional<CUndoStepScope> step;
  // The scope lasts until the method returns, so the record of a corner diagonal added further
  // down falls into the same step. Without a view the style is applied with no undo.
  if (view != nullptr) {
    step.emplace(view->UndoManager());
    AddTableCellsUndo(view->UndoManager(), 2, this);
  }
  m_styleIndex = style;
  // Only the stored number changes on this path, so it marks the document as modified but does not
  // repaint.
  if (style < 0 || style > 35) {
    MarkModified(view);
    return;
  }
  // The reset takes away the lines, borders and fills of the style before, so each case below only
  // has to add its own.
  ClearAllCellLines(view);
  m_leftVisible = m_topVisible = m_rightVisible = m_bottomVisible = 0;
  FillAllCells(view, W);
  // Shows all four sides and sets their line style as well; topBottom and leftRight pass on only a
  // colour.
  auto outer = [&](int lineStyle, COLORREF color) {
    ShowBorders(view, true, true, color);
    SetLineStyle(view, lineStyle, 0);
  };
  auto topBottom = [&](COLORREF color) { ShowBorders(view, false, true, color); };
  auto leftRight = [&](COLORREF color) { ShowBorders(view, true, false, color); };
  auto firstRowBottom = [&](int s, COLORREF c) { SetBandLines(view, GetRow(0), CTableCell::kBottomBorder, s, c); };
  auto firstColRight = [&](int s, COLORREF c) { SetBandLines(view, GetCol(0), CTableCell::kRightBorder, s, c); };
  auto allBottom = [&](int s, COLORREF c) { SetAllSideLines(view, CTableCell::kBottomBorder, s, c); };
  auto allRight = [&](int s, COLORREF c) { SetAllSideLines(view, CTableCell::kRightBorder, s, c); };
  auto allLines = [&](int s, COLORREF c) { SetAllCellLines(view, s, c, false); };
  auto fillAll = [&](COLORREF c) { FillAllCells(view, c); };
  auto firstRow = [&](COLORREF c) { if (GetRow(0)) FillCells(view, GetRow(0)->Cells(), c); };
  auto firstCol = [&](COLORREF c) { if (GetCol(0)) FillCells(view, GetCol(0)->Cells(), c); };
  // Even and odd count from 0, so evenRows also colours the first row and evenCols the first
  // column.
  auto evenRows = [&](COLORREF c) { FillBands(view, true, 0, c); };
  auto oddRows = [&](COLORREF c) { FillBands(view, true, 1, c); };
  auto evenCols = [&](COLORREF c) { FillBands(view, false, 0, c); };
  auto oddCols = [&](COLORREF c) { FillBands(view, false, 1, c); };
  auto diagonal = [&] { AddCornerDiagonal(view); };
  // Within a case the order matters, because a later call overwrites an earlier one on the same
  // cells or lines. In style 5 the first row is filled after the first column, so the corner cell
  // ends as (128, 0, 128), not grey.
  switch (style) {
    case 1: topBottom(K); firstRowBottom(0, K); break;
    case 2: firstRowBottom(100, K); firstColRight(100, K); break;
    case 3: outer(100, K); firstRow(K); break;
    case 4: topBottom(K); firstRowBottom(0, K); firstColRight(0, K); break;
    case 5: topBottom(K); firstRowBottom(0, K); firstCol(Rgb(192, 192, 192)); firstRow(Rgb(128, 0, 128)); break;
    case 6: outer(100, K); firstRowBottom(0, K); fillAll(Rgb(192, 192, 192)); firstRow(Rgb(0, 0, 128)); break;
    case 7:
      // The first column is filled after the first row here, so the corner cell ends as (0, 0,
      // 128) and not black.
      fillAll(Rgb(64, 128, 128)); outer(100, Rgb(64, 128, 128)); firstRow(K); allBottom(0, Rgb(0, 255, 255));
      firstCol(Rgb(0, 0, 128));
      break;
    case 8: fillAll(Rgb(255, 255, 128)); topBottom(K); firstRow(Rgb(128, 0, 0)); break;
    case 9: fillAll(Rgb(255, 255, 166)); outer(100, K); evenCols(Rgb(192, 192, 192)); firstRowBottom(0, K); break;
    case 10: evenCols(Rgb(136, 136, 136)); oddCols(Rgb(128, 255, 128)); firstRow(Rgb(0, 0, 128)); break;
    case 11:
      outer(0, Rgb(0, 0, 128)); evenCols(Rgb(136, 136, 136)); oddCols(Rgb(200, 200, 200)); firstRow(Rgb(0, 0, 128));
      break;
    case 12: evenCols(Rgb(136, 196, 196)); oddCols(Rgb(200, 200, 200)); firstRow(K); break;
    case 13:
      // The odd columns get white as a real fill through FillCells, while the base only left them
      // unfilled.
      outer(0, Rgb(128, 128, 128)); firstRowBottom(0, Rgb(128, 128, 128)); evenCols(Rgb(200, 200, 200)); oddCols(W);
      break;
    case 14: outer(0, K); allLines(0, K); diagonal(); break;
    case 15: allLines(0, K); break;
    case 16: firstRowBottom(0, K); allRight(0, K); topBottom(K); leftRight(K); break;
    // Only the left and right sides of the outer border are shown; top and bottom stay off from
    // the base.
    case 17: allLines(0, K); leftRight(K); firstRow(Rgb(255, 255, 128)); break;
    case 18: allLines(0, K); outer(100, K); firstRowBottom(100, K); diagonal(); break;
    case 19: allRight(0, K); outer(100, K); firstRowBottom(0, K); diagonal(); break;
    case 20: allLines(0, Rgb(0, 0, 128)); outer(0, Rgb(0, 0, 128)); firstRow(Rgb(0, 0, 128)); break;
    case 21:
      outer(100, Rgb(0, 128, 128)); firstRow(Rgb(180, 180, 180)); oddRows(Rgb(180, 180, 180)); firstRowBottom(0, K);
      break;
    case 22: {
      topBottom(Rgb(128, 128, 128)); firstRowBottom(0, Rgb(0, 0, 128)); firstRow(Rgb(64, 128, 128));
      const int last = (GetRowCount() - 1) / 2;
      for (int i = 1; i <= last; ++i) FillCells(view, GetRow(i)->Cells(), Rgb(0, 225, 225));
      break;
    }
    // The thicker-numbered style 100 for the first row must follow allBottom, which has just set
    // style 0 on that same line.
    case 23: topBottom(K); allBottom(0, K); firstRowBottom(100, K); break;
    case 24: outer(100, K); allBottom(0, K); firstRowBottom(100, K); firstRow(Rgb(128, 128, 128)); break;
    case 25: outer(0, K); allBottom(0, K); firstRowBottom(100, K); break;
    case 26:
      fillAll(Rgb(192, 192, 192)); outer(0, K); allBottom(0, K); firstRowBottom(100, K); firstColRight(100, K);
      oddRows(Rgb(128, 128, 128)); diagonal();
      break;
    case 27:
      fillAll(Rgb(192, 192, 192)); outer(100, Rgb(0, 128, 64)); allBottom(0, K); firstRowBottom(100, Rgb(0, 128, 64));
      break;
    case 28:
      // evenRows includes row 0, so firstRow has to come after it for the first row to end yellow.
      fillAll(Rgb(255, 255, 200)); outer(0, K); firstRowBottom(0, K); evenRows(Rgb(255, 128, 128));
      firstRow(Rgb(255, 255, 0)); allRight(0, K); diagonal();
      break;
    case 29:
      fillAll(Rgb(192, 192, 192));
      // The bottom lines alternate over the grey fill: rows 0, 2, 4 get the darker grey and rows
      // 1, 3, 5 get white. Style 30 does the same with the right lines of the columns.
      for (int i = 0; i < GetRowCount(); ++i) SetBandLines(view, GetRow(i), CTableCell::kBottomBorder, 0, i % 2 ? W : Rgb(128, 128, 128));
      break;
    case 30:
      fillAll(Rgb(192, 192, 192));
      for (int i = 0; i < GetColCount(); ++i) SetBandLines(view, GetCol(i), CTableCell::kRightBorder, 0, i % 2 ? W : Rgb(128, 128, 128));
      break;
    // The white lines are set on the cells' right and bottom sides only; the outer border stays
    // off.
    case 31: fillAll(Rgb(230, 230, 230)); evenRows(Rgb(192, 192, 192)); allRight(100, W); allBottom(100, W); break;
    case 32: evenRows(Rgb(192, 192, 192)); allRight(0, W); break;
    case 33: evenCols(Rgb(192, 192, 192)); allBottom(0, W); break;
    case 34: outer(103, K); allRight(0, K); allBottom(0, K); break;
    case 35: outer(0, K); allRight(0, K); allBottom(0, K); firstRow(K); break;
    // Style 0 has no case of its own and stays the bare base.
    default: break;
  }
  // The cases that matched and the bare base both end here, after all changes, so the table is
  // repainted once by this method with its final look.
  MarkModified(view);
  Repaint(view);
}

}  // namespace pellon
