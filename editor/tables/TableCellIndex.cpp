/*
 * Answers cell lookups from a position table that Build fills by walking the row bands and looking
 * up each cell's columns in a sorted list. Find rebuilds that table first when it no longer
 * matches the grid, and both methods compute the same row-major key. An empty m_dense is what
 * sends Find to the hash map.
 */
#include "editor/tables/TableCellIndex.h"

#include <algorithm>
#include <utility>

#include "editor/tables/TableRC.h"

namespace pellon {

CTableCell* TableCellIndex::Find(const std::vector<CTableRC*>& rows, const std::vector<CTableRC*>& cols, int row,
                                 int column) {
  if (!m_built || m_generation != CTableRC::GridGeneration() || m_rowCount != static_cast<int>(rows.size()) ||
      m_colCount != static_cast<int>(cols.size())) {
    Build(rows, cols);
  }
  // Uses the m_colCount that Build may just have set: with 5 columns, row 2 and column 3 give 2 *
  // 5 + 3 = 13.
  const std::uint64_t key = static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_colCount) +
                            static_cast<std::uint64_t>(column);
  if (!m_dense.empty()) return m_dense[key];
  const auto found = m_sparse.find(key);
  return found != m_sparse.end() ? found->second : nullptr;
}

void TableCellIndex::Build(const std::vector<CTableRC*>& rows, const std::vector<CTableRC*>& cols) {
  m_rowCount = static_cast<int>(rows.size());
  m_colCount = static_cast<int>(cols.size());
  m_generation = CTableRC::GridGeneration();
  m_built = true;
  // Both stores are emptied because a rebuild can switch from dense to sparse, and leftover dense
  // entries would hide the map from Find.
  m_dense.clear();
  m_sparse.clear();
  // Which column bands list each cell (normally exactly one), sorted by cell for the search below.
  std::vector<std::pair<const CTableCell*, int>> columnsOf;
  size_t cellCount = 0;
  for (int c = 0; c < m_colCount; ++c) {
    for (const CTableCell* cell : cols[static_cast<size_t>(c)]->Cells()) columnsOf.emplace_back(cell, c);
  }
  std::sort(columnsOf.begin(), columnsOf.end());
  for (const CTableRC* band : rows) cellCount += band->Cells().size();
  const std::uint64_t positions = static_cast<std::uint64_t>(m_rowCount) * static_cast<std::uint64_t>(m_colCount);
  // With 10 cells the limit is 4 * 10 + 4096 = 4136 positions, so a 50 by 80 grid (4000) is dense
  // and a 100 by 100 grid (10000) is sparse.
  const bool dense = positions <= 4 * static_cast<std::uint64_t>(cellCount) + 4096;
  if (dense) m_dense.assign(static_cast<size_t>(positions) + 1, nullptr);  // + 1: never empty when dense
  for (int r = 0; r < m_rowCount; ++r) {
    for (CTableCell* cell : rows[static_cast<size_t>(r)]->Cells()) {
      const auto byCell = [](const auto& a, const auto& b) { return a.first < b.first; };
      // byCell ignores the -1, so the range spans every column listing this cell; a cell in no
      // column band gets an empty range and no position.
      auto [from, to] =
          std::equal_range(columnsOf.begin(), columnsOf.end(), std::pair<const CTableCell*, int>(cell, -1), byCell);
      for (auto it = from; it != to; ++it) {
        const std::uint64_t key = static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(m_colCount) +
                                  static_cast<std::uint64_t>(it->second);
        if (dense) {
          if (m_dense[key] == nullptr) m_dense[key] = cell;
        } else {
          m_sparse.emplace(key, cell);  // keeps the first cell of the row band
        }
      }
    }
  }
}

}  // namespace pellon
