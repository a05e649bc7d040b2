#pragma once
// The undo records that restore tables and their cells: row heights and column widths, merged and split cells,
// inserted and deleted rows and columns, cells moved by rectangle, a table split in two or two tables joined,
// text dragged from one cell to another, cell contents and a table's whole appearance. The creators are free
// functions taking the manager (at the end).
//
// A table keeps its cells in bands derived from the cells' rectangles, so the records keep cells with their
// rectangles and rebuild the grid after every restore. Cells and tables taken out of the document belong to the
// record that holds them while they are out; applying a record hands them back and clears its owns flag.

#include <vector>

#include "editor/model/UndoManager.h"

namespace pellon {

class CTableCell;
class CTableFrame;

using CellArray = std::vector<CTableCell*>;
using RectArray = std::vector<CRect>;

// What the table records share: the table as container, and a way to scroll and repaint after a restore.
class CUndoTableRecord : public CUndoRecord {
 public:
  using CUndoRecord::CUndoRecord;
  // The container as a table; null when the record was made for something else.
  CTableFrame* Table() const;

 protected:
  // Base preparation, then the table drops its cell selection and makes `current` its current cell.
  bool PrepareTable(CTableCell* current, bool setCurrent);
  void RepaintTable() const;
};

class CUndoRowHeight : public CUndoTableRecord {
 public:
  explicit CUndoRowHeight(CUndoManager* manager) : CUndoTableRecord(Kind::kRowHeight, manager) {}
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_row = 0;
  int m_delta = 0;  // added to the row's height when applied
  CTableCell* m_curCell = nullptr;
};

class CUndoColWidth : public CUndoTableRecord {
 public:
  explicit CUndoColWidth(CUndoManager* manager) : CUndoTableRecord(Kind::kColWidth, manager) {}
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_column = 0;
  int m_delta = 0;
  CTableCell* m_curCell = nullptr;
};

// Two tables joined into table1 (m_merged 1: applying parts them again) or parted (0: applying joins them).
class CUndoMergeTables : public CUndoTableRecord {
 public:
  explicit CUndoMergeTables(CUndoManager* manager) : CUndoTableRecord(Kind::kMergeTables, manager) {}
  ~CUndoMergeTables() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_horizontal = 1;  // 1: table2's cells were shifted down by m_offset; 0: to the right
  int m_merged = 1;
  int m_offset = 0;
  int m_owns = 1;
  CTableFrame* m_table1 = nullptr;
  CTableFrame* m_table2 = nullptr;
  int m_table2Place = -1;  // table2's index in the page's object list when it was last on the page
};

// Cells merged into a main cell or split off it. For merging, m_flag 1 puts the listed cells back; for
// splitting, m_flag 1 takes them out. The record owns the listed cells while they are out of the table.
class CUndoMergeCells : public CUndoTableRecord {
 public:
  CUndoMergeCells(CUndoManager* manager, bool merging)
      : CUndoTableRecord(merging ? Kind::kMergeCells : Kind::kSplitCells, manager), m_merging(merging) {}
  ~CUndoMergeCells() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  bool CellsAreOut() const { return m_merging ? m_flag == 1 : m_flag == 0; }
  bool m_merging;
  int m_flag = 1;
  CTableCell* m_mainCell = nullptr;
  CRect m_rectIn;   // the main cell while the listed cells are in the table
  CRect m_rectOut;  // the main cell while they are out
  CellArray m_cells;
  int m_owns = 1;
};

class CUndoSplitCells : public CUndoMergeCells {
 public:
  explicit CUndoSplitCells(CUndoManager* manager) : CUndoMergeCells(manager, false) {}
};

// Cells added to the table (CUndoCellsRect, inserting rows and columns) or removed from it (CUndoCellsLayout,
// deleting a row or column), with the rectangles of the cells the change moved: rectsA before, rectsB after.
class CUndoCellsRect : public CUndoTableRecord {
 public:
  CUndoCellsRect(CUndoManager* manager, bool layout)
      : CUndoTableRecord(layout ? Kind::kCellsLayout : Kind::kCellsRect, manager), m_layout(layout) {}
  ~CUndoCellsRect() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  // Inserted cells are out while the flag is 0; deleted cells while it is 1.
  bool CellsAreOut() const { return m_layout ? m_flag == 1 : m_flag == 0; }
  bool m_layout;
  int m_flag = 1;
  CTableCell* m_curCell = nullptr;
  CellArray m_cells;
  CellArray m_moved;
  RectArray m_rectsA;
  RectArray m_rectsB;
  int m_owns = 1;
};

class CUndoCellsLayout : public CUndoCellsRect {
 public:
  explicit CUndoCellsLayout(CUndoManager* manager) : CUndoCellsRect(manager, true) {}
};

// Cells that only moved (sorting, evening out): rectsA restores one state, rectsB the other.
class CUndoTableRows : public CUndoTableRecord {
 public:
  explicit CUndoTableRows(CUndoManager* manager) : CUndoTableRecord(Kind::kTableRows, manager) {}
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_useA = 1;
  CTableCell* m_curCell = nullptr;
  CellArray m_cells;
  RectArray m_rectsA;
  RectArray m_rectsB;
};

// A table split into table1 and table2. In the undo list applying joins them again; in the redo list the record
// owns table2 (off the page) and the cells that exist only in it.
class CUndoSplitTable : public CUndoTableRecord {
 public:
  explicit CUndoSplitTable(CUndoManager* manager) : CUndoTableRecord(Kind::kSplitTable, manager) {}
  ~CUndoSplitTable() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int m_owns = 1;
  CTableCell* m_curCell = nullptr;
  CellArray m_joinedCells;
  RectArray m_joinedRects;
  CellArray m_keptCells;
  RectArray m_keptRects;
  RectArray m_table2Rects;
  CellArray m_table2Cells;
  CTableFrame* m_table1 = nullptr;
  CTableFrame* m_table2 = nullptr;
};

// Text dragged from cell A into cell B: full copies of both cells.
class CUndoCellPair : public CUndoTableRecord {
 public:
  explicit CUndoCellPair(CUndoManager* manager) : CUndoTableRecord(Kind::kCellPair, manager) {}
  ~CUndoCellPair() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  CTableCell* m_cellA = nullptr;
  CTableCell* m_copyA = nullptr;  // owned
  CTableCell* m_cellB = nullptr;
  CTableCell* m_copyB = nullptr;  // owned
};

// Full copies of cells taken before a change of their contents.
class CUndoCells : public CUndoTableRecord {
 public:
  explicit CUndoCells(CUndoManager* manager) : CUndoTableRecord(Kind::kCells, manager) {}
  ~CUndoCells() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  CObArray m_copies;  // owned, one per listed cell
  int m_notify = 1;   // recompute dependent formulas after restoring
};

// The appearance of one cell inside a table appearance record.
struct CUndoCellStyleData {
  CUndoCellStyleData() = default;
  ~CUndoCellStyleData();
  CUndoCellStyleData(const CUndoCellStyleData&) = delete;
  CUndoCellStyleData& operator=(const CUndoCellStyleData&) = delete;
  int rightStyle = 5;
  int bottomStyle = 5;
  int rightColor = 0;
  int bottomColor = 0;
  int noFill = 1;
  CBasicObj* picture = nullptr;  // owned copy
  COLORREF fillColor = 0xFF000000;
  int fillPattern = 99;
  COLORREF patternColor = 0;
};

// The whole appearance of a table: its outer borders, line, fill and every cell's borders and fill.
class CUndoTableStyle : public CUndoTableRecord {
 public:
  explicit CUndoTableStyle(CUndoManager* manager) : CUndoTableRecord(Kind::kTableStyle, manager) {}
  ~CUndoTableStyle() override;
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  // Reads the table's present appearance.
  void Capture(CTableFrame* table);
  CTableFrame* m_table = nullptr;
  int m_styleIndex = -1;          // the stored style number
  int m_outer[4] = {1, 1, 1, 1};  // left, top, right, bottom
  int m_lineStyle = 0;
  COLORREF m_lineColor = 0;
  int m_noFill = 1;
  CBasicObj* m_picture = nullptr;  // owned copy
  COLORREF m_fillColor = 0;
  int m_fillPattern = 99;
  COLORREF m_patternColor = 0;
  std::vector<CUndoCellStyleData*> m_cellStyles;  // owned, row-band order
};

// ---- the creators ----
// Each answers whether it recorded. Where a cell or table leaves the document, the record takes it over only when
// it answers true; otherwise the caller still owns it. The creators that need a table take the view's first
// selected object, which must be a table frame. Rectangle arrays passed by reference are taken over and emptied.
bool AddRowHeightUndo(CUndoManager& manager, int mode, int row, int delta);
bool AddColWidthUndo(CUndoManager& manager, int mode, int column, int delta);
bool AddMergeTablesUndo(CUndoManager& manager, int mode, int horizontal, int merged, int offset,
                        CTableFrame* table1, CTableFrame* table2);
bool AddMergeCellsUndo(CUndoManager& manager, int mode, int flag, CTableCell* mainCell, const CRect& rectIn,
                       const CRect& rectOut, const CellArray& cells);
bool AddSplitCellsUndo(CUndoManager& manager, int mode, int flag, CTableCell* mainCell, const CRect& rectIn,
                       const CRect& rectOut, const CellArray& cells);
// The cells records name the table whose cells they move, selected in the view or not.
bool AddCellsRectUndo(CUndoManager& manager, CTableFrame* table, int mode, int flag, const CellArray& moved,
                      RectArray& rectsA, RectArray& rectsB, const CellArray& cells);
bool AddCellsLayoutUndo(CUndoManager& manager, CTableFrame* table, int mode, int flag, const CellArray& moved,
                        RectArray& rectsA, RectArray& rectsB, const CellArray& cells);
bool AddTableRowsUndo(CUndoManager& manager, int mode, int useA, const CellArray& cells, RectArray& rectsA,
                      RectArray& rectsB);
bool AddTableRebuildUndo(CUndoManager& manager, int mode, CTableFrame* table1, CTableFrame* table2,
                         CTableCell* curCell, const CellArray& joinedCells, RectArray& joinedRects,
                         const CellArray& keptCells, const RectArray& keptRects, RectArray& table2Rects,
                         const CellArray& table2Cells);
// Text dragged from cell A into cell B; raises std::bad_alloc when the copies cannot be made.
bool AddTableUndo(CUndoManager& manager, int mode, CBasicObj* cellA, CBasicObj* cellB);
// Takes the copies over (deleting them when nothing is recorded); the second form makes them.
bool AddCellsUndo(CUndoManager& manager, int mode, const CellArray& cells, CObArray& copies, int notify);
bool AddCellsUndo(CUndoManager& manager, int mode, const CellArray& cells, int notify = 1);
bool AddTableCellsUndo(CUndoManager& manager, int mode, CTableFrame* table);

}  // namespace pellon
