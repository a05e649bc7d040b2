#pragma once
// CTableFrame: a table placed on a page. It owns its cells (CTableCell), each placed by its own rectangle
// relative to the table's top-left corner (0.1 mm), and indexes them through row bands (one per distinct cell
// top, ascending) and column bands (one per distinct cell left, ascending). Row i is row band i and column j
// column band j; a merged cell is listed only in the bands of its own top and left. The bands are derived state,
// rebuilt from the cells by RebuildGrid after loading and after every structural change.
//
// Archive form (schema 2003; 2000 to 2002 are read): the CFilledObj part; the row bands as an object array
// (each band stores its cells; column bands are not stored); the four outer-border visibility flags; the outer
// line style, colour and width; the table number (16 bits); the appearance style (2001); the wrap type (16
// bits) and the four wrap margins of the object base (2002); the object name (2003).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/tables/FormulaSources.h"
#include "editor/tables/TableCellIndex.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/model/TextPos.h"

namespace pellon {

class CTableCell;
class CTableRC;

// One key of a table sort: the index of the key cell within each band and how keys compare.
struct SortKey {
  int index = 0;
  bool ascending = true;
  bool numeric = false;
  bool ignoreCase = false;
};

class CTableFrame : public CFilledObj, public FormulaTable {
  PLATFORM_DECLARE_SERIAL(CTableFrame)

 public:
  // Size limits of the grid (0.1 mm).
  static constexpr int kMinCellHeight = 12;
  static constexpr int kMinCellWidth = 13;
  static constexpr int kRowStep = 13;
  static constexpr int kColStep = 33;
  static constexpr int kMaxStepSize = 25000;
  static constexpr int kFarEdge = 30000;

