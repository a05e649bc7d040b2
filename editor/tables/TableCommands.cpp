// Commands on the selected cells: character and paragraph attributes, number formats, the borders around and
// inside the selection, clearing, and copying, cutting and pasting blocks of cell text.

#include <algorithm>
#include <functional>
#include <map>

#include "editor/model/CellText.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "editor/tables/UndoTable.h"
#include "editor/model/FontColor.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/UndoText.h"

namespace pellon {

namespace {

// Carries commands given to a table down to its cells, with m_curCell and m_selCells as the shared
// state. Attribute setters pass a small function to ApplyToSelection, which applies it to the cell
// being edited or else to the selected cells; the getters answer from m_curCell alone. Undo
// records are made before the cells change, except for borders, where the caller makes them. A
// copied block has a tab after each cell and a CR after each row, and PasteBlockText splits pasted
// text by the same marks, after CleanPastedText has filtered it.
constexpr int kProtectFormFill = 2;
constexpr int kNoLine = 5;

// The plain text of a cell for a copied block: a trailing CR LF is dropped.
std::string BlockText(const CTableCell* cell) {
  // A position without a cell gives empty text, so that the later cells of a copied row keep their
  // columns.
  if (cell == nullptr) return {};
  std::string text = cell->GetPlainText();
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

// Keeps double-byte characters, the Euro sign (0x80, a character of one byte), CR, tab and 32..127; drops every
// other control character.
std::string CleanPastedText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The pair is copied whole and its second byte skipped, because that byte may have the value
    // of a plain character and must not be tested by itself. A first byte at the very end of the
    // text has no partner; it fails this test and the next one, being above 128, and is dropped.
    if (byte >= 0x81 && byte != 0xFF && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (byte == '\r' || byte == '\t' || (byte >= 32 && byte <= 128)) {
      // LF (10) passes neither test, so the row end CR LF arrives as a single CR, the only row
      // mark that PasteBlockText looks for.
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace

// True implies a current cell, so callers use m_curCell after this test without a null check of
// their own.
bool CTableFrame::IsCurCellEdited() const { return m_curCell != nullptr && m_curCell->IsActive(); }

// To be called before the cells are changed, as the record is what undo goes back to. Without a
// view, or with an empty list, no undo step is made.
void CTableFrame::RecordCells(CEditView* view, const std::vector<CTableCell*>& cells) {
  if (view != nullptr && !cells.empty()) AddCellsUndo(view->UndoManager(), 2, cells, 1);
}

// ---- character and paragraph attributes ----

namespace {

// An empty cell keeps a character attribute only in its typing attributes, which are not stored: it gets one
// empty row first, so that the attribute has a row to apply to and is saved with the cell.
void GiveTextRow(CEditView* view, CTableCell* cell) {
  if (cell->GetRowCount() == 0) cell->SetPlainText(view, {});
}

}  // namespace

void CTableFrame::ApplyToEditedCell(CEditView* view, const std::function<void(CTableCell*)>& apply) {
  if (m_curCell->GetFirstSelChild() != nullptr) {
    apply(m_curCell);  // the cell's selected embedded objects take it, with their own undo step
    return;
  }
  // The record comes before GiveTextRow, so that an empty row added for the format belongs to the
  // same undo step as the format.
  if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, m_curCell);
  GiveTextRow(view, m_curCell);
  apply(m_curCell);
  // The layout puts the caret back and would take the typing attributes from the text at it: a format chosen
  // with nothing selected is for what is typed next, and stays.
  const SenAttrib typing = m_curCell->m_typingAttrib;
  if (view != nullptr) m_curCell->Relayout(view, 0, false);
  m_curCell->m_typingAttrib = typing;
}

// The common path of the attribute setters. With no current cell nothing happens; a cell being
// edited takes the change alone, whatever else is selected; otherwise all selected cells are
// recorded as one undo step and the unlocked ones changed. The edited branch passes apply on as a
// std::function, so it must be copyable and take a CTableCell*. It is called before this returns
// and not kept here, which lets the setters' lambdas capture their arguments by reference.
template <class Apply>
void CTableFrame::ApplyToSelection(CEditView* view, Apply apply) {
  if (m_curCell == nullptr) return;
  if (IsCurCellEdited()) {
    ApplyToEditedCell(view, apply);
    return;
  }
  RecordCells(view, m_selCells);
  for (CTableCell* cell : m_selCells) {
    if (cell->GetLock() != 0) continue;  // a locked cell keeps its formats
    GiveTextRow(view, cell);
    apply(cell);
    if (view != nullptr) view->InvalidateObj(cell, false);
  }
  MarkModified(view);
}

void CTableFrame::SetCharMargin(CEditView* view, int margin) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetCharMargin(view, margin); });
}
void CTableFrame::SetDeleteLine(CEditView* view, int deleteLine) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetDeleteLine(view, deleteLine); });
}
void CTableFrame::SetAspectX(CEditView* view, int aspect) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetAspectX(view, aspect); });
}
void CTableFrame::SetSenType(CEditView* view, int type) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetSenType(view, type); });
}
void CTableFrame::SetSenMacro(CEditView* view, const std::string& macro) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetSenMacro(view, macro); });
}
void CTableFrame::SetTextEffect(CEditView* view, int effect) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetTextEffect(view, effect); });
}
void CTableFrame::SetSenGroundColor(CEditView* view, COLORREF color) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetSenGroundColor(view, color); });
}

