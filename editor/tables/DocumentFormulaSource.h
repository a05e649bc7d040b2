#pragma once
// The document as formulas and charts read it: its work forms by name and, in each, its tables by name
// (numbered tables answer to "Tab<n>"). Made on the stack around a lookup; it keeps nothing of the document.

#include <memory>
#include <string_view>
#include <vector>

#include "editor/tables/FormulaSources.h"

namespace pellon {

class CPellonData;
class CTableFrame;
class CWorkForm;

class DocumentFormulaSource : public FormulaDocument {
 public:
  explicit DocumentFormulaSource(const CPellonData* document);
  ~DocumentFormulaSource() override;
  DocumentFormulaSource(const DocumentFormulaSource&) = delete;
  DocumentFormulaSource& operator=(const DocumentFormulaSource&) = delete;
  // The work form of that name (not trimmed, without regard to case); null for an empty name or none.
  FormulaWorkForm* FindWorkForm(std::string_view name) const override;
  // The formulas' view of one of the document's work forms; null for none.
  FormulaWorkForm* SourceFor(const CWorkForm* form) const;

 private:
  class WorkFormSource;
  const CPellonData* m_document;
  mutable std::vector<std::unique_ptr<WorkFormSource>> m_forms;
};

// A table of the document as its own formulas see it: cells as the table answers them, and its work form
// through the document's source, so that references to other tables of the work form and the page functions
// find what they name.
class DocumentTableSource : public FormulaTable {
 public:
  DocumentTableSource(const CTableFrame* table, const DocumentFormulaSource* document)
      : m_table(table), m_document(document) {}
  bool GetCellValueText(CellPosition position, std::string& text) const override;
  bool GetCellNumber(CellPosition position, double& value) const override;
  bool GetCellValue(CellPosition position, FormulaValue& value) const override;
  int GetRowCount() const override;
  int GetColumnCount() const override;
  FormulaWorkForm* GetOwnerWorkForm(int* pageIndex) const override;

 private:
  const CTableFrame* m_table;
  const DocumentFormulaSource* m_document;
};

// The number of a table cell reference ("workForm@table@cell") in the document; 0 when it names nothing.
double DocumentCellValue(const CPellonData* document, std::string_view reference);

}  // namespace pellon