  CTableFrame();
  CTableFrame(CBasicObj* owner, const CRect& rect);
  CTableFrame(CBasicObj* owner, CEditView* view, int left, int top, int right, int bottom, int rows, int columns);
  ~CTableFrame() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const override;
  void SetFillColor(CEditView* view, COLORREF color) override;
  void SetFillPicture(CEditView* view, CBasicObj* picture) override;
  void SetFillPattern(CEditView* view, int pattern) override;
  void SetPatternColor(CEditView* view, COLORREF color) override;
  void SetNoFill(CEditView* view, bool noFill) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override { (void)side; return m_lineStyle; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override { (void)side; return m_lineColor; }
  int GetLineWidth(int side) const override { (void)side; return m_lineWidth; }
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  void UpdateSelection(CEditView* view) override;
  // The table stops being edited; so does its current cell.
  void Deactivate(CEditView* view) override;
  // After a handle moved the table's edge: the last column (row) takes the change, never narrower than its
  // widest text (lower than 12).
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  // The current cell's reference with its formula or value when one cell is selected, else position and size.
  std::string GetPosSizeText() const override;
  // The current cell's rectangle in the view's pixels, else the table's.
  CRect GetClientRect(CEditView* view) override;
  bool HasTextSel() const override;
  // Several selected cells are shown inverted; else the current cell shows its text selection.
  void DrawTextSel(CEditView* view, bool all) override;
  std::string GetText() const override;
  // ---- the mouse and the keys while the table is edited (points in page coordinates; see TableInput.cpp) ----
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  // Typed text goes to the current cell (only that cell stays selected); locked cells take none.
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  // Backspace, Tab, Enter, Shift, End, Home, the arrows and Delete.
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void UpdateCaret(CEditView* view) override;
  // Shift with the arrows grows or shrinks the block of selected cells from its first cell (the edited cell
  // selects text instead); Shift+Home and Shift+End go to the first and last cell.
  void ExtendSelLeft(CEditView* view) override;
  void ExtendSelRight(CEditView* view) override;
  void ExtendSelUp(CEditView* view) override;
  void ExtendSelDown(CEditView* view) override;
  // Ctrl+A: the whole text of the cell being edited, else every cell.
  void SelectAllText(CEditView* view) override;
  void ExtendSelToTextStart(CEditView* view) override;
  void ExtendSelToTextEnd(CEditView* view) override;
  void ExtendSelToLineStart(CEditView* view) override;
  void ExtendSelToLineEnd(CEditView* view) override;
  void MoveToPrevCell(CEditView* view) override { PrevCell(view); }
  void MoveToRowStart(CEditView* view) override { GoRowStart(view); }
  void MoveToRowEnd(CEditView* view) override { GoRowEnd(view); }
  void MoveToColumnStart(CEditView* view) override { GoColStart(view); }
  void MoveToColumnEnd(CEditView* view) override { GoColEnd(view); }
  void MoveCaretToTextStart(CEditView* view) override { GoTableStart(view); }
  void MoveCaretToTextEnd(CEditView* view) override { GoTableEnd(view); }
  void SelectCell(CEditView* view, CBasicObj* cell) override;
  // Cells by their variable names, without regard to case (see TableSelection.cpp): the table itself answers
  // to its own name first; "AllTextObj" collects every cell.
  CBasicObj* FindObjByName(const std::string& name) override;
  void CollectObjsByName(const std::string& name, CObArray& objects) override;
  std::string GetFieldValue(const std::string& name) override;
  // Every cell with a variable, row by row, adds its value to the field-value XML.
  void ExportFieldValues(CXmlDoc* xml) override;
  void CollectCellVars(CStringArray* names) override;
  // Character and paragraph attributes go to the edited current cell, else to every selected cell; the getters
  // answer the current cell's value (see TableCommands.cpp).
  int GetWeight() const override;
  void SetWeight(CEditView* view, int weight) override;
  std::string GetFontName() const override;
  void SetFontName(CEditView* view, const std::string& name) override;
  bool GetItalic() const override;
  void SetItalic(CEditView* view, bool italic) override;
  COLORREF GetFontColor() const override;
  void SetFontColor(CEditView* view, COLORREF color) override;
  int GetUnderLine() const override;
  void SetUnderLine(CEditView* view, int underline) override;
  int GetVerAlignment() const override;
  void SetVerAlignment(CEditView* view, int alignment) override;
  int GetAlignment() const override;
  void SetAlignment(CEditView* view, int alignment) override;
  int GetFontSize() const override;
  void SetFontSize(CEditView* view, int size) override;
  int GetFontHeight() const override;
  int GetCharMargin() const override;
  void SetCharMargin(CEditView* view, int margin) override;
  int GetDeleteLine() const override;
  void SetDeleteLine(CEditView* view, int deleteLine) override;
  int GetAspectX() const override;
  void SetAspectX(CEditView* view, int aspect) override;
  int GetSenType() const override;
  void SetSenType(CEditView* view, int type) override;
  std::string GetSenMacro() const override;
  void SetSenMacro(CEditView* view, const std::string& macro) override;
  int GetTextEffect() const override;
  void SetTextEffect(CEditView* view, int effect) override;
  COLORREF GetSenGroundColor() const override;
  void SetSenGroundColor(CEditView* view, COLORREF color) override;
  int GetLineSpace() const override;
  void SetLineSpace(CEditView* view, int space) override;
  void CutText(CEditView* view) override;
  void PasteText(CEditView* view, int mode) override;
  void CopyText(CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  void RecalcFormulas(CEditView* view, CBasicObj* changedCell) override;
  void WriteXml(std::string& out, int indent) override;
  // The property command, counting and the cell-wide text commands go to the table's cells (see
  // TablePropertySearch.cpp); the sheet is the table's own after a press on its frame band.
  void ShowPropertySheet(CEditView* view) override;
  // The table's entries of the context menu (TableContextMenu.cpp).
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  int CountText(CEditView* view, const std::string& text, int flag) override;
  void SetTextMargin(CEditView* view, int left, int top, int right, int bottom) override;
  CRect GetTextMargin() const override;
  void ChangeFontSize(CEditView* view, bool larger) override;
  // The print mode: 0 printed, 1 not printed, 2 printed without fills and lines (pre-printed forms).
  // Values outside 0..2 are taken as 0.
  int GetPrintMode() const { return GetFlags().noPrint; }
  void SetPrintMode(int mode) { SetFlag(&Flags::noPrint, mode >= 0 && mode <= 2 ? mode : 0); }
  std::string GetObjName() const override { return GetTableName(); }
  void SetObjName(const std::string& name) override { m_objName = name; }

  // ---- the table's own virtual operations ----
  virtual CTableCell* GetFirstSelCell() const;
  CTableCell* FindCellByName(const std::string& name) const;
  // The first cell (row band order) whose rectangle holds the table-relative point; null when none.
  virtual CTableCell* CellFromPoint(CEditView* view, int x, int y) const;

  // ---- drawing and line hit tests (see TableDraw.cpp) ----
  void DrawOuterBorder(CEditView* view, CDC* dc);
  // The cell whose top (kind 1) or bottom (kind 2) edge lies within 3 pixels of the table-relative point; the
  // cell's row and column go to the drag row and column. Null when no inner grid line is there.
  CTableCell* HitRowLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge);
  // The same for left (3) and right (4) edges.
  CTableCell* HitColLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge);

