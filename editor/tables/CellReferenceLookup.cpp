/*
 * Resolves textual cell references to tables, cell positions or numbers. Each lookup splits the
 * reference into names, goes from work form to table, then turns the cell name into a position.
 * Failure comes back as null, 0.0 or false, and just some failures also show a message.
 */
#include "editor/tables/CellReferenceLookup.h"

#include <algorithm>
#include <string>

#include "editor/tables/FormulaSources.h"
#include "editor/tables/FormulaStrings.h"
#include "platform/text/ByteString.h"

namespace pellon {

FormulaTable* GetRangeTable(const FormulaDocument* document, FormulaTable* defaultTable,
                            FormulaWorkForm* objectWorkForm, std::string_view range, CellPosition& first,
                            CellPosition& last) {
  const size_t bar = range.find('|');
  const std::string_view start = range.substr(0, bar);
  const std::string_view end = bar == std::string_view::npos ? std::string_view() : range.substr(bar + 1);
  std::string prefix[2], workFormName[2], tableName[2], cellName[2];
  SplitRefName(start, prefix[0], workFormName[0], tableName[0], cellName[0]);
  SplitRefName(end, prefix[1], workFormName[1], tableName[1], cellName[1]);
  // Both corners must carry equal names, because from here on only the first corner's names are
  // used.
  if (prefix[0] != prefix[1] || workFormName[0] != workFormName[1] || tableName[0] != tableName[1]) {
    ShowFormulaMessage(FormulaString(IDS_RANGE_IN_ONE_TABLE));
    return nullptr;
  }
  FormulaWorkForm* workForm = nullptr;
  if (!workFormName[0].empty()) {
    if (document != nullptr) workForm = document->FindWorkForm(workFormName[0]);
    if (workForm == nullptr) {
      ShowFormulaMessage(FormulaStringWithText(IDS_WORKFORM_MISSING, workFormName[0]));
      return nullptr;
    }
  }
  FormulaTable* table = defaultTable;
  if (!tableName[0].empty()) {
    // The object's own work form serves only when a table is named without a work form; with no
    // table name the default table stands.
    if (workForm == nullptr) workForm = objectWorkForm;
    if (workForm == nullptr) return nullptr;
    table = workForm->FindTableFrame(tableName[0]);
  }
  if (table == nullptr) return nullptr;
  // Reached only once a table is found, so first and last keep the caller's values whenever null
  // is returned.
  OrderCorners(SplitCellName(cellName[0]), SplitCellName(cellName[1]), first, last);
  return table;
}

// Splits from the right: "wf@tab@b3" becomes "WF@TAB@B3", giving cell B3, table TAB and work form
// WF. A failed lookup gives 0.0, which callers can't tell from a cell holding zero.
double GetRefCellValue(const FormulaDocument* document, std::string_view reference) {
  const std::string upper = platform::MakeUpper(reference);
  const size_t last = upper.rfind('@');
  if (last == std::string::npos || document == nullptr) return 0.0;
  const std::string cellName = upper.substr(last + 1);
  // For "@B3" last is 0, and last - 1 would wrap round, find the same '@' again and make "B3" the
  // table name.
  const size_t before = last == 0 ? std::string::npos : upper.rfind('@', last - 1);
  const size_t tableStart = before == std::string::npos ? 0 : before + 1;
  const std::string tableName = upper.substr(tableStart, last - tableStart);
  std::string workFormName;
  // With any other number of '@' the work form name stays empty, and the document is asked for
  // that empty name.
  if (std::count(upper.begin(), upper.end(), '@') == 2) workFormName = upper.substr(0, before);
  FormulaWorkForm* workForm = document->FindWorkForm(workFormName);
  if (workForm == nullptr) {
    ShowFormulaMessage(FormulaStringWithText(IDS_WORKFORM_MISSING, workFormName));
    return 0.0;
  }
  FormulaTable* table = workForm->FindTableFrame(tableName);
  double value = 0.0;
  if (table == nullptr || !table->GetCellNumber(SplitCellName(cellName), value)) return 0.0;
  return value;
}

bool GetRefCell(const FormulaDocument* document, FormulaWorkForm* objectWorkForm, std::string_view reference,
                FormulaTable*& table, CellPosition& position) {
  table = nullptr;
  if (document == nullptr || reference.find('@') == std::string_view::npos) return false;
  std::string prefix, workFormName, tableName, cellName;
  SplitRefName(reference, prefix, workFormName, tableName, cellName);
  FormulaWorkForm* workForm = workFormName.empty() ? objectWorkForm : document->FindWorkForm(workFormName);
  if (workForm == nullptr || tableName.empty()) return false;
  FormulaTable* found = workForm->FindTableFrame(tableName);
  if (found == nullptr) return false;
  position = SplitCellName(cellName);
  std::string text;
  // The text is thrown away; reading it only tests the cell. On failure table stays null, though
  // position has already been overwritten.
  if (!found->GetCellValueText(position, text)) return false;
  table = found;
  return true;
}

}  // namespace pellon
