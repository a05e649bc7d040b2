/*
 * Backs formula tests with work forms, tables and cells kept in containers. Names and cell texts
 * enter as UTF-8, are converted by Ansi and compared without regard to case. ComputeFormula hands
 * the document, host and table to a CExpression and gathers its result with the messages raised on
 * the way.
 */
#include "tests/editor/tables/FormulaTestGrid.h"

#include "editor/model/Ansi.h"
#include "editor/model/NumberText.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon::test {

void GridTable::Set(const std::string& cellName, const std::string& utf8Text) {
  const CellPosition position = SplitCellName(cellName);
  // The constructor fills the grid with empty texts, so this normally replaces one; it also brings
  // back a cell that Cover removed.
  m_cells[{position.row, position.column}] = Ansi(utf8Text);
}

void GridTable::Cover(const std::string& cellName) {
  const CellPosition position = SplitCellName(cellName);
  // A covered cell is missing, not empty: lookups then return false, while an unset cell returns
  // true with "".
  m_cells.erase({position.row, position.column});
}

bool GridTable::GetCellValueText(CellPosition position, std::string& text) const {
  const auto found = m_cells.find({position.row, position.column});
  if (found == m_cells.end()) return false;
  text = found->second;
  return true;
}

bool GridTable::GetCellNumber(CellPosition position, double& value) const {
  std::string text;
  if (!GetCellValueText(position, text)) return false;
  value = StringToDouble(text);
  return true;
}

FormulaWorkForm* GridTable::GetOwnerWorkForm(int* pageIndex) const {
  if (pageIndex != nullptr) *pageIndex = m_pageIndex;
  return m_workForm;
}

GridTable& GridWorkForm::AddTable(const std::string& utf8Name, int rows, int columns, int pageIndex) {
  // Each table has its own allocation, so the returned reference stays valid when the vector
  // grows.
  m_tables.emplace_back(Ansi(utf8Name), std::make_unique<GridTable>(rows, columns));
  m_tables.back().second->PlaceOn(this, pageIndex);
  return *m_tables.back().second;
}

FormulaTable* GridWorkForm::FindTableFrame(std::string_view name) const {
  for (const auto& [tableName, table] : m_tables) {
    // With duplicate names the table added first wins.
    if (platform::EqualsNoCase(tableName, name)) return table.get();
  }
  return nullptr;
}

GridWorkForm& GridDocument::AddWorkForm(const std::string& utf8Name) {
  m_workForms.emplace_back(Ansi(utf8Name), std::make_unique<GridWorkForm>());
  return *m_workForms.back().second;
}

FormulaWorkForm* GridDocument::FindWorkForm(std::string_view name) const {
  for (const auto& [formName, workForm] : m_workForms) {
    if (platform::EqualsNoCase(formName, name)) return workForm.get();
  }
  return nullptr;
}

std::string Outcome::TextUtf8() const { return platform::Cp936ToQString(value.text).toStdString(); }

Outcome ComputeFormula(const std::string& utf8Formula, GridTable* table, GridDocument* document, FormulaHost* host) {
  // Must exist before Compute runs, so that message boxes raised there are answered and recorded.
  platform::ScriptedMessageResponder responder;
  CExpression formula(document, host, table);
  Outcome outcome;
  outcome.ok = formula.Compute(Ansi(utf8Formula), outcome.value);
  for (const platform::MessageRecord& message : responder.Messages()) outcome.messages.push_back(message.text);
  return outcome;
}

}  // namespace pellon::test
