#pragma once
// Table rows kept apart from any table: the copies the view keeps of deleted rows, and the rows that travel
// through the clipboard when deleted rows are restored. A row copy is a row band that owns its cells (clones,
// their tops at 0, each as high as the row it came from, lefts and rights as in the table).
//
// On the clipboard rows go under "Pellon FormatText" as one object array of row bands (the band storage of the
// tables: each band with its cells), where copied text puts an array of text rows; the class names in the
// stream tell the two apart.

#include <memory>
#include <string>
#include <vector>

namespace pellon {

class CTableFrame;
class CTableRC;

// Deletes the band with its cells.
struct RowCopyDeleter {
  void operator()(CTableRC* row) const;
};
using RowCopy = std::unique_ptr<CTableRC, RowCopyDeleter>;
using RowCopies = std::vector<RowCopy>;

// A copy of row `index` of the table; null when there is no such row or a cell cannot be cloned.
RowCopy CopyTableRow(const CTableFrame& table, int index);
// The height of a row copy (its lowest cell bottom); 0 for a copy without cells.
int RowCopyHeight(const CTableRC& row);

// The clipboard bytes of rows.
std::string WriteTableRows(const std::vector<CTableRC*>& rows);
// Appends the rows held by clipboard bytes; false, with nothing appended, when the bytes hold no rows, hold
// anything else (copied text) or are damaged.
bool ReadTableRows(const std::string& bytes, RowCopies& rows);

// Puts the rows on the clipboard in place of what it held; false without a clipboard.
bool PutTableRowsOnClipboard(const std::vector<CTableRC*>& rows);
// The rows the clipboard carries (see ReadTableRows).
bool ReadTableRowsFromClipboard(RowCopies& rows);

}  // namespace pellon