  // ---- contents ----
  void DeleteContents();
  void DetachContents(bool deleteThem);
  void EmptyBands(bool deleteCells);
  // Every cell, row band by row band (the storage order).
  void CollectCells(std::vector<CTableCell*>& cells) const;
  std::vector<CTableCell*> GetAllCells() const;
  void CollectCellRects(std::vector<CRect>& rects) const;
  std::string GetTableName() const;
  std::uint16_t GetTableNumber() const { return m_tableNumber; }
  void SetTableNumber(std::uint16_t number) { m_tableNumber = number; }
  void SetOuterBorders(CEditView* view, int left, int top, int right, int bottom);

  // ---- selection and the current cell (see TableSelection.cpp) ----
  const std::vector<CTableCell*>& SelectedCells() const { return m_selCells; }
  void SelectCellOnly(CTableCell* cell);
  // Adds without repainting or ending anything (building a selection programmatically).
  void AddSelCell(CTableCell* cell);
  void ClearCellSelection() { m_selCells.clear(); }
  // The current cell while the table is being edited; an inactive table answers none (the cell it last had is
  // kept for when it is activated again).
  CTableCell* GetCurCell() const { return IsActive() ? m_curCell : nullptr; }
  // Makes the cell current without repainting or ending anything; a table with a current cell is being edited.
  void SetCurCell(CTableCell* cell) {
    m_curCell = cell;
    if (cell != nullptr && !IsActive()) CBasicObj::SetActive(nullptr, true);
  }
  bool IsCellSelected(const CTableCell* cell) const;
  void AddSelCell(CEditView* view, CTableCell* cell, bool clear);
  // Every selected cell ends its selection state (and its editing); the selection is emptied.
  void ClearSelCells(CEditView* view);
  bool RemoveSelCell(CEditView* view, CTableCell* cell);
  void SelectCellsInRect(CEditView* view, const CRect& rect);
  int SelectAllCells(CEditView* view);
  void SelectRow(CEditView* view, int index, bool clear);
  void SelectCol(CEditView* view, int index, bool clear);
  CTableCell* GetSelCell(int index) const;
  // The smallest and largest rows and columns of the selected cells (by their band links); zeros when empty.
  void GetSelCorners(int& top, int& left, int& bottom, int& right) const;
  bool SelCellsInOneRow() const;
  bool SelCellsInOneCol() const;
  // Makes the cell current and the only selected one, activating the table.
  void SetCurCell(CEditView* view, CTableCell* cell);
  // Keyboard moves (Tab, Shift+Tab, Ctrl+Home/End, Alt+Home/End, Alt+PageUp/PageDown); locked cells are passed
  // over by NextCell and PrevCell.
  void NextCell(CEditView* view);
  void PrevCell(CEditView* view);
  void GoTableStart(CEditView* view);
  void GoTableEnd(CEditView* view);
  void GoToCell(CEditView* view, CTableCell* cell, bool unlessSelected);
  void GoRowStart(CEditView* view);
  void GoRowEnd(CEditView* view);
  void GoColStart(CEditView* view);
  void GoColEnd(CEditView* view);
  // Up and Down: the cell before (after) in the column band, over into the neighbouring column at its ends;
  // locked cells are passed over.
  void MoveUp(CEditView* view);
  void MoveDown(CEditView* view);

