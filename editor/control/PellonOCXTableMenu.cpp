// The control's table switches: whether tables add their own context-menu entries, joining the report tables
// of the current page that touch one another, and restoring deleted table rows.

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/TablePage.h"
#include "editor/tables/TableRowCopies.h"
#include "editor/ui/RestoreDeletedDlg.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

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

// Lists the view's copies of deleted rows; the rows chosen go on the clipboard as rows, and the view's paste
// puts them back into the selected table. The clipboard's earlier content is gone either way.
void OnShowBackupRow(C& c) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr) return;
  CRestoreDeletedDlg dialog(c.Frame(), view->BackupRows());
  if (dialog.DoModal() != platform::IDOK || dialog.Result().empty()) return;
  if (!PutTableRowsOnClipboard(dialog.Result())) return;
  view->OnCommand(CTableView::kCmdEditPaste);
}

}  // namespace

OcxDispatchEntries TableMenuMethods() {
  return {
      Method("SetShowTableMenu", 486, +[](C& c, bool show) { c.SetShowTableMenu(show); }),
      Method("IsShowTableMenu", 487, +[](C& c) { return c.IsShowTableMenu(); }),
      Method("MergeReportTable", 535, &MergeReportTable),
      Method("OnShowBackupRow", 489, &OnShowBackupRow),
  };
}

}  // namespace pellon
