// Table rows carried by the clipboard: the bytes read as rows and, when rows come out, pasted into a table and
// made into a table of their own.

#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRowCopies.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  pellon::RowCopies rows;
  if (!pellon::ReadTableRows(velmora::fuzz::Bytes(data, size), rows)) return 0;
  pellon::CTableFrame table(nullptr, nullptr, 0, 0, 200, 100, 2, 2);
  table.PasteRows(nullptr, rows);
  pellon::RowCopies again;
  pellon::ReadTableRows(velmora::fuzz::Bytes(data, size), again);
  delete pellon::CTableFrame::MakeFromRows(nullptr, again, pellon::CPoint(0, 0));
  return 0;
}
