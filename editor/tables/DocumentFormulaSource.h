#pragma once
// The document as formulas and charts read it: its work forms by name and, in each, its tables by name
// (numbered tables answer to "Tab<n>"). Made on the stack around a lookup; it keeps nothing of the document.

#include <memory>
#include <string_view>
#include <vector>

#include "editor/tables/FormulaSources.h"

namespace pellon {

class CPellonData;
class CWorkForm;

class DocumentFormulaSource : public FormulaDocument {
 public:
  explicit DocumentFormulaSource(const CPellonData* document);
  ~DocumentFormulaSource() override;
  DocumentFormulaSource(const DocumentFormulaSource&) = delete;
  DocumentFormulaSource& operator=(const DocumentFormulaSource&) = delete;
  // The work form of that name (not trimmed, without regard to case); null for an empty name or none.
  FormulaWorkForm* FindWorkForm(std::string_view name) const override;

 private:
  class WorkFormSource;
  const CPellonData* m_document;
  mutable std::vector<std::unique_ptr<WorkFormSource>> m_forms;
};

// The number of a table cell reference ("workForm@table@cell") in the document; 0 when it names nothing.
double DocumentCellValue(const CPellonData* document, std::string_view reference);

}  // namespace pellon
