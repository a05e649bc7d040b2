#pragma once
// What pages and work forms ask of the tables they hold: the tables' numbers, binding their formulas to the
// document, merging report tables that touch, and the formulas of a report's formula frames. Table frames belong to the tables layer, which installs its
// service when the program starts (InstalledService.h); the stand-in knows no tables.

#include <string>

#include "editor/model/Types.h"

namespace pellon {

class CBasicObj;
class CEditView;
class CPellonData;
class CTableFrame;
class CTablePage;
class CWorkForm;

class PageTableService {
 public:
  static constexpr const char* kServiceName = "PageTableService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonTableClasses (editor_tables)";

  virtual ~PageTableService() = default;
  // The largest table number among the work form's tables (0 when none).
  virtual int GetMaxTableNumber(const CWorkForm& /*form*/) { return 0; }
  // The first table with that number, page by page; null when none.
  virtual CTableFrame* FindTableByNumber(const CWorkForm& /*form*/, int /*number*/) { return nullptr; }
  // The table with the lowest number (0 included), as an object of its page; null when none.
  virtual CBasicObj* FindLowestNumberedTable(const CWorkForm& /*form*/) { return nullptr; }
  // The numbered tables prepare their cells' formula references for the document.
  virtual void BindDocument(CWorkForm& /*form*/, CPellonData* /*document*/) {}
  // The table's first cell whose variable name equals the name without regard to case (null when none, or for
  // an object that is no table).
  virtual CBasicObj* FindCellByVar(CBasicObj& /*table*/, const std::string& /*name*/) { return nullptr; }
  // A table just added to a page takes the next number of its work form.
  virtual void NumberNewTable(const CTablePage& /*page*/, CBasicObj* /*object*/) {}
  // Merges the page's tables that touch (all of them, or only those merged by the report); the merge count.
  virtual int MergeAdjacentTables(CTablePage& /*page*/, CEditView* /*view*/, bool /*all*/) { return 0; }
  // A table band read on its own owns the cells it listed: deletes them before the band is deleted (nothing for
  // another object).
  virtual void DeleteBandCells(CBasicObj& /*object*/) {}
  // Evaluates a formula (a leading "=" is allowed) over a rectangle of the page, for what it asks of the host;
  // nothing stays on the page.
  virtual void EvaluateFormulaFrame(CTablePage& /*page*/, CEditView* /*view*/, const CRect& /*rect*/,
                                    const std::string& /*formula*/) {}
};

}  // namespace pellon
