/*
 * Holds the ordered cells of one row or column band of a table and a rectangle around them. Adding
 * or inserting a cell gives it the band's parent and recomputes that rectangle, while removing one
 * does not. The list holds plain pointers, and the destructor deletes the cells only while
 * m_ownsReadCells is set, as loading does. Changes to the list raise a counter shared by all
 * bands, whereas moving or resizing cells leaves it alone.
 */
#include "editor/tables/TableRC.h"

#include <algorithm>

#include "editor/tables/TableCell.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CTableRC, CBasicObj, 2000)

namespace {
// One counter serves the bands of all tables, so a different reading means that some band's list
// may have changed, not which one. New code that alters m_cells has to call NoteGridChanged too.
std::uint64_t g_gridGeneration = 1;
}  // namespace

std::uint64_t CTableRC::GridGeneration() { return g_gridGeneration; }
void CTableRC::NoteGridChanged() { ++g_gridGeneration; }

CTableRC::CTableRC(CEditView* /*view*/, const CRect& rect, CBasicObj* parent) : CBasicObj(rect, parent) {}

CTableRC::~CTableRC() {
  if (m_ownsReadCells) DeleteAllCells();
  m_cells.clear();
  NoteGridChanged();
}

void CTableRC::Serialize(platform::Archive& ar) {
  // Only the cells are stored; the band's own rectangle follows from them.
  if (ar.IsStoring()) {
    ar.WriteObjectArray(m_cells);
    return;
  }
  m_cells.clear();
  NoteGridChanged();
  // Each cell is listed in exactly one row band, so a stored band holds new cells only; references to objects
  // read elsewhere are refused so that no object ends up with two owners.
  try {
    ar.ReadOwnedObjectArray(m_cells);
  } catch (...) {
    // The band owns no cells: those read before the damage would be lost with it.
    DeleteAllCells();
    throw;
  }
  // Null entries have to go before the loop below, and the other methods also use the entries
  // without a null check.
  std::erase(m_cells, nullptr);
  NoteGridChanged();
  m_ownsReadCells = true;
  for (CTableCell* cell : m_cells) cell->SetParent(m_parent);
}

bool CTableRC::HasCell(const CTableCell* cell) const { return IndexOfCell(cell) >= 0; }

CTableCell* CTableRC::GetCell(int index) const {
  if (index < 0 || index >= GetCellCount()) return nullptr;
  return m_cells[static_cast<size_t>(index)];
}

int CTableRC::IndexOfCell(const CTableCell* cell) const {
  const auto it = std::find(m_cells.begin(), m_cells.end(), cell);
  return it == m_cells.end() ? -1 : static_cast<int>(it - m_cells.begin());
}

// The result reads the other way round from what one may expect: null means the cell was added (or
// was null itself), and the cell comes back when the band already held it.
CTableCell* CTableRC::AddCell(CTableCell* cell) {
  if (cell == nullptr) return nullptr;
  if (HasCell(cell)) return cell;
  cell->SetParent(m_parent);
  m_cells.push_back(cell);
  NoteGridChanged();
  RecalcRect();
  return nullptr;
}

void CTableRC::InsertCellAt(int index, CTableCell* cell) {
  if (cell == nullptr || HasCell(cell)) return;
  cell->SetParent(m_parent);
  // An index out of range is pulled in: with three cells, 9 appends and -1 inserts at the front.
  index = std::clamp(index, 0, GetCellCount());
  m_cells.insert(m_cells.begin() + index, cell);
  NoteGridChanged();
  RecalcRect();
}

// Only takes the cell off the list: it is not deleted, and m_rect keeps its old extent until
// RecalcRect runs.
void CTableRC::RemoveCell(const CTableCell* cell) {
  const int index = IndexOfCell(cell);
  if (index < 0) return;
  m_cells.erase(m_cells.begin() + index);
  NoteGridChanged();
}

void CTableRC::RemoveCellsAt(int index, int count) {
  if (index < 0 || count <= 0 || index >= GetCellCount()) return;
  const int end = std::min(GetCellCount(), index + count);
  m_cells.erase(m_cells.begin() + index, m_cells.begin() + end);
  NoteGridChanged();
}

void CTableRC::RemoveAllCells(bool deleteCells) {
  if (deleteCells) {
    DeleteAllCells();
    return;
  }
  m_cells.clear();
  NoteGridChanged();
}

void CTableRC::DeleteAllCells() {
  for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) delete *it;
  m_cells.clear();
  NoteGridChanged();
}