  // ---- dragging grid lines (see TableLineDrag.cpp; points table-relative) ----
  // Grabs the row or column line under the point; false (an ordinary click follows) in a protected document,
  // on a locked table, with several cells selected or away from an inner line.
  bool BeginLineDrag(CEditView* view, unsigned flags, int x, int y);
  bool TrackLineDrag(CEditView* view, int x, int y);
  // Moves the grabbed line by the drag (never past the smallest size of the row or column before it), with
  // one undo step; false when nothing changed.
  bool EndLineDrag(CEditView* view, int x, int y);
  bool IsLineDragging() const { return m_dragKind != 0 && m_dragKind != 5; }
  // The cursor over the table (sizing arrows over grid lines, the table cross over cells).
  void ChooseCursor(CEditView* view, int x, int y);

  // ---- the draw and erase line tools (see TableLineTool.cpp; points table-relative) ----
  // Mode 1 draws lines (splitting the cells they cross, or a diagonal inside one cell), mode 2 erases them
  // (hides the borders along them). Each answers whether the armed tool took the event.
  bool BeginLineTool(CEditView* view, int x, int y);
  bool TrackLineTool(CEditView* view, unsigned flags, int x, int y);
  bool EndLineTool(CEditView* view, int x, int y);

  // ---- bands and lookups ----
  int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
  int GetColCount() const { return static_cast<int>(m_cols.size()); }
  CTableRC* GetRow(int index) const;
  CTableRC* GetCol(int index) const;
  CTableRC* GetLastRow() const { return GetRow(GetRowCount() - 1); }
  CTableRC* GetLastCol() const { return GetCol(GetColCount() - 1); }
  int IndexOfRow(const CTableRC* band) const;
  int IndexOfCol(const CTableRC* band) const;
  CTableCell* GetCell(int row, int column) const;
  // With useLinks the cell's own band links are used; without, the bands are searched. -1 for a part not found.
  void GetCellRowCol(const CTableCell* cell, int& row, int& column, bool useLinks) const;
  int RowFromY(int y) const;
  int ColFromX(int x) const;
  int GetRowHeight(int row) const;
  int GetColWidth(int column) const;
  int GetRowsSpan(int first, int last) const;
  int GetColsSpan(int first, int last) const;
  int GetCellsOnVLine(int x, int y1, int y2, std::vector<CTableCell*>& cells) const;
  int GetCellsOnHLine(int x1, int y, int x2, std::vector<CTableCell*>& cells) const;
  void GetVLineSpan(int x, int y1, int y2, CPoint& start, CPoint& end) const;
  void GetHLineSpan(int x1, int y, int x2, CPoint& start, CPoint& end) const;

  // ---- building the bands ----
  CTableRC* AddCellToRow(CTableCell* cell);
  CTableRC* AddCellToColumn(CTableCell* cell);
  void AddCell(CTableCell* cell);
  void RemoveCell(CTableCell* cell, bool deleteIt);
  void RebuildGrid();
  bool IsRegular();
  void ComputeCellSpans();

