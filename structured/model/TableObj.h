#pragma once
// A table: the node a line holds instead of inline elements. Its grid has column widths and row records; cells
// cover the grid, each with a box of attach coordinates (no slot matrix: looking up the cell at a row and column
// searches the cell array, which is kept ordered by top row). The table edits its structure with undo records,
// keeps a cell selection, lays its rows out from the cells' content, paints itself, and writes its tag and
// every export form.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/Geometry.h"
#include "structured/model/CursorPos.h"
#include "structured/model/Element.h"
#include "structured/model/PtrArrayEx.h"

namespace structured {

class CCellObj;
class CLineObj;
class CFieldElement;
class CUndoChangeProps;
struct CFormatChange;
struct CParagraphFormat;
struct CFindRequest;

// One row of the grid: its height in pixels, its mode (3 fixes the height as a number of lines) and its
// height in line units.
struct CTableRow {
  static constexpr int kDefaultHeight = 21;
  int height = kDefaultHeight;
  int mode = 0;
  float lines = 1.0f;
  // The number of lines a fixed row (mode 3) was given, by the record or by SetRowMode. Layout recomputes
  // `lines` from the kept height; the record stores this number, so that a record made where a line is higher
  // or lower keeps it through every save.
  float givenLines = 1.0f;
};

// Cell selection kinds.
enum TableSelection : int { TSEL_NONE = -1, TSEL_ALL = 0, TSEL_BLOCK = 1, TSEL_ROWS = 2 };

class CDocBody;

// The undo records of a table or cell that is inserted or removed whole: its object action and a props pair,
// with its children's records before them (removing, last child first) or after them (inserting), as
// `recordChildren` writes them. Nothing without a document body.
void RecordContainerUndo(CDocBody* body, int containerType, const CCursorPos& pos, const std::string& propsText,
                         bool removing, const std::function<void(bool removing)>& recordChildren);

class CTableObj : public CElement {
 public:
  // Grid sizes read from a record are bounded.
  static constexpr int kMaxColumns = 1000;
  static constexpr int kMaxRows = 100000;
  static constexpr int kMaxLength = 20000;

  explicit CTableObj(CDocBody* body);
  ~CTableObj() override;

  // --- node operations ---
  int GetLeftInset() const override { return 0; }
  // Paints the whole table; y and x are its top-left corner.
  int Draw(CDC* dc, int y, int x) override;
  int RecalcLayout() override;
  void ReadProps(const StringMap& props) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void Write(CDocWriter& writer) override;
  bool CollectText(std::string& text) override { (void)text; return true; }
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  void WriteOutlineOpen(CByteBuffer& buffer) override;
  void ClearMarks(CDC* dc) override;
  void RecordUndo(bool removing, bool withoutChildren) override;
  int GetLength() const override { return GetCellCount(); }
  std::string GetTypeName() const override { return {}; }
  // The table's part of the item-text query.
  bool CollectTextFrom(std::string& out, CCursorPos& pos);

  // --- cells ---
  bool AppendCell(CCellObj* cell);
  bool InsertCellAfter(CCellObj* cell, CCellObj* existing);
  bool InsertCellBefore(CCellObj* cell, CCellObj* existing);
  bool InsertCellAt(int index, CCellObj* cell);
  // Unlinks, removes and destroys the cell; false when it is not in the table.
  bool RemoveCell(CCellObj* cell);
  CCellObj* GetCellAt(int index) const { return cells_.GetAt(index); }
  // The cell's index in array order, -1 when it is not one of this table's cells.
  int IndexOfCell(const CCellObj* cell) const;
  CCellObj* GetFirstCell() const { return cells_.GetAt(0); }
  CCellObj* GetLastCell() const { return cells_.GetLast(); }
  int GetCellCount() const { return cells_.GetCount(); }
  CCellObj* FindCellAt(int row, int column) const;
  CCellObj* GetAdjacentCell(const CCellObj* cell, int rowStep, int columnStep) const;
  CFieldElement* GetFirstElement() const;
  CFieldElement* GetLastElement() const;

