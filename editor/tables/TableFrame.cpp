/*
 * Builds, stores, copies and fills a table whose cells are listed twice, by row bands and by
 * column bands. The row bands are the leading list: cells are deleted, collected, stored and
 * cloned through them, while the column bands only refer to the same cells. Loading therefore
 * reads the row bands and derives the rest with RebuildGrid. Fill commands go to the selected
 * cells, or to the table itself when none is selected. The formula code reads cell values through
 * the lookups at the end, which answer false for a position without a cell.
 */
#include "editor/tables/TableFrame.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "editor/model/ControlOptions.h"
#include "editor/model/CellReference.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/FormulaValue.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"

namespace pellon {

// The number is the schema written to new archives and equals kSchemaName. A further stored field
// needs a higher number here and a matching constant below.
PLATFORM_IMPLEMENT_SERIAL(CTableFrame, CFilledObj, 2003)

namespace {

// Each constant is the first schema that holds its field. Serialize compares with >=, so an
// archive of 2001 yields the style but neither the wrap values nor the name.
constexpr std::uint32_t kSchemaStyle = 2001;
constexpr std::uint32_t kSchemaWrap = 2002;
constexpr std::uint32_t kSchemaName = 2003;

}  // namespace

CTableFrame::CTableFrame() = default;

// The 2 replaces the member's default width of 4.
CTableFrame::CTableFrame(CBasicObj* owner, const CRect& rect) : CFilledObj(nullptr, rect, owner) { m_lineWidth = 2; }

CTableFrame::CTableFrame(CBasicObj* owner, CEditView* view, int left, int top, int right, int bottom, int rows,
                         int columns)
    : CFilledObj(view != nullptr ? view->GetDocument() : nullptr, CRect(left, top, right, bottom), owner) {
  m_lineWidth = 2;
  // At least one row and one column, which also keeps the divisions below from dividing by zero.
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  const int w = (right - left) / columns;
  const int h = (bottom - top) / rows;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      // Cell rectangles are relative to the table, so left and top are not added. A width of 1000
      // over 3 columns gives w = 333 and left edges at 0, 333 and 666.
      auto* cell = new CTableCell(view, c * w, r * h, c * w + w, r * h + h, this);
      cell->SetVerAlignment(view, 0);
      AddCellToRow(cell);
      AddCellToColumn(cell);
    }
  }
}

CTableFrame::~CTableFrame() {
  DeleteContents();
  m_selCells.clear();
  m_curCell = nullptr;
}

// ---- contents ----

void CTableFrame::DeleteColumnBands() {
  for (CTableRC* band : m_cols) delete band;
  m_cols.clear();
  CTableRC::NoteGridChanged();
}

void CTableFrame::DeleteRowBands() {
  for (CTableRC* band : m_rows) delete band;
  m_rows.clear();
  CTableRC::NoteGridChanged();
}

// The order matters: the cells are deleted once, through the row bands. The column bands then hold
// pointers to deleted cells and must drop them without deleting. The selection and the current
// cell point to the same cells and are cleared too.
void CTableFrame::DeleteContents() {
  for (CTableRC* band : m_rows) band->DeleteAllCells();
  DeleteRowBands();
  for (CTableRC* band : m_cols) band->RemoveAllCells(false);
  DeleteColumnBands();
  m_selCells.clear();
  m_curCell = nullptr;
}

void CTableFrame::DetachContents(bool deleteThem) {
  if (deleteThem) {
    DeleteContents();
    return;
  }
  // Lets go of the bands and cells without deleting them; they live on, and whoever keeps them is
  // responsible for them.
  m_rows.clear();
  m_cols.clear();
  CTableRC::NoteGridChanged();
  m_selCells.clear();
  m_curCell = nullptr;
}