// Line spacing goes to the edited current cell whatever the selection, and also to every selected cell.
void CTableFrame::SetLineSpace(CEditView* view, int space) {
  if (m_curCell == nullptr) return;
  if (IsCurCellEdited()) {
    ApplyToEditedCell(view, [&](CTableCell* cell) { cell->SetLineSpace(view, space); });
    return;
  }
  RecordCells(view, m_selCells);
  for (CTableCell* cell : m_selCells) {
    if (cell->GetLock() != 0) continue;
    GiveTextRow(view, cell);
    cell->SetLineSpace(view, space);
  }
  MarkModified(view);
}

void CTableFrame::SetFontName(CEditView* view, const std::string& name) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetFontName(view, name); });
}
void CTableFrame::SetFontSize(CEditView* view, int size) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetFontSize(view, size); });
}
void CTableFrame::SetFontColor(CEditView* view, COLORREF color) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetFontColor(view, color); });
}
void CTableFrame::SetWeight(CEditView* view, int weight) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetWeight(view, weight); });
}
void CTableFrame::SetItalic(CEditView* view, bool italic) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetItalic(view, italic); });
}
void CTableFrame::SetUnderLine(CEditView* view, int underline) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetUnderLine(view, underline); });
}
void CTableFrame::SetAlignment(CEditView* view, int alignment) {
  ApplyToSelection(view, [&](CTableCell* cell) { cell->SetAlignment(view, alignment); });
}

// Does not use ApplyToSelection, since the alignment needs neither a text record nor a text row. A
// single cell stays in editing while its alignment changes; with any other number of selected
// cells the editing ends first.
void CTableFrame::SetVerAlignment(CEditView* view, int alignment) {
  if (m_curCell == nullptr) return;
  if (m_selCells.size() == 1 && IsCurCellEdited()) {
    // The alignment is the cell's own field, not its text's: the cells record keeps it.
    if (m_curCell->GetVerAlignment() != alignment && m_curCell->GetLock() == 0) RecordCells(view, {m_curCell});
    m_curCell->SetVerAlignment(view, alignment);
    return;
  }
  // Editing ends before the record is taken, so that the record and the changes apply to cells
  // outside editing.
  if (IsCurCellEdited()) m_curCell->SetActive(view, false);
  RecordCells(view, m_selCells);
  for (CTableCell* cell : m_selCells) cell->SetVerAlignment(view, alignment);
  MarkModified(view);
}