  // --- grid ---
  int GetColumnCount() const { return columns_.GetCount(); }
  int GetColumnWidth(int index) const;
  int GetRowCount() const { return rows_.GetCount(); }
  CTableRow* GetRow(int index) const { return rows_.GetAt(index); }
  int GetRowHeight(int index) const;
  // The column holding an x offset; the offset becomes the offset inside that column.
  int ColumnFromX(int& offset) const;
  platform::Point GetCellOrigin(const CCellObj* cell) const;
  int GetColumnsWidth(int first, int end) const;
  int GetRowsHeight(int first, int end) const;
  int GetAlignment() const;
  void GetColumnWidths(std::vector<unsigned>& widths) const;
  void SetColumnWidths(const std::vector<unsigned>& widths);
  void ApplyCellProps();
  void SetCellSpan(int margin);
  int SetRowMode(int row, int mode, float lines);
  void AppendRow(int height, int mode, float lines);
  void AppendColumn(int width);

  // --- layer number ---
  std::string GetLayerNo() const { return layerNo; }
  void SetLayerNo(const std::string& text) { layerNo = text; }
  int GetLayerNumber() const;

  // --- structure edits (the caller lays the table out afterwards) ---
  void CreateGrid(int rows, int columns, int width);
  void InsertColumn(int index, bool before);
  void InsertRow(int index, bool before);
  void DeleteColumn(int index);
  void DeleteRow(int index);
  // Direction 1: two cells side by side; 2: one above the other. False for another direction or a cell that
  // is not in the table.
  bool SplitCell(CCellObj* cell, int direction);
  int AppendRowCopy(int sourceRow, int count);

  // --- selection ---
  void SelectAll();
  void SelectBlock(int first, int second);
  void SelectRows(int cellIndex, bool toStart);
  void ClearSelection();
  bool HasCellSelection() const { return selectionKind != TSEL_NONE; }
  bool IsWhollySelected() const;
  void SelectColumn(int column);
  void SelectRow(int row);
  void DeleteSelection(CDC* dc);
  void ApplyFormat(const CFormatChange& change, CDC* dc);
  void ApplyParagraphFormat(const CParagraphFormat& format);

  // --- walks and searches over the cells ---
  void ClearFlags(int kind);
  void RegisterMicroFields();
  void RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel);
  void RemoveOptionalElements(CDC* dc);
  bool UpdateMicroFields(CDC* dc, const std::string& name);
  bool HasOptionalElements() const;
  bool SetElementsOption(int mode, StringMap& map, bool selectedOnly);
  CFieldElement* FindFirstUnfilledRequired() const;
  bool FindText(CCursorPos& pos, const CFindRequest& request);
  bool FindElementByTypeName(CCursorPos& pos, const std::string& typeName);
  bool FindTitlePath(CCursorPos& pos, int& level, std::string& path);
  CFieldElement* FindElementByPath(std::string& path, int& level);

  // --- undo helpers of the structure edits ---
  // The table's position: (baseline, -1, -1, -1, -1, -1).
  CCursorPos GetTablePos() const;
  // Opens and closes the table's pair of property actions around an edit.
  struct PropsPair {
    CUndoChangeProps* opening = nullptr;
    CUndoChangeProps* closing = nullptr;
  };
  PropsPair BeginPropsPair();
  void EndPropsPair(PropsPair& pair);
  // Records a cell's props change around re-reading its coordinates.
  void ReadCellSpans(CCellObj* cell, int left, int right, int top, int bottom);

  // --- layout and painting ---
  void CalcLayout(CDC* dc);
  void UpdateRowHeight(int contentHeight, int topRow, int endRow, CCellObj* cell);
  void PropagateSpanHeights(int start, int end);
  int DrawRows(CDC* dc, int y, int x, int first, int last);
  // The document's unit line height in pixels.
  int GetUnitLineHeight() const;
  // While the whole table is laid out, a cell's recalculation does only what the stage allows: nothing beyond its
  // content height (lines being laid out), or no table relayout (row heights being settled).
  enum LayoutStage : int { STAGE_FREE = 0, STAGE_ROWS = 1, STAGE_LINES = 2 };
  int GetLayoutStage() const { return layoutStage_; }
  // Whether a whole-table layout settles its rows through an index of the cells over each row (the default),
  // or by scanning every cell for every cell as a single cell's relayout does. Both give the same rows; the
  // scan is kept for comparison.
  static void SetIndexedRowLayout(bool on);
  // While layouts are deferred (an undo walk putting many cells back), a table's layout, and the row settling a
  // cell's change asks of it, only mark the table; the one who deferred them lays each marked table out once.
  static void DeferLayouts(bool on);
  static bool LayoutsDeferred();
  bool IsLayoutPending() const { return layoutPending_; }
  void MarkLayoutPending() { layoutPending_ = true; }

