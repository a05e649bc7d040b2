#pragma once
// "存为模板": copies the current work form of the open record into the dialog's own editor, turns the patient's
// data in it into placeholders and stores it as a new template of the open record's type.

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QWidget;

namespace velmora {

class DocumentEditor;
class TForm_Zck;

class TForm_SaveToMb : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_SaveToMb(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_SaveToMb() override;

  QAction* AdvTb1 = nullptr;  // "保存"
  QAction* AdvTb2 = nullptr;  // "退出"
  QAction* AdvTb3 = nullptr;  // "复制模板"
  QAction* AdvTb4 = nullptr;  // "参数"
  QLineEdit* Edit1 = nullptr;      // template number (read-only)
  QLineEdit* Edit2 = nullptr;      // template name
  QComboBox* ComboBox1 = nullptr;  // owner
  QWidget* MyMemo = nullptr;       // host of the dialog's editor
  QMenu* PopupMenu1 = nullptr;
  DocumentEditor& Editor() { return *editor_; }

  void FormShow();
  void AdvTb1Click();
  void AdvTb3Click();
  void AdvTb4Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TForm_Zck& window_;
  std::unique_ptr<DocumentEditor> editor_;
  bool shownOnce_ = false;
  bool stored_ = false;  // a second 保存 of the same opening updates the template it stored
};

}  // namespace velmora
