#pragma once
// TableCellIndex: the cells of a table by row and column band, for lookups in constant time.
//
// The index is derived from the bands and rebuilt on the first lookup after any band changed: every change to
// a band's cell list or to a table's band lists moves a process-wide grid generation (CTableRC::GridGeneration),
// and the index remembers the generation it was built at. A position holds the first cell of its row band
// (in band order) that its column band lists, as the search through the bands would find it.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pellon {

class CTableCell;
class CTableRC;

class TableCellIndex {
 public:
  // The cell at (row, column) of the grid the bands make; null when none starts there. Indices are checked
  // against the band counts by the caller.
  CTableCell* Find(const std::vector<CTableRC*>& rows, const std::vector<CTableRC*>& cols, int row, int column);
  void Invalidate() { m_built = false; }

 private:
  void Build(const std::vector<CTableRC*>& rows, const std::vector<CTableRC*>& cols);

  bool m_built = false;
  std::uint64_t m_generation = 0;
  int m_rowCount = 0;
  int m_colCount = 0;
  // Dense when the grid is not much larger than the number of cells, else keyed by row * columns + column.
  std::vector<CTableCell*> m_dense;
  std::unordered_map<std::uint64_t, CTableCell*> m_sparse;
};

}  // namespace pellon