// Empties the bands but keeps the band objects. When the cells live on, the selection and the
// current cell stay valid and are kept.
void CTableFrame::EmptyBands(bool deleteCells) {
  for (CTableRC* band : m_rows) band->RemoveAllCells(deleteCells);
  for (CTableRC* band : m_cols) band->RemoveAllCells(false);
  if (deleteCells) {
    m_selCells.clear();
    m_curCell = nullptr;
  }
}

void CTableFrame::CollectCells(std::vector<CTableCell*>& cells) const {
  // Appends to what the vector already holds; it is not cleared first.
  for (const CTableRC* band : m_rows) cells.insert(cells.end(), band->Cells().begin(), band->Cells().end());
}

std::vector<CTableCell*> CTableFrame::GetAllCells() const {
  std::vector<CTableCell*> cells;
  CollectCells(cells);
  return cells;
}

void CTableFrame::CollectCellRects(std::vector<CRect>& rects) const {
  // The rectangles follow the order of GetAllCells, so entry i belongs to cell i as long as the
  // bands do not change.
  for (const CTableCell* cell : GetAllCells()) rects.push_back(cell->GetRect());
}

std::string CTableFrame::GetTableName() const {
  if (!m_objName.empty()) return m_objName;
  // Without a name of its own, table 7 is called "Tab7". The number has 16 bits, so the longest
  // result is "Tab65535", which fits the buffer.
  char name[16];
  std::snprintf(name, sizeof name, "Tab%d", static_cast<int>(m_tableNumber));
  return name;
}

// ---- storage ----

void CTableFrame::Serialize(platform::Archive& ar) {
  const std::uint32_t schema = ar.IsStoring() ? kSchemaName : ar.GetObjectSchema();
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    // From here on the order of writing must match the order of reading below, as the fields carry
    // no marks of their own.
    ar.WriteObjectArray(m_rows);
    ar << m_leftVisible << m_topVisible << m_rightVisible << m_bottomVisible;
    ar << m_lineStyle << static_cast<std::int32_t>(m_lineColor) << m_lineWidth;
    ar << m_tableNumber;
    ar << m_styleIndex;
    ar << GetPlacement().wrapType;
    ar << static_cast<std::int32_t>(GetPlacement().wrapMargins.left) << static_cast<std::int32_t>(GetPlacement().wrapMargins.top)
       << static_cast<std::int32_t>(GetPlacement().wrapMargins.right) << static_cast<std::int32_t>(GetPlacement().wrapMargins.bottom);
    ar << m_objName;
    return;
  }
  // Comes before the schema check, so a table read over an existing one loses its old cells even
  // when the schema is unknown.
  DeleteContents();
  if (schema < 2000 || schema > kSchemaName) return;  // an unknown schema: none of the table's fields is read
  CTableRC::NoteGridChanged();  // also when reading stops part-way
  ar.ReadOwnedObjectArray(m_rows);
  // Null entries are dropped because the loops over the bands use each pointer unchecked.
  std::erase(m_rows, nullptr);
  CTableRC::NoteGridChanged();
  for (CTableRC* band : m_rows) {
    band->SetParent(this);
    band->HandCellsToTable();
    for (CTableCell* cell : band->Cells()) cell->SetParent(this);
  }
  // The colour is stored as a signed 32-bit number, so it is read into one and converted
  // afterwards.
  std::int32_t color = 0;
  ar >> m_leftVisible >> m_topVisible >> m_rightVisible >> m_bottomVisible;
  ar >> m_lineStyle >> color >> m_lineWidth;
  m_lineColor = static_cast<COLORREF>(color);
  ar >> m_tableNumber;
  // For an older schema the member keeps the value it had, which is -1 in a newly made table.
  if (schema >= kSchemaStyle) ar >> m_styleIndex;
  if (schema >= kSchemaWrap) {
    std::int32_t l = 0, t = 0, r = 0, b = 0;
    ar >> MutablePlacement().wrapType >> l >> t >> r >> b;
    MutablePlacement().wrapMargins = CRect(l, t, r, b);
  }
  if (schema >= kSchemaName) ar >> m_objName;
  // Runs last, when every cell has its parent again; it brings back the column bands, which are
  // not in the archive.
  RebuildGrid();
}

