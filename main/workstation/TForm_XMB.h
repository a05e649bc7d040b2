#pragma once
// "小模板": browse the phrases of one owner scope, show one deciphered, and insert it at the caret of the main
// window's record editor. "维护" opens the maintenance form.

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QTableView;
class QTextEdit;

namespace velmora {

class PhraseLists;
class TForm_Zck;

class TForm_XMB : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_XMB(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_XMB() override;

  QAction* advtb1 = nullptr;  // "确定"
  QAction* advtb2 = nullptr;  // "退出"
  QAction* advtb3 = nullptr;  // "维护"
  QAction* advtb6 = nullptr;  // "显示" (hidden): the outline list of the operator's own scope
  QComboBox* ComboBox1 = nullptr;  // owner-scope filter
  QTableView* DBGridEh1 = nullptr;  // outlines
  QTableView* DBGridEh2 = nullptr;  // phrases of the clicked outline
  QTextEdit* RichEdit1 = nullptr;   // the shown phrase
  QMenu* PopupMenu1 = nullptr;

  PhraseLists& Lists() { return *lists_; }

  void FormShow();
  void advtb1Click();
  void advtb3Click();
  void advtb6Click();
  void ComboBox1Change();
  void DBGridEh1CellClick();
  void DBGridEh2CellClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TForm_Zck& window_;
  std::unique_ptr<PhraseLists> lists_;
  bool shownOnce_ = false;
};

}  // namespace velmora
