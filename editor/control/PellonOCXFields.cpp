// The control's methods reading values from the named places of a document (text objects by field name, cells
// by variable name), cell formulas, the work form's list of field names, and the host's field-value cache: filled by the host or from the cell
// variables, read back by name or by index, and poured into the document through the same road as the values
// the host sets.

#include <iterator>
#include <optional>
#include <string>

#include "editor/control/PellonOCX.h"
#include "editor/view/TableView.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/Ansi.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/UndoManager.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;


// The first non-empty value a page reports for the name (cells by variable, text objects by field name).
std::string FieldValue(C& c, const std::string& name) {
  const CWorkForm* form = c.WorkForm();
  return form != nullptr ? form->GetFieldValue(c.View(), Ansi(name)) : std::string();
}

double GetCellDouble(C& c, const std::string& variable) {
  double value = 0.0;
  if (ParseNumber(FieldValue(c, variable), value) == NumberKind::kNone) return 0.0;
  return value;
}

std::string GetTableCellFormula(C& c, const std::string& table, short row, short column) {
  const CTableCell* cell = c.FindTableCell(table, row, column);
  return cell != nullptr ? Utf8(cell->GetFormula()) : std::string();
}

// ---- the work form's list of field names ----

// An empty name empties the list.
void AddWaitSelFieldName(C& c, const std::string& name) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return;
  if (name.empty()) {
    form->m_pendingFieldNames.clear();
    return;
  }
  form->m_pendingFieldNames.push_back(Ansi(name));
}

// "|a|b|c|" appends a, b and c: with k bars, items 1 to k - 1 of the list; an empty text empties the list.
void AddAllFieldName(C& c, const std::string& names) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return;
  if (names.empty()) {
    form->m_pendingFieldNames.clear();
    return;
  }
  const std::string list = Ansi(names);
  for (std::string& name : FirstPipeItems(list, CountPipeItems(list) - 1)) {
    form->m_pendingFieldNames.push_back(std::move(name));
  }
}

// ---- the field-value cache ----

// Every cell variable of the current work form with its present value.
void CellValueSaveToCache(C& c) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return;
  CStringArray names;
  form->CollectCellVars(&names);
  for (const std::string& name : names) c.fieldValueCache[name] = form->GetFieldValue(c.View(), name);
}

// Every entry goes into the document as a value set by the host would; the document is not marked modified.
void CacheFillToCellValue(C& c) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return;
  // All of it is one undo step.
  std::optional<CUndoStepScope> step;
  if (CTableView* view = c.View()) step.emplace(view->UndoManager());
  for (const auto& [name, value] : c.fieldValueCache) form->SetFieldValue(c.View(), name, value);
}

// The entry at an index in the cache's order; null outside 0 .. count - 1.
const std::pair<const std::string, std::string>* CacheEntry(C& c, short index) {
  if (index < 0 || index >= static_cast<int>(c.fieldValueCache.size())) return nullptr;
  return &*std::next(c.fieldValueCache.begin(), index);
}

}  // namespace

OcxDispatchEntries FieldMethods() {
  return {
      Method("GetFieldValue", 33, +[](C& c, const std::string& name) { return Utf8(FieldValue(c, name)); }),
      Method("GetCellString", 265, +[](C& c, const std::string& variable) { return Utf8(FieldValue(c, variable)); }),
      Method("GetCellDouble", 268, &GetCellDouble),
      Method("GetTableCellFormula", 460, &GetTableCellFormula),
      Method("AddWaitSelFieldName", 387, &AddWaitSelFieldName),
      Method("AddAllFieldName", 390, &AddAllFieldName),
      // the field-value cache
      Method("EmptyFieldValueCache", 509, +[](C& c) { c.fieldValueCache.clear(); }),
      Method("SetFieldValueToCache", 510,
             +[](C& c, const std::string& name, const std::string& value) { c.fieldValueCache[Ansi(name)] = Ansi(value); }),
      Method("GetFieldValueFromCache", 511,
             +[](C& c, const std::string& name) {
               const auto found = c.fieldValueCache.find(Ansi(name));
               return found != c.fieldValueCache.end() ? Utf8(found->second) : std::string();
             }),
      Method("CellValueSaveToCache", 512, &CellValueSaveToCache),
      Method("CacheFillToCellValue", 513, &CacheFillToCellValue),
      Method("GetCountOfFieldValueCache", 516, +[](C& c) { return static_cast<short>(c.fieldValueCache.size()); }),
      Method("GetFieldNameFromFieldValueCache", 517,
             +[](C& c, short index) {
               const auto* entry = CacheEntry(c, index);
               return entry != nullptr ? Utf8(entry->first) : std::string();
             }),
      Method("GetFieldValueFromFieldValueCache", 518,
             +[](C& c, short index) {
               const auto* entry = CacheEntry(c, index);
               return entry != nullptr ? Utf8(entry->second) : std::string();
             }),
  };
}

}  // namespace pellon