// ---- copies ----

CBasicObj* CTableFrame::Clone() const {
  auto* copy = new (std::nothrow) CTableFrame(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  for (const CTableRC* band : m_rows) {
    for (const CTableCell* cell : band->Cells()) {
      auto* made = static_cast<CTableCell*>(cell->Clone());
      if (made == nullptr) break;
      // The copy starts without bands; adding each cloned cell to a row and a column builds them
      // anew, so no band or cell is shared with the source.
      copy->AddCellToRow(made);
      copy->AddCellToColumn(made);
      made->SetParent(copy);
    }
  }
  return copy;
}

// The table's own fields; its cells stay (each cell's fields are its own).
void CTableFrame::CopyFrom(const CBasicObj* source) {
  const auto* table = dynamic_cast<const CTableFrame*>(source);
  // Another kind of object, null and the table itself are ignored. The table number and the object
  // name are not among the fields taken over below.
  if (table == nullptr || table == this) return;
  CFilledObj::CopyFrom(source);
  m_styleIndex = table->m_styleIndex;
  m_leftVisible = table->m_leftVisible;
  m_topVisible = table->m_topVisible;
  m_rightVisible = table->m_rightVisible;
  m_bottomVisible = table->m_bottomVisible;
  m_lineStyle = table->m_lineStyle;
  m_lineColor = table->m_lineColor;
  m_lineWidth = table->m_lineWidth;
}

void CTableFrame::CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const {
  CFilledObj::CollectOwnedObjects(out, withText);
  for (const CTableRC* band : m_rows) out.insert(out.end(), band->Cells().begin(), band->Cells().end());
}

// ---- appearance ----

void CTableFrame::Repaint(CEditView* view) {
  if (view != nullptr) view->InvalidateObj(this, false);
}

// The side is ignored: one style serves all four outer edges, and the same holds for the colour.
void CTableFrame::SetLineStyle(CEditView* view, int style, int /*side*/) {
  m_lineStyle = style;
  Repaint(view);
  MarkModified(view);
}

void CTableFrame::SetLineColor(CEditView* view, COLORREF color, int /*side*/) {
  m_lineColor = color;
  Repaint(view);
  MarkModified(view);
}

void CTableFrame::SetOuterBorders(CEditView* view, int left, int top, int right, int bottom) {
  m_leftVisible = left;
  m_topVisible = top;
  m_rightVisible = right;
  m_bottomVisible = bottom;
  Repaint(view);
  MarkModified(view);
}

void CTableFrame::SetFillColor(CEditView* view, COLORREF color) {
  if (!m_selCells.empty()) {
    for (CTableCell* cell : m_selCells) cell->SetFillColor(view, color);
    MarkModified(view);
  } else {
    m_fillColor = color;
    // Removes the table's fill picture along with setting the colour.
    CFilledObj::SetFillPicture(view, nullptr);
  }
  Repaint(view);
}

// Takes over the picture. With three cells selected, each gets its own clone and the original is
// deleted; without a selection it is handed to the base class.
void CTableFrame::SetFillPicture(CEditView* view, CBasicObj* picture) {
  if (!m_selCells.empty()) {
    for (CTableCell* cell : m_selCells) cell->SetFillPicture(view, picture != nullptr ? picture->Clone() : nullptr);
    delete picture;
    MarkModified(view);
  } else {
    CFilledObj::SetFillPicture(view, picture);
    // The picture is laid over the whole table from its top-left corner. The member may be null
    // here, as null is a valid argument.
    if (m_fillPicture != nullptr) m_fillPicture->SetRectRaw(0, 0, m_rect.Width(), m_rect.Height());
  }
  Repaint(view);
}

void CTableFrame::SetFillPattern(CEditView* view, int pattern) {
  if (!m_selCells.empty()) {
    for (CTableCell* cell : m_selCells) cell->SetFillPattern(view, pattern);
    MarkModified(view);
  } else {
    m_fillPattern = pattern;
  }
  Repaint(view);
}

void CTableFrame::SetPatternColor(CEditView* view, COLORREF color) {
  if (!m_selCells.empty()) {
    for (CTableCell* cell : m_selCells) cell->SetPatternColor(view, color);
    MarkModified(view);
  } else {
    m_patternColor = color;
  }
  Repaint(view);
}

void CTableFrame::SetNoFill(CEditView* view, bool noFill) {
  if (!m_selCells.empty()) {
    for (CTableCell* cell : m_selCells) cell->SetNoFill(view, noFill);
  } else {
    m_noFill = noFill ? 1 : 0;
  }
  MarkModified(view);
  Repaint(view);
}

// ---- selection ----

CTableCell* CTableFrame::GetFirstSelCell() const { return m_selCells.empty() ? nullptr : m_selCells.front(); }

// A null cell leaves the selection empty, since AddSelCell ignores it.
void CTableFrame::SelectCellOnly(CTableCell* cell) {
  m_selCells.clear();
  AddSelCell(cell);
}

void CTableFrame::AddSelCell(CTableCell* cell) {
  // Keeps each cell in the selection once, in the order of adding. That order counts: the first
  // cell is the one GetFirstSelCell answers and FillFormula copies from.
  if (cell == nullptr || std::find(m_selCells.begin(), m_selCells.end(), cell) != m_selCells.end()) return;
  m_selCells.push_back(cell);
}

// ---- values for formulas ----

bool CTableFrame::GetCellNumber(int row, int column, double& value) const {
  const CTableCell* cell = GetCell(row, column);
  // `value` is left untouched when there is no such cell, so the caller must look at the result
  // first.
  if (cell == nullptr) return false;
  value = cell->GetFormulaValue().number;
  return true;
}

bool CTableFrame::GetCellNumberByName(std::string_view name, double& value) const {
  // Names of any other kind are turned away before SplitCellName takes the name apart.
  if (IsCellName(name) != CellNameKind::kCell) return false;
  const CellPosition position = SplitCellName(name);
  return GetCellNumber(position.row, position.column, value);
}

bool CTableFrame::GetCellValueText(CellPosition position, std::string& text) const {
  const CTableCell* cell = GetCell(position.row, position.column);
  if (cell == nullptr) return false;
  text = cell->GetFormulaValue().text;
  return true;
}

bool CTableFrame::GetCellValue(CellPosition position, FormulaValue& value) const {
  const CTableCell* cell = GetCell(position.row, position.column);
  if (cell == nullptr) return false;
  const CTableCell::FormulaReadValue& read = cell->GetFormulaValue();
  // As ReadValueText reads the text: a number keeps its text, the empty text is the number 0.
  value = FormulaValue{read.number, read.text, read.isNumber || read.text.empty() ? 1 : 0};
  return true;
}

bool CTableFrame::GetCellNumber(CellPosition position, double& value) const {
  return GetCellNumber(position.row, position.column, value);
}

void CTableFrame::RecalcFormulas(CEditView* view, CBasicObj* changedCell) {
  auto* changed = dynamic_cast<CTableCell*>(changedCell);
  // Changes reported while a recomputation is running are ignored, so one does not start another
  // inside itself. An object that is not a cell is ignored too.
  if (changed == nullptr || FormulaRecompute::IsRunning()) return;
  FormulaRecompute::AfterCellChanged(view, changed, this);
}

FormulaWorkForm* CTableFrame::GetOwnerWorkForm(int* pageIndex) const {
  CTablePage* page = GetOwnerPage();
  // The index is filled in before the page is checked, so the caller gets it even when the answer
  // is null. Null also results when the page's form is not a FormulaWorkForm.
  if (pageIndex != nullptr) *pageIndex = GetPageIndex();
  if (page == nullptr) return nullptr;
  return dynamic_cast<FormulaWorkForm*>(page->GetWorkForm());
}

}  // namespace pellon
