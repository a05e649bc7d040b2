#pragma once
// CPageFormulaTable: a page as the table of a formula that stands on the page itself rather than in a cell (the
// formula frames of a report result). It holds no cells of its own; names with a table part find their table in
// the page's work form, and the page number functions see the page's place in that work form.

#include "editor/model/Types.h"
#include "editor/tables/FormulaSources.h"

namespace pellon {

class CTablePage;

class CPageFormulaTable : public FormulaTable {
 public:
  // source: the document as formulas see it, through which the page's work form is found (may be null).
  CPageFormulaTable(CTablePage* page, const CRect& rect, const FormulaDocument* source = nullptr)
      : m_page(page), m_rect(rect), m_source(source) {}

  bool GetCellValueText(CellPosition position, std::string& text) const override;
  bool GetCellNumber(CellPosition position, double& value) const override;
  int GetRowCount() const override { return 0; }
  int GetColumnCount() const override { return 0; }
  FormulaWorkForm* GetOwnerWorkForm(int* pageIndex) const override;

  CTablePage* GetPage() const { return m_page; }
  // Where the formula stands on the page (0.1 mm).
  const CRect& GetRect() const { return m_rect; }

 private:
  CTablePage* m_page;
  CRect m_rect;
  const FormulaDocument* m_source;
};

}  // namespace pellon
