/*
 * Presents the document's work forms and tables to the formula code through the abstract formula
 * interfaces. A lookup by name goes from the document source to an adapter around the model's work
 * form, which searches its pages and hands out the matching table frame itself. Adapters are made
 * on first use and owned by the document source, so a pointer to one must not outlive it. A
 * table's own view forwards cell reads to the frame and finds its work form through that same
 * source.
 */
#include "editor/tables/DocumentFormulaSource.h"

#include <string>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/CellReferenceLookup.h"
#include "editor/tables/TableFrame.h"
#include "platform/text/ByteString.h"

namespace pellon {

class DocumentFormulaSource::WorkFormSource : public FormulaWorkForm {
 public:
  explicit WorkFormSource(const CWorkForm* form) : m_form(form) {}
  FormulaTable* FindTableFrame(std::string_view name) const override {
    // Pages and their objects are searched in order, so of two tables with equal names the earlier
    // one is found.
    for (const CTablePage* page : m_form->Pages()) {
      for (CBasicObj* object : page->Objects()) {
        auto* table = dynamic_cast<CTableFrame*>(object);
        if (table != nullptr && platform::EqualsNoCase(table->GetTableName(), name)) return table;
      }
    }
    return nullptr;
  }
  int GetPageCount() const override { return m_form->GetPageCount(); }
  int GetStartPageNumber() const override { return m_form->m_startPageNum; }
  bool IsFirstPageUnnumbered() const override { return m_form->m_firstPageNoNum != 0; }
  const CWorkForm* Form() const { return m_form; }

 private:
  const CWorkForm* m_form;
};

DocumentFormulaSource::DocumentFormulaSource(const CPellonData* document) : m_document(document) {}

// Defined here because destroying m_forms needs the complete WorkFormSource, which the header only
// declares.
DocumentFormulaSource::~DocumentFormulaSource() = default;

FormulaWorkForm* DocumentFormulaSource::FindWorkForm(std::string_view name) const {
  if (m_document == nullptr || name.empty()) return nullptr;
  return SourceFor(m_document->FindWorkForm(std::string(name)));
}

FormulaWorkForm* DocumentFormulaSource::SourceFor(const CWorkForm* form) const {
  if (form == nullptr) return nullptr;
  // Adapters are matched by the form's address, so asking twice for one form gives the same
  // pointer.
  for (const auto& source : m_forms) {
    if (source->Form() == form) return source.get();
  }
  // Each adapter is allocated separately, so pointers already handed out stay valid when the
  // vector grows.
  m_forms.push_back(std::make_unique<WorkFormSource>(form));
  return m_forms.back().get();
}

bool DocumentTableSource::GetCellValueText(CellPosition position, std::string& text) const {
  return m_table->GetCellValueText(position, text);
}

bool DocumentTableSource::GetCellNumber(CellPosition position, double& value) const {
  return m_table->GetCellNumber(position, value);
}

bool DocumentTableSource::GetCellValue(CellPosition position, FormulaValue& value) const {
  return m_table->GetCellValue(position, value);
}

int DocumentTableSource::GetRowCount() const { return m_table->GetRowCount(); }
int DocumentTableSource::GetColumnCount() const { return m_table->GetColumnCount(); }

FormulaWorkForm* DocumentTableSource::GetOwnerWorkForm(int* pageIndex) const {
  // The page index is written even when no work form is found and null is returned.
  if (pageIndex != nullptr) *pageIndex = m_table->GetPageIndex();
  const CTablePage* page = m_table->GetOwnerPage();
  return page != nullptr ? m_document->SourceFor(page->GetWorkForm()) : nullptr;
}

double DocumentCellValue(const CPellonData* document, std::string_view reference) {
  if (document == nullptr) return 0.0;
  const DocumentFormulaSource source(document);
  return GetRefCellValue(&source, reference);
}

}  // namespace pellon