// The getters do not compare the selected cells: in a mixed selection the current cell's value
// stands for all of them. With no current cell each returns a fixed value, such as weight 400 or
// colour 0 (black), so callers need not check for one.
std::string CTableFrame::GetFontName() const { return m_curCell != nullptr ? m_curCell->GetFontName() : CBasicObj::GetFontName(); }
int CTableFrame::GetFontSize() const { return m_curCell != nullptr ? m_curCell->GetFontSize() : -9; }
COLORREF CTableFrame::GetFontColor() const { return m_curCell != nullptr ? m_curCell->GetFontColor() : 0; }
int CTableFrame::GetWeight() const { return m_curCell != nullptr ? m_curCell->GetWeight() : 400; }
bool CTableFrame::GetItalic() const { return m_curCell != nullptr && m_curCell->GetItalic(); }
int CTableFrame::GetUnderLine() const { return m_curCell != nullptr ? m_curCell->GetUnderLine() : -1; }
int CTableFrame::GetAlignment() const { return m_curCell != nullptr ? m_curCell->GetAlignment() : -1; }
int CTableFrame::GetVerAlignment() const { return m_curCell != nullptr ? m_curCell->GetVerAlignment() : -1; }
int CTableFrame::GetFontHeight() const {
  // Without a current cell GetFontSize() gives -9, so the height is the one FontSizeToHeight finds
  // for -9.
  return m_curCell != nullptr ? m_curCell->GetFontHeight() : FontSizeToHeight(GetFontSize());
}
int CTableFrame::GetCharMargin() const { return m_curCell != nullptr ? m_curCell->GetCharMargin() : 0; }
int CTableFrame::GetDeleteLine() const { return m_curCell != nullptr ? m_curCell->GetDeleteLine() : 0; }
int CTableFrame::GetAspectX() const { return m_curCell != nullptr ? m_curCell->GetAspectX() : 100; }
int CTableFrame::GetSenType() const { return m_curCell != nullptr ? m_curCell->GetSenType() : 0; }
std::string CTableFrame::GetSenMacro() const { return m_curCell != nullptr ? m_curCell->GetSenMacro() : std::string(); }
int CTableFrame::GetTextEffect() const { return m_curCell != nullptr ? m_curCell->GetTextEffect() : 0; }
COLORREF CTableFrame::GetSenGroundColor() const {
  return m_curCell != nullptr ? m_curCell->GetSenGroundColor() : 0xFFFFFF;
}
int CTableFrame::GetLineSpace() const { return m_curCell != nullptr ? m_curCell->GetLineSpace() : 0; }

// ---- number formats ----

template <class Apply>
void CTableFrame::FormatSelection(CEditView* view, Apply apply) {
  // Number formats apply to whole cells, so the command does nothing while a cell's text is being
  // edited.
  if (m_curCell == nullptr || IsCurCellEdited()) return;
  RecordCells(view, m_selCells);
  for (CTableCell* cell : m_selCells) apply(cell);
  MarkModified(view);
}

void CTableFrame::SetSelMoneyFormat(CEditView* view, bool flag) {
  FormatSelection(view, [&](CTableCell* cell) { cell->SetMoneyFormat(view, flag); });
}
void CTableFrame::SetSelAmountFormat(CEditView* view) {
  FormatSelection(view, [&](CTableCell* cell) { cell->SetAmountFormat(view); });
}
void CTableFrame::SetSelPercentFormat(CEditView* view) {
  FormatSelection(view, [&](CTableCell* cell) { cell->SetPercentFormat(view); });
}
void CTableFrame::DecreaseSelDecimals(CEditView* view) {
  FormatSelection(view, [&](CTableCell* cell) { cell->DecreaseDecimals(view); });
}
void CTableFrame::IncreaseSelDecimals(CEditView* view) {
  FormatSelection(view, [&](CTableCell* cell) { cell->IncreaseDecimals(view); });
}

// ---- borders ----
//
// The border setters make no undo record of their own: their caller records the cells once (the neighbours'
// borders change as well), so that a border command with several edges is one undo step.

void CTableFrame::CollectSelEdgeCells(int edge, std::vector<CTableCell*>& cells) const {
  // The smallest and largest selected column of every row (edges 0, 1) or row of every column (edges 2, 3).
  std::map<int, std::pair<int, int>> extents;
  // Each row, or column, gets its own extent, so a selection with a ragged edge is followed step
  // by step. With columns 2 to 4 selected in row 1 and only column 3 in row 2, the extents are (2,
  // 4) and (3, 3); edge 0 then gives the cells (1, 2) and (2, 3), edge 1 the cells (1, 4) and (2,
  // 3).
  for (const CTableCell* cell : m_selCells) {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, true);
    const bool byRow = edge == 0 || edge == 1;
    const int key = byRow ? row : column;
    const int value = byRow ? column : row;
    auto [it, added] = extents.try_emplace(key, value, value);
    if (!added) it->second = {std::min(it->second.first, value), std::max(it->second.second, value)};
  }
  // The map is ordered by key, so the cells come from top to bottom for edges 0 and 1 and from
  // left to right for edges 2 and 3.
  for (const auto& [key, range] : extents) {
    CTableCell* cell = nullptr;
    switch (edge) {
      case 0: cell = GetCell(key, range.first); break;
      case 1: cell = GetCell(key, range.second); break;
      case 2: cell = GetCell(range.first, key); break;
      default: cell = GetCell(range.second, key); break;
    }
    if (cell != nullptr) cells.push_back(cell);
  }
}

