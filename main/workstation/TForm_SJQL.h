#pragma once
// "数据清理": rows of the in-patients, the templates and the record rows in three read-only grids; "删除" marks the
// current row of the shown page for deletion, "      保存      " deletes the marked rows, "取消" keeps them. A
// deletion removes that one row of that one table and nothing else.

#include <QDialog>
#include <array>
#include <memory>

#include "main/workstation/BatchGrid.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace velmora {

class TForm_SJQL : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_SJQL(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_SJQL() override;

  QTabWidget* PageControl1 = nullptr;  // "在院病人信息", "模板信息", "病历类型信息"
  std::array<QTableView*, 3> Grids{};
  QPushButton* DeleteButton = nullptr;  // "删除"
  QPushButton* SaveButton = nullptr;    // "      保存      "
  QPushButton* CancelButton = nullptr;  // "取消"
  QPushButton* ExitButton = nullptr;    // "退出"

  // The grid of the shown page (loaded when the page is first shown).
  BatchGrid& CurrentGrid();
  BatchGrid& PageGrid(int page) { return *grids_[page]; }

  void FormShow();
  void PageChange();
  void DeleteButtonClick();
  void SaveButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void LoadPage(int page);

  platform::Connection& connection_;
  std::array<std::unique_ptr<BatchGrid>, 3> grids_;
  bool shownOnce_ = false;
};

}  // namespace velmora
