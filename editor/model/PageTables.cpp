// The tables of pages and work forms, asked of the tables layer (PageTableService.h).

#include "editor/model/InstalledService.h"
#include "editor/model/PageTableService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"

namespace pellon {

namespace {

PageTableService& Tables() { return InstalledService<PageTableService>::Get(); }

}  // namespace

// ---- work form ----

int CWorkForm::GetMaxTableNumber() const { return Tables().GetMaxTableNumber(*this); }

CTableFrame* CWorkForm::FindTableByNumber(int number) const { return Tables().FindTableByNumber(*this, number); }

CBasicObj* CWorkForm::FindLowestNumberedTable() const { return Tables().FindLowestNumberedTable(*this); }

void CWorkForm::BindDocument(CPellonData* document) { Tables().BindDocument(*this, document); }

// ---- page ----

void CTablePage::NumberNewTable(CBasicObj* object) const { Tables().NumberNewTable(*this, object); }

int CTablePage::MergeAdjacentTables(CEditView* view, bool all) { return Tables().MergeAdjacentTables(*this, view, all); }

}  // namespace pellon