// With keepColor set only the style changes and the color argument is ignored.
void CTableFrame::SetCellBorder(CEditView* view, CTableCell* cell, int side, int style, COLORREF color,
                                bool keepColor) {
  cell->SetLineStyle(view, style, side);
  if (!keepColor) cell->SetLineColor(view, color, side);
}

void CTableFrame::SetBordersLeftOf(CEditView* view, const CTableCell* cell, int style, COLORREF color, bool keepColor) {
  std::vector<CTableCell*> left;
  // A left border is kept as the right border of the cells on the other side, and there may be
  // several of them beside a tall cell. The probe line runs one unit to the left and stops one
  // unit short of the bottom, so as not to meet the next row: for left 300, top 100, bottom 150 it
  // is x = 299 from 100 to 149.
  GetCellsOnVLine(cell->GetLeft() - 1, cell->GetTop(), cell->GetBottom() - 1, left);
  for (CTableCell* neighbour : left) SetCellBorder(view, neighbour, CTableCell::kRightBorder, style, color, keepColor);
}

void CTableFrame::SetBordersAbove(CEditView* view, const CTableCell* cell, int style, COLORREF color, bool keepColor) {
  std::vector<CTableCell*> above;
  // As for the left side: the line one unit above the top finds the cells whose bottom border is
  // this cell's top border.
  GetCellsOnHLine(cell->GetLeft(), cell->GetTop() - 1, cell->GetRight() - 1, above);
  for (CTableCell* neighbour : above) SetCellBorder(view, neighbour, CTableCell::kBottomBorder, style, color, keepColor);
}

void CTableFrame::SetSelLeftBorder(CEditView* view, int style, COLORREF color) {
  std::vector<CTableCell*> edge;
  CollectSelEdgeCells(0, edge);
  // The cells changed here are the neighbours, which usually lie outside the selection; the undo
  // record of the caller must therefore cover more than m_selCells.
  for (const CTableCell* cell : edge) SetBordersLeftOf(view, cell, style, color, false);
}

void CTableFrame::SetSelRightBorder(CEditView* view, int style, COLORREF color) {
  std::vector<CTableCell*> edge;
  CollectSelEdgeCells(1, edge);
  for (CTableCell* cell : edge) SetCellBorder(view, cell, CTableCell::kRightBorder, style, color, false);
}

void CTableFrame::SetSelTopBorder(CEditView* view, int style, COLORREF color) {
  std::vector<CTableCell*> edge;
  CollectSelEdgeCells(2, edge);
  for (const CTableCell* cell : edge) SetBordersAbove(view, cell, style, color, false);
}

void CTableFrame::SetSelBottomBorder(CEditView* view, int style, COLORREF color) {
  std::vector<CTableCell*> edge;
  CollectSelEdgeCells(3, edge);
  for (CTableCell* cell : edge) SetCellBorder(view, cell, CTableCell::kBottomBorder, style, color, false);
}

void CTableFrame::SetSelInnerBorders(CEditView* view, int style, COLORREF color) {
  int top = 0, left = 0, bottom = 0, right = 0;
  GetSelCorners(top, left, bottom, right);
  for (CTableCell* cell : m_selCells) {
    int row = -1, column = -1;
    GetCellRowCol(cell, row, column, true);
    // Right and bottom borders are enough, because the border between two cells belongs to the
    // left or upper one. With columns 1 to 3 selected, columns 1 and 2 get a right border and
    // column 3 is left out, as its right border is on the outside.
    if (column != right) SetCellBorder(view, cell, CTableCell::kRightBorder, style, color, false);
    if (row != bottom) SetCellBorder(view, cell, CTableCell::kBottomBorder, style, color, false);
  }
}

void CTableFrame::SetAllBorders(CEditView* view, int style, COLORREF color, bool keepColor) {
  for (CTableCell* cell : m_selCells) {
    // A border between two selected cells is set twice, once from either side, with the same
    // values, so the order of the cells does not matter.
    SetBordersLeftOf(view, cell, style, color, keepColor);
    SetCellBorder(view, cell, CTableCell::kRightBorder, style, color, keepColor);
    SetBordersAbove(view, cell, style, color, keepColor);
    SetCellBorder(view, cell, CTableCell::kBottomBorder, style, color, keepColor);
  }
}

void CTableFrame::SetSelAllBorders(CEditView* view, int style, COLORREF color) { SetAllBorders(view, style, color, false); }

// Only the style is cleared: the 0 is not applied as a colour, and a border keeps its old colour
// for when it gets a line again.
void CTableFrame::ClearSelAllBorders(CEditView* view) { SetAllBorders(view, kNoLine, 0, true); }

