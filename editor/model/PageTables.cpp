// The tables of pages and work forms, asked of the tables layer (PageTableService.h).

#include <algorithm>
#include <iterator>

#include "editor/model/BodyTextService.h"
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

// The first match in page order wins, and each page searches its body text as well as its tables.
// The view argument is not used.
CBasicObj* CWorkForm::FindCellByVar(CEditView*, const std::string& name) const {
  for (CTablePage* page : Pages()) {
    if (CBasicObj* cell = page->FindCellByVar(name)) return cell;
  }
  return nullptr;
}

// ---- page ----

void CTablePage::NumberNewTable(CBasicObj* object) const { Tables().NumberNewTable(*this, object); }

namespace {

// Looks the class up by name at run time, so this code needs no header of the tables layer. A name
// that is not registered makes the answer false, as does a null object.
bool IsKindNamed(const CBasicObj* object, const char* name) {
  const platform::RuntimeClass* kind = platform::RuntimeClass::FromName(name);
  return object != nullptr && kind != nullptr && object->IsKindOf(kind);
}

bool IsTable(const CBasicObj* object) { return IsKindNamed(object, "CTableFrame"); }

bool IsTableOrFrame(const CBasicObj* object) { return IsTable(object) || IsKindNamed(object, "CTextFrame"); }

}  // namespace

CBasicObj* CTablePage::GetFirstTableOrFrame() const {
  const auto it = std::find_if(m_objects.begin(), m_objects.end(), IsTableOrFrame);
  return it != m_objects.end() ? *it : nullptr;
}

// The object must stand in this page's own list; one nested inside another object, or null, gives
// null. The search starts behind the object, so it is never its own successor.
CBasicObj* CTablePage::GetNextTableOrFrame(const CBasicObj* object) const {
  if (object == nullptr) return nullptr;
  auto it = std::find(m_objects.begin(), m_objects.end(), object);
  if (it == m_objects.end()) return nullptr;
  it = std::find_if(std::next(it), m_objects.end(), IsTableOrFrame);
  return it != m_objects.end() ? *it : nullptr;
}

// Appends to the array and keeps what it already holds, so one array can gather the tables of
// several pages.
void CTablePage::CollectTables(CObArray& tables) const {
  std::copy_if(m_objects.begin(), m_objects.end(), std::back_inserter(tables), IsTable);
}

void CTablePage::CollectTableNames(CStringArray* names) const {
  if (names == nullptr) return;
  for (CBasicObj* object : m_objects) {
    if (IsTable(object)) names->push_back(object->GetObjName());
  }
}

// Tables placed directly on the page are asked first, and the body text objects only when none of
// those has the cell.
CBasicObj* CTablePage::FindCellByVar(const std::string& name) {
  for (CBasicObj* object : m_objects) {
    if (!IsTable(object)) continue;
    if (CBasicObj* cell = Tables().FindCellByVar(*object, name)) return cell;
  }
  for (CTextObj* body : m_bodyObjs) {
    CBasicObj* text = BodyText().AsObject(body);
    CBasicObj* found = text != nullptr ? text->FindObjByName(name) : nullptr;
    // The name may belong to an object that is no cell; such a find is passed over and the next
    // body text is tried.
    if (IsKindNamed(found, "CTableCell")) return found;
  }
  return nullptr;
}

int CTablePage::MergeAdjacentTables(CEditView* view, bool all) { return Tables().MergeAdjacentTables(*this, view, all); }

}  // namespace pellon
