/*
 * Answers for a page without cells and reaches the formula's work form by looking up its name in
 * the document source.
 */
#include "editor/tables/PageFormulaTable.h"

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"

namespace pellon {

bool CPageFormulaTable::GetCellValueText(CellPosition, std::string&) const { return false; }

bool CPageFormulaTable::GetCellNumber(CellPosition, double&) const { return false; }

FormulaWorkForm* CPageFormulaTable::GetOwnerWorkForm(int* pageIndex) const {
  CWorkForm* workForm = m_page != nullptr ? m_page->GetWorkForm() : nullptr;
  if (workForm == nullptr) return nullptr;
  // The index is filled in even when the source is null and the result therefore null; without a
  // work form it stays untouched.
  if (pageIndex != nullptr) *pageIndex = workForm->GetPageIndex(m_page);
  return m_source != nullptr ? m_source->FindWorkForm(workForm->GetName()) : nullptr;
}

}  // namespace pellon
