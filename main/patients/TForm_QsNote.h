#pragma once
// The reviewers' notes ("意见及建议") on a returned record: the selected patient from the working context and
// every note of KV_blth for the in-patient number, whatever the admission. A click on a note shows its text. The
// form only reads; what is typed into the text is not kept.

#include <QDialog>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class TForm_Zck;

class TForm_QsNote : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_QsNote(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_QsNote() override;

  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;  // 关闭
  QLineEdit* Edit1 = nullptr;          // 住院号
  QLineEdit* Edit2 = nullptr;          // 主治医师
  QLineEdit* Edit3 = nullptr;          // 姓名
  QLineEdit* Edit4 = nullptr;          // 住院科室
  QLineEdit* Edit5 = nullptr;          // 性别
  QPlainTextEdit* RzMemo1 = nullptr;   // 意见及建议
  QTableView* DBGridEh1 = nullptr;     // 历史意见及建议
  platform::Query ADOQuery1;

  void FormShow();
  void DBGridEh1CellClick();
  void ToolButton1Click() { close(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TForm_Zck& window_;
  std::unique_ptr<platform::RecordSetModel> model_;
};

extern TForm_QsNote* Form_QsNote;

}  // namespace velmora