  // ---- sizes, splitting and insertion ----
  int ResizeRowAt(CEditView* view, int index, int delta);
  int ResizeColAt(CEditView* view, int index, int delta);
  int SetRowsHeight(CEditView* view, int first, int last, int height);
  int SetColsWidth(CEditView* view, int first, int last, int width);
  bool SplitCellsOnHLine(CEditView* view, int x1, int y, int x2, std::vector<CTableCell*>* newCells);
  bool SplitCellsOnVLine(CEditView* view, int x, int y1, int y2, std::vector<CTableCell*>* newCells);
  int InsertRow(CEditView* view, int index, bool recordUndo);
  int InsertCol(CEditView* view, int index, bool recordUndo);
  void InsertRowAfter(CEditView* view);
  void InsertRowBefore(CEditView* view);
  void InsertColAfter(CEditView* view);
  void InsertColBefore(CEditView* view);
  // Pastes rows (their cells taken over from the copies) above the current cell's row, or below the last row
  // without a current cell, laid out over the table's width, with one undo step; the first new cell becomes
  // current. False when nothing went in.
  bool PasteRows(CEditView* view, RowCopies& rows);
  // A new table (not on a page) made of the rows at the page point; null when the rows hold no cell.
  static CTableFrame* MakeFromRows(CEditView* view, RowCopies& rows, CPoint at);
  void IncRowHeight(CEditView* view);
  void DecRowHeight(CEditView* view);
  void IncColWidth(CEditView* view);
  void DecColWidth(CEditView* view);
  void WidenCellColumn(CEditView* view, CTableCell* cell, bool skip, int delta);

  // Clears the checked flag of every radio button cell of the group.
  void UncheckRadioGroup(int group);

  // ---- filling by the host (see TableDataBinding.cpp) ----
  // Gives the value to every cell whose variable is the name (without regard to case). "NoCellVar" empties
  // every cell's variable; "ClearCellValue" clears the text and picture of every cell that has one. Image values
  // ("Image:" path, or "<Image>" path "</Image><DispMode>" mode "</DispMode>") become the cell's picture.
  void SetFieldValue(CEditView* view, const std::string& name, const std::string& value) override;
  void SetCellValueByVar(CEditView* view, const std::string& name, const std::string& value);
  // The database refresh: every cell with a variable name, row by row, takes the host's answer to
  // EventUpdateDBValue (asked with an empty value) as its text, formatted by its value format.
  void UpdateDBValue(CEditView* view) override;
  // Fills each column band from its first cell with a report name, by one request to the host's report
  // service, then recomputes every formula.
  void FillReportData(CEditView* view) override { FillFromReportService(view); }
  void FillFromReportService(CEditView* view);
  // Passed on to every cell (row by row), or to the current cell for the text and the field menu.
  void LoadRecordValue(CEditView* view) override;
  void SaveFieldToProfile(const std::string& name) override;
  void LoadFieldFromProfile(CEditView* view) override;
  void SetText(CEditView* view, const std::string& text) override;
  void ShowFieldMenu(CEditView* view, int choice) override;
  // Gives the selected cells one new radio group id (from a generator seeded with the time); the id.
  int SetSelCellSameGroup();
  // The radio value of the first checked cell whose group id, in decimal, is the text; empty when none.
  std::string GetCellRadioValueOfGroupID(const std::string& group) const;

  // ---- XML (see TableXml.cpp) ----
  std::string GetXmlText();
  // Fills the table from a TableFrame element (the XML document stands on it, entered) and rebuilds its grid.
  void ReadTableXml(CEditView* view, CXmlDoc* xml);