void CTableRC::OffsetCells(int dx, int dy) {
  for (CTableCell* cell : m_cells) {
    const CRect r = cell->GetRect();
    cell->SetRectRaw(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
  }
  RecalcRect();
}

void CTableRC::RecalcRect() {
  // An empty band keeps its last rectangle.
  if (m_cells.empty()) return;
  CRect bounds = m_cells.front()->GetRect();
  for (const CTableCell* cell : m_cells) {
    const CRect r = cell->GetRect();
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  m_rect = bounds;
}

CTableCell* CTableRC::GetPrevCell(const CTableCell* cell) const {
  const int index = IndexOfCell(cell);
  if (cell == nullptr || GetCellCount() < 2 || index <= 0) return nullptr;
  return m_cells[static_cast<size_t>(index - 1)];
}

CTableCell* CTableRC::GetNextCell(const CTableCell* cell) const {
  const int index = IndexOfCell(cell);
  if (cell == nullptr || GetCellCount() < 2 || index < 0 || index + 1 >= GetCellCount()) return nullptr;
  return m_cells[static_cast<size_t>(index + 1)];
}

// True when the cells share one height and each starts where the one before it ends, as with 0 to
// 40 and 40 to 90; a gap or an overlap makes it false. Widths may differ.
bool CTableRC::IsRowUniform() const {
  if (m_cells.empty()) return false;
  const int height = m_cells.front()->GetRect().Height();
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const CRect r = m_cells[i]->GetRect();
    if (r.Height() != height) return false;
    if (i > 0 && r.left != m_cells[i - 1]->GetRect().right) return false;
  }
  return true;
}

bool CTableRC::IsColUniform() const {
  if (m_cells.empty()) return false;
  const int width = m_cells.front()->GetRect().Width();
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const CRect r = m_cells[i]->GetRect();
    if (r.Width() != width) return false;
    if (i > 0 && r.top != m_cells[i - 1]->GetRect().bottom) return false;
  }
  return true;
}

namespace {

// Lays the cells side by side (or stacked) over `total`, the last one taking what the division left over.
void Distribute(CEditView* view, const std::vector<CTableCell*>& cells, int total, bool horizontal) {
  const int n = static_cast<int>(cells.size());
  // Divides by the number of cells, so callers must not pass an empty list. A total of 100 over
  // three cells gives 33 each: 0 to 33, 33 to 66 and 66 to 100.
  const int each = total / n;
  for (int i = 0; i < n; ++i) {
    CTableCell* cell = cells[static_cast<size_t>(i)];
    const CRect old = cell->GetRect();
    const int start = i * each;
    const int end = i + 1 == n ? total : start + each;
    if (horizontal) {
      cell->SetRectRaw(start, old.top, end, old.bottom);
    } else {
      cell->SetRectRaw(old.left, start, old.right, end);
    }
    const CRect now = cell->GetRect();
    const bool changed = horizontal ? now.Width() != old.Width() : now.Height() != old.Height();
    // Only a changed size needs this; the old size is passed along because the cell already has
    // its new rectangle.
    if (changed) cell->ScaleLinesFrom(old.Width(), old.Height());
    if (changed && view != nullptr) cell->Relayout(view, 0, false);
  }
}

}  // namespace

void CTableRC::DistributeWidth(CEditView* view, int width) {
  if (m_cells.empty()) return;
  m_rect.right = m_rect.left + width;
  Distribute(view, m_cells, width, true);
}

void CTableRC::DistributeHeight(CEditView* view, int height) {
  if (m_cells.empty()) return;
  m_rect.bottom = m_rect.top + height;
  Distribute(view, m_cells, height, false);
}

int CTableRC::GetMinExtent() const {
  if (m_cells.empty()) return CTableCell::kMinExtent;
  int largest = 0;
  for (const CTableCell* cell : m_cells) largest = std::max(largest, cell->GetMinExtent());
  // A largest value of 12 gives 13 and one of 20 gives 21, while 11 or less gives kMinExtent.
  return largest >= 12 ? largest + 1 : CTableCell::kMinExtent;
}

void CTableRC::WriteXml(std::string& out, int indent) {
  const std::string tabs(static_cast<size_t>(std::max(indent, 0)), '\t');
  out += tabs + "<TableRow";
  const int height = m_rect.Height();
  // A height of 80 is left out, so a row without the attribute has to be read as 80 high.
  if (height != 80) out += " RowHeight=\"" + std::to_string(height) + "\"";
  out += ">\r\n";
  out += tabs + "\t<TableCellArray>\r\n";
  for (CTableCell* cell : m_cells) cell->WriteXml(out, indent + 2);
  out += tabs + "\t</TableCellArray>\r\n";
  out += tabs + "</TableRow>\r\n";
}

}  // namespace pellon
