// The control's table switches: whether tables add their own context-menu entries, and joining the report
// tables of the current page that touch one another.

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/TablePage.h"
#include "editor/view/TableView.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;

// Merges the touching tables of the view's current page that are marked for merging (all with forceAll).
void MergeReportTable(C& c, bool forceAll) {
  CTableView* view = c.View();
  CTablePage* page = view != nullptr ? view->GetCurPage() : nullptr;
  if (page == nullptr) return;
  page->MergeAdjacentTables(view, forceAll);
  view->InvalidateWindowRect(view->GetClientRectPixels(), false);
}

}  // namespace

OcxDispatchEntries TableMenuMethods() {
  return {
      Method("SetShowTableMenu", 486, +[](C& c, bool show) { c.SetShowTableMenu(show); }),
      Method("IsShowTableMenu", 487, +[](C& c) { return c.IsShowTableMenu(); }),
      Method("MergeReportTable", 535, &MergeReportTable),
  };
}

}  // namespace pellon