  // ---- restructuring (see TableRestructure.cpp) ----
  // Removes column (row) band `index`; the cells that lay only in it go to `removed`. Minus its width (height),
  // or 0 when nothing was done (no such band, or the table's only one).
  int DeleteColAt(CEditView* view, int column, std::vector<CTableCell*>& removed);
  int DeleteRowAt(CEditView* view, int row, std::vector<CTableCell*>& removed);
  void DeleteCurCol(CEditView* view);
  void DeleteCurRow(CEditView* view);
  // Merges the selected cells into their top-left one; false (nothing changed) when the block cuts a cell.
  bool MergeSelCells(CEditView* view);
  // Splits the current cell into rows x columns parts (0: along the neighbours' lines before/above, -1: after/
  // below); the content stays in the top-left part.
  void SplitCurCell(CEditView* view, int rows, int columns);
  // Moves the part of the vertical grid line at x between y1 and y2 by dx (snapping within 6 onto another
  // column's line); false (nothing changed) when the two sides do not meet along it or a cell would get too
  // narrow. The caller rebuilds the grid.
  bool MoveVLineSegment(CEditView* view, int x, int y1, int y2, int dx);
  bool MoveHLineSegment(CEditView* view, int x1, int y, int x2, int dy);
  // Cuts the table at the current cell's row (column): the rows from there on become a new table 2.4 mm below
  // (to the right), added to the view's current page (else this table's page). The new table, or null when
  // there is no current cell or it lies in the first row (column). When no page takes the new table, the
  // caller owns it.
  CTableFrame* SplitTable(CEditView* view, bool atRow);
  void EqualizeRowHeights(CEditView* view);
  void EqualizeColWidths(CEditView* view);

  // ---- commands on the selection (see TableCommands.cpp) ----
  // Files an undo record of the cells' contents before they change (nothing without a view).
  static void RecordCells(CEditView* view, const std::vector<CTableCell*>& cells);
  void SetSelMoneyFormat(CEditView* view, bool flag);
  void SetSelAmountFormat(CEditView* view);
  void SetSelPercentFormat(CEditView* view);
  void DecreaseSelDecimals(CEditView* view);
  void IncreaseSelDecimals(CEditView* view);
  // The cells on one edge of the selection: 0 left, 1 right, 2 top, 3 bottom.
  void CollectSelEdgeCells(int edge, std::vector<CTableCell*>& cells) const;
  void SetSelLeftBorder(CEditView* view, int style, COLORREF color);
  void SetSelRightBorder(CEditView* view, int style, COLORREF color);
  void SetSelTopBorder(CEditView* view, int style, COLORREF color);
  void SetSelBottomBorder(CEditView* view, int style, COLORREF color);
  void SetSelInnerBorders(CEditView* view, int style, COLORREF color);
  void SetSelAllBorders(CEditView* view, int style, COLORREF color);
  void ClearSelAllBorders(CEditView* view);
  void ClearSelCellContents(CEditView* view);
  // The selection's bounding block as text: each position's text and a tab, a CR after each row.
  std::string GetSelBlockText() const;
  // Fills cells from block text from the current cell (one selected) or the selection's top-left corner.
  void PasteBlockText(CEditView* view, const std::string& text);

  // ---- formula commands (see TableFormulaCommands.cpp); functions are "sum", "product", "min", "average", "max" ----
  void ComputeRowFormula(CEditView* view, const std::string& function);
  void ComputeColFormula(CEditView* view, const std::string& function);
  void ComputeRowFormulaRange(CEditView* view, const std::string& function, int r1, int c1, int r2, int c2);
  void ComputeColFormulaRange(CEditView* view, const std::string& function, int r1, int c1, int r2, int c2);
  // Computes every formula of the table once, each after the formulas it reads; formulas in a circle keep
  // their values and the circular-reference warning is shown once.
  void RecomputeAllFormulas(CEditView* view);
  // Copies the first selected cell's formula to the other selected cells of its row or column.
  virtual void FillFormula(CEditView* view);

  // ---- appearance styles (see TableStyles.cpp) ----
  // Stores the style number and, for 0 to 35, applies that appearance.
  void SetOutLookStyle(CEditView* view, int style);
  void ClearAllCellLines(CEditView* view);
  void FillAllCells(CEditView* view, COLORREF color);
  void AddCornerDiagonal(CEditView* view);

