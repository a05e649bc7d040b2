#pragma once
// The combined query "综合查询": the user puts together conditions on the fields of one source (patients in
// hospital, discharged patients, archived record documents or transfers, chosen by the main window's
// QuerySource), runs them as one statement and reads the result in a grid that can be printed. For archived
// record documents a click on a result row shows that record, read-only, in the form's own document editor, in
// clean mode (revisions accepted) or original mode.

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "main/nursing/CombinedQuery.h"
#include "main/nursing/GridPrint.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class DocumentEditor;

class TForm_Zhcx : public QDialog {
  Q_OBJECT

 public:
  // Statements run on `connection` (the login form's ADOConnection1).
  explicit TForm_Zhcx(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_Zhcx() override;

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton3 = nullptr;   // 添加
  QToolButton* ToolButton4 = nullptr;   // 删除
  QToolButton* ToolButton1 = nullptr;   // 查询
  QToolButton* ToolButton9 = nullptr;   // 打印 (the record in the editor)
  QToolButton* ToolButton11 = nullptr;  // 打印 (the result grid)
  QToolButton* ToolButton10 = nullptr;  // 打印设置
  QToolButton* ToolButton12 = nullptr;  // 医嘱打印
  QToolButton* ToolButton2 = nullptr;   // 退出
  QToolButton* MoreButton = nullptr;    // 更多… (the next page of a list shown by page)
  QLabel* RowCountLabel = nullptr;      // how many rows the grid shows, and whether more follow
  QWidget* Panel1 = nullptr;            // conditions
  QComboBox* ComboBox1 = nullptr;       // field
  QComboBox* ComboBox2 = nullptr;       // operator
  QComboBox* ComboBox3 = nullptr;       // joiner
  QLineEdit* Edit1 = nullptr;           // value
  QListWidget* ListBox1 = nullptr;      // the conditions as text
  QListWidget* CheckListBox1 = nullptr; // output fields (patients in hospital)
  QRadioButton* RadioButton1 = nullptr; // 清洁模式
  QRadioButton* RadioButton2 = nullptr; // 原始模式
  QSplitter* RzSplitter1 = nullptr;
  QTableView* DBGridEh1 = nullptr;
  QWidget* Panel2 = nullptr;            // the editor's panel
  QWidget* MyMemoHost = nullptr;        // where the editor control sits (object name "MyMemo")
  QMenu* PopupMenu1 = nullptr;          // 复制, 粘贴
  platform::Query ADOQuery1;
  // The form's document editor (not connected while the program has no editor control).
  DocumentEditor& MyMemo() const { return *editor_; }

  void FormShow();
  void ToolButton3Click();   // 添加
  void ToolButton4Click();   // 删除
  void ToolButton1Click();   // 查询
  void ToolButton9Click();   // 打印 (record)
  void ToolButton11Click();  // 打印 (grid)
  // What the grid's 打印 prints: the titles and every row of the query's result, also the rows of a list shown a
  // page at a time that 更多… has not fetched yet.
  GridContents PrintedGrid();
  void ToolButton10Click();  // 打印设置
  void ToolButton12Click();  // 医嘱打印
  void ToolButton2Click();   // 退出
  void MoreButtonClick();    // 更多…
  void Edit1KeyPress(QChar key);
  void DBGridEh1CellClick(int row);
  void N1Click();  // 复制
  void N2Click();  // 粘贴
  void MyMemoEventBeforeShowContextMenu();

  std::optional<QuerySourceKind> Source() const { return source_; }
  const std::vector<QueryCondition>& Conditions() const { return conditions_; }
  // The output fields ticked in CheckListBox1, in list order.
  QStringList CheckedOutputFields() const;
  bool EditorShown() const;

 private:
  void BuildToolBar();
  void BuildConditionPanel();
  void BuildEditorPanel();
  void ShowEditor(bool shown);
  void ShowButton(QToolButton* button, bool shown);
  // Runs the query of the conditions in `queried_`: the first page (or every row), or with `more` the next page
  // added below the rows shown.
  void RunQuery(bool more);
  void ShowRowCount(bool moreFollow);

  std::unique_ptr<platform::RecordSetModel> model_;
  std::unique_ptr<DocumentEditor> editor_;
  std::optional<QuerySourceKind> source_;
  std::vector<QueryCondition> conditions_;
  // The conditions and output fields of the query shown, which the next page continues.
  std::vector<QueryCondition> queried_;
  QStringList queriedOutputs_;
  qlonglong lastAdmission_ = 0;  // archived records: the admission's 序号 of the last row shown
};

extern TForm_Zhcx* Form_Zhcx;

// The main window's four openers: create the form, caption "综合查询", QuerySource := `source`, show modally,
// free it.
void OpenCombinedQuery(platform::Connection& connection, const QString& source, QWidget* parent);

}  // namespace velmora
