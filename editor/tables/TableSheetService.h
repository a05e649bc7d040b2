#pragma once
// The property sheets of tables, their cells and pie charts. The sheets are dialogs of the editor's ui, which
// implements this service and installs it (InstalledService). After OK only the page that was showing is
// applied. Without an installed service every sheet answers as cancelled: nothing changes.

#include "editor/model/InstalledService.h"

namespace pellon {

class CEditView;
class CTableFrame;

class TableSheetService {
 public:
  static constexpr const char* kServiceName = "TableSheetService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonEditorDialogs (editor_ui)";

  virtual ~TableSheetService() = default;
  // "表格属性": position, appearance and protection of the table itself; no undo step.
  virtual void ShowTableSheet(CTableFrame& /*table*/, CEditView* /*view*/) {}
  // "表元属性" for the selected cells (or the current one), with one cells undo step; nothing while the document
  // is protected.
  virtual void ShowCellSheet(CTableFrame& /*table*/, CEditView* /*view*/) {}
  // "图表属性" with the page "饼图": which labels the slices show (0 none, 1 values, 2 percentages, 3 both). True
  // after OK on that page, with the new mode.
  virtual bool ShowPieChartSheet(int& /*labelMode*/) { return false; }
};

inline TableSheetService& TableSheets() { return InstalledService<TableSheetService>::Get(); }

}  // namespace pellon