  // ---- sorting (see TableSort.cpp); an irregular table shows a message and stays as it is ----
  void SortRows(CEditView* view, int first, int last, int key, bool ascending, bool numeric, bool ignoreCase);
  void SortCols(CEditView* view, int first, int last, int key, bool ascending, bool numeric, bool ignoreCase);
  // Refines a sort by the next key within runs of bands whose previous keys are equal (and by the third key
  // within runs equal in the next one when two keys are left).
  void SortByNextKey(CEditView* view, bool rows, int first, int last, const SortKey& previous, int keysLeft,
                     const SortKey& next, const SortKey& third);
  // Whether some cell of the first row holds a text that is not a number.
  bool HasHeaderRow() const;

  // ---- values for formulas ----
  bool GetCellNumber(int row, int column, double& value) const;
  bool GetCellNumberByName(std::string_view name, double& value) const;
  bool GetCellValueText(CellPosition position, std::string& text) const override;
  bool GetCellNumber(CellPosition position, double& value) const override;
  bool GetCellValue(CellPosition position, FormulaValue& value) const override;
  int GetColumnCount() const override { return GetColCount(); }
  FormulaWorkForm* GetOwnerWorkForm(int* pageIndex) const override;

  // ---- table-wide fields ----
  std::int32_t m_lineToolMode = 0;
  std::int32_t m_dragKind = 0;
  std::int32_t m_dragRow = 0;
  std::int32_t m_dragCol = 0;
  std::int32_t m_leftVisible = 1;
  std::int32_t m_topVisible = 1;
  std::int32_t m_rightVisible = 1;
  std::int32_t m_bottomVisible = 1;
  std::int32_t m_styleIndex = -1;
  std::int32_t m_lineStyle = 100;
  COLORREF m_lineColor = 0;
  std::int32_t m_lineWidth = 4;
  CPoint m_dragStart;
  std::string m_objName;
  std::int32_t m_defaultCellWidth = 200;
  std::int32_t m_defaultCellHeight = 80;
  std::int32_t m_defaultCellAlignment = 1;
  std::int32_t m_visibleAllCellLine = 1;
  std::int32_t m_verMergeReport = 0;
  // Transient state of the mouse gestures.
  std::int32_t m_dragLimit = 0;  // the smallest x (column kinds) or y (row kinds) the dragged line may reach
  std::int32_t m_dragLine = 0;   // where the grabbed line lay at the press
  CPoint m_trackPoint;           // where the feedback line of a line drag is drawn
  CPoint m_toolStart;            // the line tool's start point
  CPoint m_toolLast;             // the line tool's last pointer position

