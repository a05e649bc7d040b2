#pragma once
// The work-progress list "工作进度": the progress of record writing computed by the database (KV_WorkSpeed),
// optionally narrowed by one filter, overdue rows highlighted, sorted by a click on a column title, found in with
// Ctrl+F, and exported to a spreadsheet, HTML, RTF or plain-text file in the folder Export beside the program.

#include <QDialog>
#include <functional>
#include <memory>

#include "main/nursing/WorkSpeed.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QComboBox;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class TForm_WorkSpeed : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_WorkSpeed(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_WorkSpeed() override;

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;  // 查询
  QToolButton* ToolButton4 = nullptr;  // 导出
  QToolButton* ToolButton2 = nullptr;  // 退出
  QComboBox* ComboBox1 = nullptr;      // 条件
  QComboBox* ComboBox2 = nullptr;      // 关系
  QLineEdit* Edit1 = nullptr;          // 值
  QTableView* DBGridEh1 = nullptr;
  platform::Query ADOStoredProc1;
  WorkSpeedModel* SortedRows() const { return sorted_; }
  // The parameters of the last call.
  const WorkSpeedParameters& LastParameters() const { return last_; }

  void FormShow();
  void ToolButton1Click();  // 查询
  void ToolButton4Click();  // 导出
  void ToolButton2Click();  // 退出
  void DBGridEh1TitleBtnClick(int column);
  // The find dialog: asks for a text and selects the next cell after the current one that contains it.
  void FindInGrid();
  bool FindNext(const QString& text);

  // How the export asks for its file: the folder, the proposed name, and the chosen format ("xls", "html",
  // "rtf", "txt") back through *format; an empty path cancels. A test replaces the dialog. Returns the previous.
  using ExportPathChooser = std::function<QString(const QString& folder, const QString& proposedName, QString* format)>;
  static ExportPathChooser SetExportPathChooser(ExportPathChooser chooser);
  // The name an export is written under: ".format" appended unless the name already ends in it (case ignored).
  static QString ExportFileName(const QString& chosen, const QString& format);

 private:
  void Run(const WorkSpeedParameters& parameters);
  void FitColumns();

  std::unique_ptr<platform::RecordSetModel> rows_;
  WorkSpeedModel* sorted_ = nullptr;
  WorkSpeedParameters last_;
};

extern TForm_WorkSpeed* Form_WorkSpeed;

// The main window's 工作进度: create the form, caption "工作进度", show it modally, free it.
void OpenWorkSpeed(platform::Connection& connection, QWidget* parent);

}  // namespace velmora