// ---- contents and the clipboard ----

bool CTableFrame::CellTakesContent(CEditView* view, const CTableCell* cell) const {
  // A locked cell never takes content. A cell with a formula refuses it only under form-fill
  // protection, where cells without a formula can still be filled in.
  return cell->GetLock() == 0 && !(!cell->GetFormula().empty() && ProtectionType(view) == kProtectFormFill);
}

void CTableFrame::ClearSelCellContents(CEditView* view) {
  RecordCells(view, m_selCells);
  for (CTableCell* cell : m_selCells) {
    if (!CellTakesContent(view, cell)) continue;
    CTableCell::ResetFormulaNesting();
    cell->ClearCell(view);
  }
  MarkModified(view);
  Repaint(view);
}

std::string CTableFrame::GetSelBlockText() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  GetSelCorners(top, left, bottom, right);
  std::string text;
  // The selection is copied as the full rectangle between its corners. Two rows A, B and C, D give
  // A tab B tab CR C tab D tab CR, with a tab after the last cell of a row too.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) text += BlockText(GetCell(r, c)) + "\t";
    text += "\r";
  }
  return text;
}

void CTableFrame::CopyText(CEditView* view) {
  if (IsCurCellEdited()) {
    m_curCell->CopyText(view);
    return;
  }
  if (m_selCells.size() == 1) {
    m_selCells.front()->CopyAllText(view);
    return;
  }
  if (m_selCells.empty()) return;
  SetClipboardText(GetSelBlockText());
}

void CTableFrame::CutText(CEditView* view) {
  if (IsCurCellEdited()) {
    m_curCell->CutText(view);
    return;
  }
  // The text is copied before the cells are cleared. Cells that refuse to be cleared are still in
  // the copy, and keep their contents.
  CopyText(view);
  ClearSelCellContents(view);
}

void CTableFrame::PasteText(CEditView* view, int mode) {
  // Rows on the clipboard (deleted rows being restored) go in as rows, even while a cell is edited.
  RowCopies rows;
  if (ReadTableRowsFromClipboard(rows)) {
    PasteRows(view, rows);
    return;
  }
  if (IsCurCellEdited()) {
    m_curCell->PasteText(view, mode);
    return;
  }
  std::string raw;
  if (!GetClipboardText(raw)) return;
  PasteBlockText(view, CleanPastedText(raw));
}

void CTableFrame::PasteBlockText(CEditView* view, const std::string& text) {
  int row = 0, column = 0;
  // The block starts at the current cell when one cell is selected, otherwise at the top left
  // corner of the selection.
  if (m_selCells.size() == 1 && m_curCell != nullptr) {
    GetCellRowCol(m_curCell, row, column, true);
  } else {
    int bottom = 0, right = 0;
    GetSelCorners(row, column, bottom, right);
  }
  RecordCells(view, GetAllCells());  // the block may reach any cell below and to the right
  const int startColumn = column;
  std::string pending;
  bool rowHasTab = false;
  auto put = [&](int r, int c) {
    CTableCell* cell = GetCell(r, c);
    // The part of a block that reaches past the cells of the table is dropped; the table is not
    // enlarged here.
    if (cell == nullptr) return;
    CTableCell::ResetFormulaNesting();
    if (CellTakesContent(view, cell)) {
      cell->ClearCell(view);
      std::string cells = pending;
      ToCharCellText(cells, false);
      cell->SetTextKeepAttrib(view, cells);
    }
    // A cell that refused the text is passed to the selection as well, so the selection follows
    // the extent of the block.
    AddSelCell(view, cell, false);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The tab closes a cell. A tab B tab CR C tab D tab CR pasted at row 2, column 1 puts A at (2,
    // 1) and B at (2, 2), goes back to column 1 at the CR, and puts C at (3, 1) and D at (3, 2).
    if (c == '\t') {
      put(row, column);
      ++column;
      pending.clear();
      rowHasTab = true;
    } else if (c == '\r' && rowHasTab) {
      // A CR ends a row only once the row has had a tab; before that it is kept as a line break
      // within the cell's text.
      ++row;
      column = startColumn;
      pending.clear();
      rowHasTab = false;
    } else {
      pending += c;
      // Text without any tab goes whole into the first cell, at its last character: abc is put
      // once, when i is 2.
      if (i + 1 == text.size()) put(row, column);
    }
  }
  MarkModified(view);
  Repaint(view);
}

}  // namespace pellon