 private:
  // Moves the current cell one row (dr) or column (dc) on while a block of cells is selected from the first
  // selected cell to it.
  void ExtendBlockSel(CEditView* view, int dr, int dc);
  void Repaint(CEditView* view);
  void SetAllCellLines(CEditView* view, int style, COLORREF color, bool keepColor);
  void SetAllSideLines(CEditView* view, int side, int style, COLORREF color);
  static void SetBandLines(CEditView* view, CTableRC* band, int side, int style, COLORREF color);
  void ShowBorders(CEditView* view, bool leftRight, bool topBottom, COLORREF color);
  static void FillCells(CEditView* view, const std::vector<CTableCell*>& cells, COLORREF color);
  void FillBands(CEditView* view, bool rows, int firstIndex, COLORREF color);
  static void SetAndCompute(CEditView* view, CTableCell* target, const std::string& formula);
  bool IsCurCellEdited() const;
  template <class Apply>
  void ApplyToSelection(CEditView* view, Apply apply);
  // Records the edited current cell's text for undo, then applies the attribute to its caret or selection.
  void ApplyToEditedCell(CEditView* view, const std::function<void(CTableCell*)>& apply);
  template <class Apply>
  void FormatSelection(CEditView* view, Apply apply);
  static void SetCellBorder(CEditView* view, CTableCell* cell, int side, int style, COLORREF color, bool keepColor);
  void SetBordersLeftOf(CEditView* view, const CTableCell* cell, int style, COLORREF color, bool keepColor);
  void SetBordersAbove(CEditView* view, const CTableCell* cell, int style, COLORREF color, bool keepColor);
  void SetAllBorders(CEditView* view, int style, COLORREF color, bool keepColor);
  bool CellTakesContent(CEditView* view, const CTableCell* cell) const;
  bool SortBands(CEditView* view, bool rows, int first, int last, int key, bool ascending, bool numeric,
                 bool ignoreCase);
  void MakeOnlySelected(CEditView* view, CTableCell* cell);
  void StartEditingCurrent(CEditView* view);
  // Ends the editing of the current cell when it is edited (its end-of-editing event included).
  void EndCurrentEditing(CEditView* view);
  // Activates the current cell with its caret at the start of its text; false for a cell that takes no input.
  bool BeginEditingAtStart(CEditView* view);
  void EnterKey(CEditView* view);
  // Text dragged out of the edited cell and released over another: moved there (copied with Ctrl), one undo
  // step; cells that take no typing, and cells with objects, a number format or a formula, take no drop.
  void DropTextIntoCell(CEditView* view, unsigned flags, CTableCell* source, const TextPos& start,
                        const TextPos& end, std::vector<class CTextRow*>& runs, int x, int y);
  bool CellRefusesInput(CEditView* view, const CTableCell* cell) const;
  // The feedback line of a line drag at the tracking point, over the whole client area (toggled).
  void ToggleDragFeedback(CEditView* view);
  int LinePlace(int offset) const;
  void ToggleToolFeedback(CEditView* view, CPoint point);
  // The line the line tool draws from its start to a point (table-relative); its ends in `from` and `to`.
  void ToolLineTo(CPoint point, CPoint& from, CPoint& to) const;
  // A table-relative point in the view's client pixels.
  CPoint TableToClient(CEditView* view, CPoint point) const;
  // Drops the cells from the selection and the current cell.
  void ForgetCells(const std::vector<CTableCell*>& cells);
  CTableCell* HitLine(CEditView* view, int x, int y, int& kind, bool& shiftEdge, bool rows);
  void DeleteColumnBands();
  void DeleteRowBands();
  // Moves a cell's bottom (or right) edge and lets it adapt to its new rectangle.
  static void MoveCellEdge(CEditView* view, CTableCell* cell, int left, int top, int right, int bottom);
  void RelayoutAroundTable(CEditView* view);
  int CurrentRow() const;
  int CurrentCol() const;
  // False when a picture download failed: the table's remaining cells then get nothing from this call.
  bool SetCellImageValue(CEditView* view, CTableCell* cell, const std::string& value);
  void FillBandFromAnswer(CEditView* view, const std::vector<CTableCell*>& cells, size_t reportIndex,
                          const std::string& answer);
  // Places the copies' cells one row below the other from y, parented to this table but not yet in its bands.
  std::vector<CTableCell*> PlaceRowCopies(CEditView* view, RowCopies& rows, int y, int width);
  // Files the undo record of an insertion: the cells it created and the rectangles of the cells it moved.
  void RecordInsertion(CEditView* view, const std::vector<CTableCell*>& before, std::vector<CRect>& rectsBefore,
                       const std::vector<CTableCell*>& created);
  // Files the undo record of a deletion; true when the record took the removed cells over.
  bool RecordDeletion(CEditView* view, const std::vector<CTableCell*>& before, std::vector<CRect>& rectsBefore,
                      const std::vector<CTableCell*>& removed);
  // Files the undo record of a change that only moved cells (rectangles before it, taken over).
  void RecordMovedCells(CEditView* view, const std::vector<CTableCell*>& cells, std::vector<CRect>& rectsBefore);

  std::vector<CTableRC*> m_rows;          // owned
  std::vector<CTableRC*> m_cols;          // owned
  std::uint16_t m_tableNumber = 0;
  std::vector<CTableCell*> m_selCells;  // not owned
  CTableCell* m_curCell = nullptr;      // not owned
  mutable TableCellIndex m_cellIndex;   // GetCell's lookup, derived from the bands
};

}  // namespace pellon