  // --- storage ---
  void ParseRowsAndColumns(const std::string& heights, const std::string& widths);
  // Every cell takes the width of the columns it spans (cells break their lines to their own widths).
  void FitCellsToColumns();
  // The props text over columns c0..c1-1 and rows r0..r1-1; mode-3 rows carry "+lines" when asked.
  std::string BuildPropsText(int c0, int c1, int r0, int r1, bool withLines) const;
  std::string GetAttributesText(bool withAlign) const;
  // The table's undo snapshot: the props text followed by every attribute the properties dialog edits (name,
  // code, code system, layer number, output by column, fixed style, locator flag and the line's alignment).
  std::string GetSnapshotText() const;
  // Restores a snapshot: the texts and flags it leaves out are cleared, everything else is read from it.
  void ApplySnapshotText(std::string_view text);
  bool Clone(CTableObj*& out) const;
  // The cells in the column-wise visiting order (database records) or array order.
  std::vector<CCellObj*> VisitingOrder() const;
  CLineObj* GetLine() const;

  // --- fields ---
  int selectionKind = TSEL_NONE;
  int selFirstColumn = 0, selFirstRow = 0, selEndColumn = 0, selEndRow = 0;
  int cellCounts = 0;
  int tableBorder = 1;
  int hideBorder = 1;
  int cellSpan = 8;
  int borderWidth = 1;
  std::string layerNo;
  int databaseRecord = 0;
  int fixStyle = 0;

 private:
  CCellObj* NewCell(int left, int right, int top, int bottom);
  void RecordInsertedCell(CCellObj* cell);
  void RemoveCellRecorded(CCellObj* cell);
  void RemoveAllCells();
  void ClearGrid();
  void SelectIntersecting(int c0, int c1, int r0, int r1, int kind);
  // Closes the open layers of the outline list down to the table's layer number: the closed entries (name and
  // level), innermost first.
  std::vector<std::pair<std::string, unsigned>> CloseLayers() const;
  void WriteNative(CDocWriter& writer);
  void WriteHtml(CDocWriter& writer);
  void WriteCdr(CDocWriter& writer);
  void DrawLocatorMark(CDC* dc, int y, int x);

  // The cells that a row height depends on, in array order: those over row `a` that stand before the first
  // cell of the array starting at or below `endRow`.
  void CellsOverRow(int a, int endRow, std::vector<CCellObj*>& out) const;
  void BuildRowIndex();

  int layoutStage_ = STAGE_FREE;
  bool layoutPending_ = false;
  // While the rows are settled: for each row the array indices of the cells over it, and for each row
  // number v the index of the first cell of the array whose top row is v or below.
  std::vector<std::vector<int>> cellsOverRow_;
  std::vector<int> firstCellFrom_;
  bool rowIndexBuilt_ = false;
  // When no cell spans rows: per row, the largest content height among its counted cells from each one on,
  // as it stood before the rows were settled (the cells not yet reached), and how far the cells already
  // reached go with the largest of their heights.
  struct RowScan {
    std::vector<int> laterMax;
    size_t reached = 0;
    int reachedMax = 0;
  };
  std::vector<RowScan> rowScans_;
  bool oneRowCells_ = false;
  // The row height the cells counted for row `a` give when `cell` (at array index `index`) is settled.
  int ScannedRowHeight(int a, int index);
  CPtrArrayEx<CCellObj> cells_;
  CPtrArrayEx<int> columns_;
  CPtrArrayEx<CTableRow> rows_;
};

}  // namespace structured
